/*
 * Tests that a TypeId is the 32-bit FNV-1a hash of a type's qualified name. The name comes from a
 * typeName member or, for a type that cannot have one, from a QualifiedName specialisation.
 */
#include "entity-world/type-id.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

TEST(TypeId, IsThePublishedFnv1a32) {
    const std::vector<std::pair<std::string_view, TypeId>> cases{
        {"", 0x811c9dc5u},
        {"a", 0xe40c292cu},
        {"foobar", 0xbf9cf968u},
    };
    for (const auto& [text, hash] : cases) {
        EXPECT_EQ(fnv1a32(text), hash) << text;
    }
}

struct Named {
    static constexpr std::string_view typeName = "module.Named";
};
struct Foreign {};

} // namespace

// The specialisation has to sit in zvz itself, outside the anonymous namespace, to specialise the
// primary template.
template <> struct QualifiedName<Foreign> { static constexpr std::string_view value = "raylib.Foreign"; };

namespace {

TEST(TypeId, ComesFromTheQualifiedNameAMemberOrTraitGives) {
    static_assert(typeIdOf<Named> == fnv1a32("module.Named"));
    static_assert(typeIdOf<Foreign> == fnv1a32("raylib.Foreign"));
    EXPECT_NE(typeKeyOf<Named>.tag, typeKeyOf<Foreign>.tag);
}

} // namespace
} // namespace zvz
