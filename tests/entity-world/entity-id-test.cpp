/*
 * Tests lookup of entities through the EntityId component, which carries a Uuid: findEntityByUuid
 * returns the first entity whose id matches, or nullopt, and logEntityNotFound writes an error
 * line to stderr. An entity may hold only one EntityId.
 */
#include "entity-world/entity-id.hpp"
#include "entity-world/registry.hpp"
#include "support/test-components.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// Builds ids that differ only in their last byte, enough to tell a few of them apart.
Uuid idNumbered(uint8_t number) {
    Uuid uuid;
    uuid.bytes[15] = number;
    return uuid;
}

TEST(EntityId, NothingCarriesAnIdOfAnEmptyWorld) {
    Registry registry;
    EXPECT_EQ(findEntityByUuid(registry, idNumbered(1)), std::nullopt);
}

TEST(EntityId, FindsTheFirstCarrierInDenseOrder) {
    Registry registry;
    const Entity one = registry.createWithComponent(EntityId{idNumbered(1)});
    const Entity two = registry.createWithComponent(EntityId{idNumbered(2)});
    const Entity twin = registry.createWithComponent(EntityId{idNumbered(2)});
    EXPECT_EQ(findEntityByUuid(registry, idNumbered(1)), one);
    EXPECT_EQ(findEntityByUuid(registry, idNumbered(2)), two);
    EXPECT_EQ(findEntityByUuid(registry, idNumbered(3)), std::nullopt);

    registry.destroy(two);
    // With two equal ids the first in dense storage order wins; once two is destroyed, twin is the
    // only carrier left.
    EXPECT_EQ(findEntityByUuid(registry, idNumbered(2)), twin);
    registry.destroy(twin);
    EXPECT_EQ(findEntityByUuid(registry, idNumbered(2)), std::nullopt);
}

TEST(EntityId, TypeIdIsTheHashOfItsQualifiedName) {
    // The type id is the 32-bit FNV-1a hash of the module-qualified name.
    EXPECT_EQ(typeIdOf<EntityId>, fnv1a32("entity-id.EntityId"));
}

TEST(EntityId, NotFoundLine) {
    testing::internal::CaptureStderr();
    logEntityNotFound(*Uuid::parse("00112233-4455-6677-8899-aabbccddeeff"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "error: Could not find entity with id 00112233-4455-6677-8899-aabbccddeeff\n");
}

TEST(EntityId, ASecondIdIsFatal) {
    Registry registry;
    const Entity entity = registry.createWithComponent(EntityId{idNumbered(1)});
    EXPECT_EXIT(registry.add(entity, EntityId{idNumbered(2)}), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
}

} // namespace
} // namespace zvz
