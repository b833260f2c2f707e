/*
 * Encodes CBOR items into a buffered writer that hands full buffers to its sink. Every item goes
 * through put, which copies bytes into the buffer and flushes when the buffer fills. Once a sink
 * write fails, that error is kept, and every later put or flush returns it without writing.
 */
#include "save/cbor-writer.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zvz {

Result<void> CborWriter::put(std::span<const uint8_t> bytes) {
    while (status_ && !bytes.empty()) {
        // A full buffer is flushed before more bytes are copied; the loop stops as soon as the
        // status holds an error.
        if (used_ == buffer_.size()) {
            flush();
            continue;
        }
        const size_t taken = std::min(bytes.size(), buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, bytes.data(), taken);
        used_ += taken;
        bytes = bytes.subspan(taken);
    }
    return status_;
}

Result<void> CborWriter::flush() {
    if (status_ && used_ > 0) {
        status_ = sink_.write(std::span<const uint8_t>(buffer_.data(), used_));
        // The buffer is emptied even when the write failed, since the stored error stops all later
        // writes.
        used_ = 0;
    }
    return status_;
}

Result<void> cborWriteHead(CborWriter& writer, uint8_t majorType, uint64_t argument) {
    const uint8_t initial = uint8_t(majorType << 5);
    // Heads use the shortest width: 300 is above 0xFF, so it gets low bits 25 and the two bytes
    // 0x01 0x2C.
    if (argument < 24) {
        return writer.put(uint8_t(initial | argument));
    }
    uint8_t head[9];
    size_t width = 0;
    if (argument <= 0xFF) {
        head[0] = initial | 24;
        width = 1;
    } else if (argument <= 0xFFFF) {
        head[0] = initial | 25;
        width = 2;
    } else if (argument <= 0xFFFFFFFF) {
        head[0] = initial | 26;
        width = 4;
    } else {
        head[0] = initial | 27;
        width = 8;
    }
    for (size_t i = 0; i < width; ++i) {
        head[1 + i] = uint8_t(argument >> (8 * (width - 1 - i)));
    }
    return writer.put(std::span<const uint8_t>(head, 1 + width));
}

Result<void> cborWriteSimple(CborWriter& writer, uint8_t byte) {
    return writer.put(byte);
}

Result<void> cborWriteBool(CborWriter& writer, bool value) {
    return cborWriteSimple(writer, uint8_t(cborFalse | uint8_t(value)));
}

Result<void> cborWriteText(CborWriter& writer, std::string_view text) {
    cborWriteHead(writer, cborText, text.size());
    return writer.put(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Result<void> cborWriteUuid(CborWriter& writer, const Uuid& uuid) {
    const auto text = uuid.format();
    return cborWriteText(writer, std::string_view(text.data(), text.size()));
}

Result<void> cborWriteDouble(CborWriter& writer, double value) {
    // Always written as an 8-byte double, big-endian after the 0xFB initial byte, which
    // cborReadFloat reads back unchanged.
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    uint8_t bytes[9];
    bytes[0] = 0xFB;
    for (size_t i = 0; i < 8; ++i) {
        bytes[1 + i] = uint8_t(bits >> (8 * (7 - i)));
    }
    return writer.put(std::span<const uint8_t>(bytes, sizeof bytes));
}

} // namespace zvz
