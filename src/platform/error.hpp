// The program-wide list of failure names. Every fallible operation returns
// `Result<T>`; the name travels up to the code that logs it and appears in
// messages as "error." followed by the name.
#pragma once

#include <expected>
#include <fmt/format.h>
#include <string_view>

namespace zvz {

// An X-macro: each use passes a macro `X`, which is applied to every name in order. The enum and
// errorName's switch both expand from this one list, so they cannot fall out of step. Adding a
// name adds an enumerator and its string at once. The enumerators take values from 0 in list
// order, so inserting or reordering a name renumbers every later one, which matters to anything
// that stores or compares the underlying integers. `Unexpected` is what errorFromErrno gives for
// an unmapped code and what errorName returns for an out-of-range value.
#define ZVZ_ERRORS(X)                                                                                        \
    X(OutOfMemory)                                                                                           \
    X(OutOfActiveHandles)                                                                                    \
    X(FileNotFound)                                                                                          \
    X(AccessDenied)                                                                                          \
    X(IsDir)                                                                                                 \
    X(NotDir)                                                                                                \
    X(NameTooLong)                                                                                           \
    X(SymLinkLoop)                                                                                           \
    X(InputOutput)                                                                                           \
    X(StreamTooLong)                                                                                         \
    X(Unexpected)                                                                                            \
    X(SyntaxError)                                                                                           \
    X(UnexpectedEndOfInput)                                                                                  \
    X(UnexpectedToken)                                                                                       \
    X(DuplicateField)                                                                                        \
    X(MissingField)                                                                                          \
    X(ValueTooLong)                                                                                          \
    X(InvalidNumber)                                                                                         \
    X(Overflow)                                                                                              \
    X(InvalidCharacter)                                                                                      \
    X(MalformedUrn)                                                                                          \
    X(InvalidHexChar)                                                                                        \
    X(LengthMismatch)                                                                                        \
    X(IdNotFound)                                                                                            \
    X(InvalidLevel)                                                                                          \
    X(LoadTexture)                                                                                           \
    X(LoadSound)                                                                                             \
    X(LoadFont)                                                                                              \
    X(LoadImage)                                                                                             \
    X(LoadCodepoints)                                                                                        \
    X(NoAssetsFound)                                                                                         \
    X(MultipleAssetsFound)                                                                                   \
    X(UnknownField)                                                                                          \
    X(InvalidEnumTag)                                                                                        \
    X(NestingTooDeep)                                                                                        \
    X(WriteFailed)                                                                                           \
    X(BadPathName)                                                                                           \
    X(NotRegularFile)                                                                                        \
    X(TooShort)                                                                                              \
    X(IntegerTooLarge)                                                                                       \
    X(IntegerTooSmall)                                                                                       \
    X(InvalidFloatType)                                                                                      \
    X(InvalidArrayType)                                                                                      \
    X(InvalidMapType)                                                                                        \
    X(InvalidPIntType)                                                                                       \
    X(InvalidVersion)                                                                                        \
    X(InvalidPrimitives)                                                                                     \
    X(InvalidKey)                                                                                            \
    X(InvalidValue)                                                                                          \
    X(TrailingBytes)                                                                                         \
    X(PathIsNotAbsolute)                                                                                     \
    X(ReadFailed)                                                                                            \
    X(NoSpaceLeft)                                                                                           \
    X(PathAlreadyExists)

// The list is expanded with a helper that emits "name," for each entry, and the helper is then
// undefined so the same name can serve another expansion. A trailing comma is allowed in an
// enumerator list, so the last entry needs no special case. `OutOfMemory` is 0 and each later name
// is one more than the one before it.
enum class Error {
#define ZVZ_ERROR_ENUMERATOR(name) name,
    ZVZ_ERRORS(ZVZ_ERROR_ENUMERATOR)
#undef ZVZ_ERROR_ENUMERATOR
};

// Holds either a T or an Error. Result<void> carries only success or an Error: the file-system
// calls return `{}` on success and std::unexpected with a name on failure. Callers test it as a
// bool and read .error() on failure, as readEnvFile does before passing the error on unchanged.
template <class T> using Result = std::expected<T, Error>;

// The bare name, as "FileNotFound".
std::string_view errorName(Error error);

// The operating system's errno turned into the nearest name of the list.
Error errorFromErrno(int errnoValue);

} // namespace zvz

// Formats as "error.<Name>", the way every message writes an error.
template <> struct fmt::formatter<zvz::Error> : fmt::formatter<std::string_view> {
    // Writes "error." followed by errorName, so Error::IsDir prints "error.IsDir" and a value
    // outside the list prints "error.Unexpected". Inheriting the string_view formatter supplies
    // the parse step that this specialization needs, so `{}` works wherever an Error is formatted.
    auto format(zvz::Error error, fmt::format_context& context) const {
        return fmt::format_to(context.out(), "error.{}", zvz::errorName(error));
    }
};
