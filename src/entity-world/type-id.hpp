// The key of a component storage or a context record: the 32-bit FNV-1a hash
// of the type's qualified name, the declaring module's name, a dot and the
// type name ("entity-id.EntityId"). The name shows in behaviour (it keys the
// registry's maps), so every type states it instead of deriving it from the
// compiler's spelling.
#pragma once

#include <cstdint>
#include <string_view>

namespace zvz {

using TypeId = uint32_t;

constexpr TypeId fnv1a32(std::string_view bytes) {
    uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

// A type names itself with `static constexpr std::string_view typeName`;
// types we cannot change (the raylib records) specialise this trait instead.
template <class T> struct QualifiedName { static constexpr std::string_view value = T::typeName; };

template <class T> inline constexpr TypeId typeIdOf = fnv1a32(QualifiedName<T>::value);

template <class T> struct TypeTag { static constexpr char tag = 0; };

// What the registry keeps of a type: its key, its name, and an address unique
// to the C++ type, which catches two types whose names hash alike before one
// is taken for the other.
struct TypeKey {
    TypeId id;
    std::string_view name;
    const void* tag;
};

template <class T> inline constexpr TypeKey typeKeyOf{typeIdOf<T>, QualifiedName<T>::value, &TypeTag<T>::tag};

// "two types share the TypeId of <name>"
[[noreturn]] void panicTypeIdClash(const TypeKey& key);

} // namespace zvz
