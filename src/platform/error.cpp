/*
 * Turns an error into its bare name using the shared list of names, and maps errno codes onto that
 * list.
 */
#include "platform/error.hpp"

#include <cerrno>

namespace zvz {

std::string_view errorName(Error error) {
    switch (error) {
#define ZVZ_ERROR_CASE(name)                                                                                 \
    case Error::name:                                                                                        \
        return #name;
        // Each name in the list expands to a case that returns its own spelling, so a name added
        // to the list gets its string here with no further edit.
        ZVZ_ERRORS(ZVZ_ERROR_CASE)
#undef ZVZ_ERROR_CASE
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Unexpected";
}

Error errorFromErrno(int errnoValue) {
    switch (errnoValue) {
    case ENOENT:
        return Error::FileNotFound;
    case EACCES:
    case EPERM:
        return Error::AccessDenied;
    case EISDIR:
        return Error::IsDir;
    case ENOTDIR:
        return Error::NotDir;
    case ENAMETOOLONG:
        return Error::NameTooLong;
    case ELOOP:
        return Error::SymLinkLoop;
    case EIO:
        return Error::InputOutput;
    case ENOMEM:
        return Error::OutOfMemory;
    case ENOSPC:
        return Error::NoSpaceLeft;
    default:
        return Error::Unexpected;
    }
}

} // namespace zvz
