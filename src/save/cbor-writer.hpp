// The writing half of the save file's CBOR subset: heads in their shortest
// form, the simple values false, true and null, texts, Uuids as their
// 36-character text and doubles. Every primitive appends to a `CborWriter`,
// which hands its 4096-byte buffer to a byte sink whenever it fills.
#pragma once

#include "entity-world/uuid.hpp"
#include "platform/error.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zvz {

// Where a writer's full buffer goes: a file, or memory.
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    virtual Result<void> write(std::span<const uint8_t> bytes) = 0;
};

class MemorySink final : public ByteSink {
  public:
    Result<void> write(std::span<const uint8_t> bytes) override {
        data.insert(data.end(), bytes.begin(), bytes.end());
        return {};
    }

    std::vector<uint8_t> data;
};

// Keeps the first failing hand-over: once one failed, every later primitive
// writes nothing and returns that error, so an encoder may write on and look
// at the outcome once at the end.
class CborWriter {
  public:
    static constexpr size_t bufferSize = 4096;

    explicit CborWriter(ByteSink& sink) : sink_(sink) {}

    Result<void> put(std::span<const uint8_t> bytes);
    Result<void> put(uint8_t byte) { return put(std::span<const uint8_t>(&byte, 1)); }
    // Hands the buffered bytes to the sink.
    Result<void> flush();
    // The first failure, or success.
    Result<void> status() const { return status_; }

  private:
    ByteSink& sink_;
    std::array<uint8_t, bufferSize> buffer_{};
    size_t used_ = 0;
    Result<void> status_;
};

inline constexpr uint8_t cborFalse = 0xF4;
inline constexpr uint8_t cborTrue = 0xF5;
inline constexpr uint8_t cborNull = 0xF6;

inline constexpr uint8_t cborUnsigned = 0;
inline constexpr uint8_t cborNegative = 1;
inline constexpr uint8_t cborBytes = 2;
inline constexpr uint8_t cborText = 3;
inline constexpr uint8_t cborArray = 4;
inline constexpr uint8_t cborMap = 5;

// One head, `majorType` << 5 with the argument in its shortest form.
Result<void> cborWriteHead(CborWriter& writer, uint8_t majorType, uint64_t argument);
// One byte: false, true or null. A boolean b is 0xF4 | b.
Result<void> cborWriteSimple(CborWriter& writer, uint8_t byte);
Result<void> cborWriteBool(CborWriter& writer, bool value);
// The head of major type 3 and the bytes as they are.
Result<void> cborWriteText(CborWriter& writer, std::string_view text);
Result<void> cborWriteUuid(CborWriter& writer, const Uuid& uuid);
// 0xFB and the IEEE 754 double, most significant byte first.
Result<void> cborWriteDouble(CborWriter& writer, double value);

} // namespace zvz
