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

// A file of the version that has `item`, announcing `count` entries there
// (elements for the collected scenes, an array). The collected scenes are
// followed by one scene, the others by one device entry.
Bytes withCount(size_t item, Bytes count, const Bytes& after) {
    test::FileBytes file = item >= test::relays ? test::completeFile() : test::FileBytes{};
    if (item == test::collectedScenes) {
        count[0] = uint8_t(count[0] - 0x20);
    }
    file.maps[item] = count + after;
    return file.bytes();
}

// The largest single allocation while `bytes` is decoded, which must fail.
size_t largestAllocationDecoding(const Bytes& bytes) {
    largestRequest = 0;
    tracking = true;
    const Result<SaveData> decoded = decodeSaveData(bytes);
    tracking = false;
    EXPECT_FALSE(decoded.has_value());
    return largestRequest;
}

const Bytes hugeCounts[] = {
    {0xBB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xBB, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00},
    {0xBA, 0x3B, 0x9A, 0xCA, 0x00},
};

const std::string deviceId = "0badc0de-0000-4000-8000-000000000001";

TEST(SaveAllocationTest, AHugeAnnouncedCountAllocatesOnlyWhatTheInputCanHold) {
    for (size_t item = 0; item < test::completeFile().maps.size(); ++item) {
        for (const Bytes& count : hugeCounts) {
            const Bytes bytes = withCount(item, count, text(deviceId) + text("open"));
            EXPECT_LT(largestAllocationDecoding(bytes), 64u * 1024) << "item " << item + 3;
        }
    }
    // A running device's queue of signals, an array.
    for (Bytes count : hugeCounts) {
        count[0] = uint8_t(count[0] - 0x20);
        const Bytes queue =
            test::map({text(deviceId), test::map({text("queue"), count + Bytes{0x82, 0x01} + text("on")})});
        test::FileBytes file = test::completeFile();
        file.maps[test::running] = queue;
        EXPECT_LT(largestAllocationDecoding(file.bytes()), 64u * 1024);
    }
}

// The bytes after a count bound what it may reserve only by how small one
// entry can be: a full-size file of nothing else gets no larger allocation
// than the file itself.
TEST(SaveAllocationTest, AHugeCountInAFullSizeFileAllocatesLessThanTheFile) {
    for (size_t item = 0; item < test::completeFile().maps.size(); ++item) {
        Bytes bytes = withCount(item, hugeCounts[0], {});
        bytes.resize(saveFileSizeLimit - 1, 0x00);
        EXPECT_LT(largestAllocationDecoding(bytes), bytes.size()) << "item " << item + 3;
    }
    // A running device, and its queue: each larger in memory than in the file.
    const Bytes hugeQueue = Bytes{0x9B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (const Bytes& running : {hugeCounts[0] + text(deviceId) + Bytes{0xA1} + text("timer"),
                                 Bytes{0xA1} + text(deviceId) + Bytes{0xA1} + text("queue") + hugeQueue}) {
        Bytes bytes = test::completeFile().before(test::running) + running;
        bytes.resize(saveFileSizeLimit - 1, 0x00);
        EXPECT_LT(largestAllocationDecoding(bytes), bytes.size());
    }
}

} // namespace
} // namespace zvz
