// Fuzz target: any bytes through the save-file decoder. A refused file is
// the normal outcome; an accepted one must hold values play can use and
// must survive encoding and decoding again unchanged.
#include "platform/panic.hpp"
#include "quests/quest.hpp"
#include "save/save-file-reader.hpp"
#include "save/save-file-writer.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zvz;
    const Result<SaveData> decoded = decodeSaveData(std::span(data, size));
    if (!decoded) {
        return 0;
    }
    if (decoded->maxHealth == 0) {
        panic("a save with maximum health 0 was accepted");
    }
    for (const auto& [key, state] : decoded->quests) {
        const size_t steps = Quest::of(key).steps.size();
        if (state.progress.currentStepState.step >= steps || state.progress.currentStepIndex >= steps) {
            panic("a quest step past the quest's steps was accepted");
        }
    }
    const Result<SaveData> again = decodeSaveData(encodeSaveData(*decoded));
    // NaN start times compare unequal to themselves, so equality is checked
    // on the encoding, which is exact.
    if (!again || encodeSaveData(*again) != encodeSaveData(*decoded)) {
        panic("an accepted save did not survive encoding and decoding");
    }
    return 0;
}
