/*
 * Keeps named groups, the pairs between them and, per entity handle, the groups it may collide
 * with, and turns them into bit masks for a fixed set of entities. Each member set is a vector
 * plus a map from handle value to position, so lookups and removals are constant time while the
 * vector stays dense. Joining a first group of a pair, or adding a pair, copies the pair's second
 * groups into the entity's link list; `canCollide` then only checks link lists against member
 * sets. Every change that alters memberships or links bumps `revision_`, which
 * `CollisionMasks::take` compares to decide whether its masks are still current.
 */
#include "physics/collision-groups.hpp"

#include "physics/doubling-buffers.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <limits>

namespace zvz {

void logGroupNotFoundWarning(std::string_view name) {
    logWarning("Group not found: {}", name);
}

void logGroupNotFoundError(std::string_view name) {
    logError("Group not found: {}", name);
}

// `try_emplace` stores the position `members.size()` before the push, so the new handle maps to
// the slot it is about to fill; a handle already present leaves both containers untouched and
// returns false.
bool CollisionGroups::MemberSet::insert(Entity entity) {
    const auto [position, inserted] =
        positions.try_emplace(entity.value, static_cast<uint32_t>(members.size()));
    if (inserted) {
        members.push_back(entity);
    }
    return inserted;
}

bool CollisionGroups::MemberSet::erase(Entity entity) {
    const auto found = positions.find(entity.value);
    if (found == positions.end()) {
        return false;
    }
    // Swap-removal: with members [A, B, C], erasing A pops C, then writes C into slot 0 and maps
    // it to 0, giving [C, B]. Erasing the last member leaves `hole` equal to the new size, so
    // nothing moves.
    const uint32_t hole = found->second;
    positions.erase(found);
    const Entity last = members.back();
    members.pop_back();
    if (hole < members.size()) {
        members[hole] = last;
        positions[last.value] = hole;
    }
    return true;
}

const CollisionGroups::Group* CollisionGroups::find(std::string_view name) const {
    const auto found = std::ranges::find(groups_, name, &Group::name);
    return found == groups_.end() ? nullptr : &*found;
}

CollisionGroups::Group* CollisionGroups::find(std::string_view name) {
    const auto found = std::ranges::find(groups_, name, &Group::name);
    return found == groups_.end() ? nullptr : &*found;
}

CollisionGroups::GroupIndex CollisionGroups::indexOf(const Group& group) const {
    // Only valid for a group stored in `groups_`; the position is the group's index, which the
    // size check in `addGroup` keeps within `GroupIndex`.
    return static_cast<GroupIndex>(&group - groups_.data());
}

void CollisionGroups::addDefaultGroupsAndPairs() {
    // Every group exists before the first pair is made.
    for (const std::string_view name : defaultCollisionGroups) {
        addGroup(name);
    }
    for (const auto& [first, second] : defaultCollisionPairs) {
        addPair(first, second);
    }
}

void CollisionGroups::addGroup(std::string_view name) {
    if (find(name) != nullptr) {
        logWarning("Group already created: {}", name);
        return;
    }
    // With `GroupIndex` being uint8_t this allows at most 256 groups, indices 0 to 255.
    if (groups_.size() > std::numeric_limits<GroupIndex>::max()) {
        panic("too many collision groups");
    }
    groups_.push_back(Group{std::string(name), {}, {}});
    ++revision_;
}

void CollisionGroups::addPair(std::string_view first, std::string_view second) {
    Group* firstGroup = find(first);
    if (firstGroup == nullptr) {
        logGroupNotFoundWarning(first);
        return;
    }
    const Group* secondGroup = find(second);
    if (secondGroup == nullptr) {
        logGroupNotFoundWarning(second);
        return;
    }
    // Members already in `first` are linked now; members joining later get the link in `add`
    // through `secondGroups`.
    for (const Entity member : firstGroup->members.members) {
        link(member, second);
    }
    const GroupIndex secondIndex = indexOf(*secondGroup);
    // Adding the same pair twice records it once, so `add` does not link through it twice.
    if (std::ranges::find(firstGroup->secondGroups, secondIndex) == firstGroup->secondGroups.end()) {
        firstGroup->secondGroups.push_back(secondIndex);
    }
}

void CollisionGroups::add(Entity entity, std::string_view name) {
    Group* group = find(name);
    if (group == nullptr) {
        logGroupNotFoundError(name);
        return;
    }
    // The revision is bumped even for a member already present, because the linking below runs
    // either way; `link` skips groups already in the list.
    ++revision_;
    if (!group->members.insert(entity)) {
        logWarning("Entity .{{ .index = {}, .version = {} }} already added to group: {}", entity.index(),
                   entity.version(), name);
    }
    for (const GroupIndex second : group->secondGroups) {
        link(entity, groups_[second].name);
    }
}

void CollisionGroups::link(Entity entity, std::string_view name) {
    const Group* group = find(name);
    if (group == nullptr) {
        logGroupNotFoundWarning(name);
        return;
    }
    ++revision_;
    // `operator[]` creates an empty link list for an entity seen for the first time.
    std::vector<GroupIndex>& linked = links_[entity.value];
    const GroupIndex index = indexOf(*group);
    if (std::ranges::find(linked, index) == linked.end()) {
        linked.push_back(index);
    }
}

bool CollisionGroups::canCollide(Entity a, Entity b) const {
    const auto linkedContains = [this](Entity self, Entity other) {
        const auto found = links_.find(self.value);
        if (found == links_.end()) {
            return false;
        }
        return std::ranges::any_of(found->second,
                                   [&](GroupIndex group) { return groups_[group].members.contains(other); });
    };
    // Pairs are stored one way, so both directions are tried: for the pair (player, ground), a
    // player member has ground in its links, while a ground member has no link to player.
    return linkedContains(a, b) || linkedContains(b, a);
}

void CollisionGroups::removeEverywhere(Entity entity) {
    for (Group& group : groups_) {
        group.members.erase(entity);
    }
    links_.erase(entity.value);
    ++revision_;
}

void CollisionGroups::leave(Entity entity, std::string_view name) {
    Group* group = find(name);
    if (group == nullptr) {
        logGroupNotFoundError(name);
        return;
    }
    group->members.erase(entity);
    links_.erase(entity.value);
    ++revision_;
}

bool CollisionGroups::isMember(Entity entity, std::string_view name) const {
    const Group* group = find(name);
    return group != nullptr && group->members.contains(entity);
}

std::vector<std::string_view> CollisionGroups::linkedGroups(Entity entity) const {
    std::vector<std::string_view> names;
    if (const auto found = links_.find(entity.value); found != links_.end()) {
        for (const GroupIndex group : found->second) {
            names.emplace_back(groups_[group].name);
        }
    }
    return names;
}

std::vector<std::string_view> CollisionGroups::groupNames() const {
    std::vector<std::string_view> names;
    for (const Group& group : groups_) {
        names.emplace_back(group.name);
    }
    return names;
}

void CollisionMasks::take(const CollisionGroups& groups, std::span<const Entity> entities) {
    // Groups change far less often than steps are taken.
    if (groups_ == &groups && revision_ == groups.revision_ &&
        std::equal(entities.begin(), entities.end(), entities_.begin(), entities_.end())) {
        return;
    }
    groups_ = &groups;
    revision_ = groups.revision_;
    assignDoubling(entities_, entities.begin(), entities.end());
    // Cleared before the group-count check so that with more than 64 groups `find` returns null
    // for every entity and `canCollide` falls back to the groups.
    byIndex_.clear();
    // One bit per group: with more groups than bits every pair goes to the groups themselves.
    if (groups.groups_.size() > 64) {
        return;
    }
    for (const Entity entity : entities) {
        // The table is sized by the largest entity index; slots of indices outside the set keep a
        // default entity and never match.
        if (entity.index() >= byIndex_.size()) {
            byIndex_.resize(entity.index() + 1);
        }
        byIndex_[entity.index()].entity = entity;
    }
    const auto masksOf = [this](uint32_t handle) -> Masks* {
        const Entity entity{handle};
        const uint32_t index = entity.index();
        // Comparing whole handles means a member whose version differs from the entity in the set
        // gets no bit.
        return index < byIndex_.size() && byIndex_[index].entity == entity ? &byIndex_[index] : nullptr;
    };
    for (size_t g = 0; g < groups.groups_.size(); ++g) {
        for (const Entity member : groups.groups_[g].members.members) {
            if (Masks* masks = masksOf(member.value)) {
                // Group `g` is below 64 here because of the check above, so the shift stays in
                // range.
                masks->member |= uint64_t{1} << g;
            }
        }
    }
    for (const auto& [handle, linked] : groups.links_) {
        if (Masks* masks = masksOf(handle)) {
            for (const auto g : linked) {
                masks->linked |= uint64_t{1} << g;
            }
        }
    }
}

// Checks run group by group, then link by link, and stop at the first broken rule with one error
// line.
bool CollisionGroups::validate() const {
    const auto fail = [](const std::string& what) {
        logError("collision groups: {}", what);
        return false;
    };
    for (const Group& group : groups_) {
        const MemberSet& set = group.members;
        if (set.members.size() != set.positions.size()) {
            return fail(fmt::format("group {} lists {} members but maps {}", group.name, set.members.size(),
                                    set.positions.size()));
        }
        for (uint32_t position = 0; position < set.members.size(); ++position) {
            const auto found = set.positions.find(set.members[position].value);
            if (found == set.positions.end() || found->second != position) {
                return fail(fmt::format("group {} has a member out of place at {}", group.name, position));
            }
        }
        for (size_t i = 0; i < group.secondGroups.size(); ++i) {
            if (group.secondGroups[i] >= groups_.size() ||
                std::ranges::count(group.secondGroups, group.secondGroups[i]) != 1) {
                return fail(fmt::format("group {} has a bad or repeated pair", group.name));
            }
        }
    }
    for (const auto& [handle, linked] : links_) {
        const Entity entity{handle};
        for (const GroupIndex second : linked) {
            if (second >= groups_.size() || std::ranges::count(linked, second) != 1) {
                return fail(fmt::format("entity {:#x} has a bad or repeated link", handle));
            }
            // A link is explained when some group holding the entity has `second` among its pairs;
            // calling `link` directly, without such a membership, produces links this check
            // reports.
            const bool explained = std::ranges::any_of(groups_, [&](const Group& first) {
                return first.members.contains(entity) &&
                       std::ranges::find(first.secondGroups, second) != first.secondGroups.end();
            });
            if (!explained) {
                return fail(fmt::format("entity {:#x} is linked to {} through no group of its own", handle,
                                        groups_[second].name));
            }
        }
    }
    return true;
}

} // namespace zvz
