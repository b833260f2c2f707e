// Named collision groups and the group pairs that collide. A member of the
// first group of a pair collides with every member of the second group and
// the other way round. The pairs are stored one way only, under their first
// group, and an entity is linked to the member sets of the second groups when
// it joins a first group; `canCollide` therefore tests both directions and
// never walks the pairs or the names.
#pragma once

#include "entity-world/entity.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zvz {

// The groups the physics world creates, in creation order.
inline constexpr std::array<std::string_view, 12> defaultCollisionGroups{
    "player",
    "playerMist",
    "ground",
    "monsters",
    "bosses",
    "items",
    "devices",
    "environment",
    "onlyCollidesWithGround",
    "onlyCollidesWithBosses",
    "onlyCollidesWithMonsters",
    "onlyCollidesWithPlayer",
};

// The pairs the physics world creates (first group, second group), in creation order.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 17> defaultCollisionPairs{{
    {"player", "ground"},
    {"player", "devices"},
    {"player", "environment"},
    {"player", "onlyCollidesWithPlayer"},
    {"playerMist", "ground"},
    {"playerMist", "devices"},
    {"monsters", "ground"},
    {"monsters", "devices"},
    {"bosses", "ground"},
    {"bosses", "devices"},
    {"items", "ground"},
    {"items", "devices"},
    {"devices", "ground"},
    {"environment", "ground"},
    {"onlyCollidesWithGround", "ground"},
    {"onlyCollidesWithBosses", "bosses"},
    {"onlyCollidesWithMonsters", "monsters"},
}};

class CollisionGroups {
  public:
    // The twelve groups, then the seventeen pairs, of the tables above.
    void addDefaultGroupsAndPairs();

    // Creates an empty group; an existing name is reported and left as it is.
    void addGroup(std::string_view name);
    // Makes `first` collide with `second`, linking the present members of `first`.
    void addPair(std::string_view first, std::string_view second);
    // Makes `entity` a member of the group and links it to the second groups of the group's pairs.
    void add(Entity entity, std::string_view name);
    // Adds the group's member set to the sets `entity` collides with.
    void link(Entity entity, std::string_view name);
    // Pure: no allocation, no logging.
    bool canCollide(Entity a, Entity b) const;

    // Takes `entity` out of every group and drops all its links (a body being removed).
    void removeEverywhere(Entity entity);
    // Takes `entity` out of one group and drops all its links, those of its other groups included.
    void leave(Entity entity, std::string_view name);

    bool isMember(Entity entity, std::string_view name) const;
    // The names of the groups `entity` is linked to, in link order.
    std::vector<std::string_view> linkedGroups(Entity entity) const;
    std::vector<std::string_view> groupNames() const;

    // Member sets consistent with their position maps, every link list free
    // of repeats and explained by a membership of the entity in a first group
    // of a pair. False, with an error line naming it, when one breaks.
    bool validate() const;

  private:
    friend class CollisionMasks;
    using GroupIndex = uint8_t;

    // Handles, version included, in insertion order; removal moves the last member into the hole.
    struct MemberSet {
        std::vector<Entity> members;
        std::unordered_map<uint32_t, uint32_t> positions; // by the whole handle value

        bool contains(Entity entity) const { return positions.contains(entity.value); }
        bool insert(Entity entity);
        bool erase(Entity entity);
    };

    struct Group {
        std::string name;
        MemberSet members;
        std::vector<GroupIndex> secondGroups; // the pairs with this group first, in creation order
    };

    const Group* find(std::string_view name) const;
    Group* find(std::string_view name);
    GroupIndex indexOf(const Group& group) const;

    std::vector<Group> groups_;
    std::unordered_map<uint32_t, std::vector<GroupIndex>> links_; // by the whole handle value
    uint64_t revision_ = 0; // counts the changes, for copies such as `CollisionMasks` to notice them
};

// The groups of a fixed set of entities as bit masks, one bit per group:
// the groups each entity is a member of and the groups it is linked to. The
// resolution of every substep asks about thousands of pairs, and two loads
// and an AND answer what would otherwise be up to four hash look-ups. The
// masks are a copy: nothing may join or leave a group while they are in use
// (the physics step takes them before its substeps, when no callback runs).
// Taking them again for the same entities after no change to the groups
// keeps them as they are.
class CollisionMasks {
  public:
    // Takes the masks of `entities`, handles compared version included.
    void take(const CollisionGroups& groups, std::span<const Entity> entities);
    // `CollisionGroups::canCollide` of the groups taken; entities outside the
    // set, and every pair when there are more groups than mask bits, are
    // looked up in the groups themselves.
    bool canCollide(Entity a, Entity b) const {
        const Masks* x = find(a);
        const Masks* y = find(b);
        if (x == nullptr || y == nullptr) {
            return groups_ != nullptr && groups_->canCollide(a, b);
        }
        return ((x->linked & y->member) | (y->linked & x->member)) != 0;
    }

  private:
    struct Masks {
        Entity entity{}; // the handle these masks belong to; null when none
        uint64_t member = 0;
        uint64_t linked = 0;
    };

    const Masks* find(Entity entity) const {
        const uint32_t index = entity.index();
        if (index >= byIndex_.size() || byIndex_[index].entity != entity) {
            return nullptr;
        }
        return &byIndex_[index];
    }

    const CollisionGroups* groups_ = nullptr;
    uint64_t revision_ = 0;         // of the groups when the masks were taken
    std::vector<Entity> entities_;  // the entities they were taken for
    std::vector<Masks> byIndex_;    // by entity index
};

// "Group not found: " and the name, at level warning and at level error.
void logGroupNotFoundWarning(std::string_view name);
void logGroupNotFoundError(std::string_view name);

} // namespace zvz
