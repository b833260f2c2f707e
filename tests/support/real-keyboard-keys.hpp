// The X key symbol of a raylib key code, kept apart because raylib's header
// and X's declare types of the same names.
#pragma once

namespace zvz {

// 0 (X's NoSymbol) for a code the table does not know.
unsigned long keySymbolOfRaylibKey(int raylibKey);

} // namespace zvz
