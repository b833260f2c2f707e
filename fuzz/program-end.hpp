// The fuzz programs go on after an input the game refuses. Where the game
// ends itself on bad data (its line logged, a status of its own, never a
// panic), the programs are linked so that the end unwinds back to the target
// as this exception instead: the refusal is the right answer to that input,
// and the next input starts afresh. A panic still ends the program.
#pragma once

namespace zvz::fuzz {

struct ProgramEnded {
    int status;
};

} // namespace zvz::fuzz
