// A hostile count must not make the reader allocate by it: this program
// replaces the global allocation functions to see the largest single request
// while a file is decoded.
#include "save-bytes.hpp"
#include "save/save-file-reader.hpp"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

// The replacements pair malloc with free themselves; the compiler cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

bool tracking = false;
size_t largestRequest = 0;

} // namespace

void* operator new(size_t size) {
    if (tracking) {
        largestRequest = std::max(largestRequest, size);
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, size_t) noexcept {
    std::free(memory);
}

namespace zvz {
namespace {

using test::Bytes;
using test::text;
using test::operator+;

TEST(SaveAllocationTest, AHugeAnnouncedCountAllocatesOnlyWhatTheInputCanHold) {
    const Bytes counts[] = {
        {0xBB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0xBB, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00},
        {0xBA, 0x3B, 0x9A, 0xCA, 0x00},
    };
    for (size_t item = 0; item < 11; ++item) {
        for (const Bytes& count : counts) {
            test::FileBytes file;
            file.maps[item] = count + text("0badc0de-0000-4000-8000-000000000001") + text("open");
            const Bytes bytes = file.bytes();
            largestRequest = 0;
            tracking = true;
            const Result<SaveData> decoded = decodeSaveData(bytes);
            tracking = false;
            EXPECT_FALSE(decoded.has_value());
            EXPECT_LT(largestRequest, 64u * 1024) << "item " << item + 3;
        }
    }
}

// The bytes after a count bound what it may reserve only by how small one
// entry can be: a full-size file of nothing else gets no larger allocation
// than the file itself.
TEST(SaveAllocationTest, AHugeCountInAFullSizeFileAllocatesLessThanTheFile) {
    for (size_t item = 0; item < 11; ++item) {
        test::FileBytes file;
        file.maps[item] = {0xBB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        Bytes bytes = file.bytes();
        bytes.resize(saveFileSizeLimit - 1, 0x00);
        largestRequest = 0;
        tracking = true;
        const Result<SaveData> decoded = decodeSaveData(bytes);
        tracking = false;
        EXPECT_FALSE(decoded.has_value());
        EXPECT_LT(largestRequest, bytes.size()) << "item " << item + 3;
    }
}

} // namespace
} // namespace zvz
