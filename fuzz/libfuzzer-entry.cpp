// libFuzzer's entry for the one target this program was built for.
#include "fuzz/fuzz-targets.hpp"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const zvz::fuzz::Target* const target = [] {
        const auto all = zvz::fuzz::targets();
        const auto found =
            std::ranges::find(all, std::string_view(ZVZ_FUZZ_TARGET), &zvz::fuzz::Target::name);
        if (found == all.end()) {
            std::abort();
        }
        return &*found;
    }();
    target->run({data, size});
    return 0;
}
