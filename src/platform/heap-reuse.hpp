// The C library hands large blocks back to the system as soon as they are
// freed, and takes them anew, page by page, at the next request. Blocks
// freed and asked for again at every scene change (the graphics driver's
// storage of the baked layer textures, megabytes each) then cost a page
// fault per 4 KiB every time, and whether they do depends on where some
// small allocation happened to land, so the same scene change takes 10 or
// 70 ms from one run to the next.
#pragma once

namespace zvz {

// From now on, blocks of up to 32 MiB come from the heap and up to 128 MiB
// of freed memory at its top stays there for the next request. Called once
// by the game at start, before anything loads. Nothing where the C library
// has no such settings.
void keepLargeFreedBlocksForReuse();

} // namespace zvz
