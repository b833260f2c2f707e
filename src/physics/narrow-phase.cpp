/*
 * Turns the broad phase's candidate lists into body contacts. `forEachMeeting` walks each tree
 * item's candidates in item order and sends a pair through `RepeatedPairs` only when one side sits
 * in the tree's overflow list, bracketing the walk with `begin` and `end`. `narrowPhase` then
 * decides each surviving pair: with `exactTraits` it keeps the broad-phase normal and depth
 * without touching bodies. Otherwise it keeps them for two exactly bounded bodies, measures the
 * current boxes of two unrotated rectangles, and falls back to `separatingAxisContact` for
 * anything else.
 */
#include "physics/narrow-phase.hpp"

#include "entity-world/registry.hpp"
#include "physics/candidate-search.hpp"
#include "physics/quadtree.hpp"
#include "physics/step-bodies.hpp"
#include "physics/vector2.hpp"
#include "platform/panic.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace zvz {
namespace {

// A shape's extent along one axis, as the smallest and largest dot product of its points with that
// axis.
struct Interval {
    float min;
    float max;
};

// Rectangles project their four world corners; circles project the two points one radius from the
// centre along the axis.
Interval project(const Shape& shape, Vector2 axis) {
    if (const auto* rectangle = std::get_if<RectangleShape>(&shape)) {
        // Starting at +infinity and -infinity lets the first corner set both ends.
        Interval interval{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
        for (const Vector2 corner : rectangle->worldCorners) {
            const float p = dot(corner, axis);
            interval.min = std::min(interval.min, p);
            interval.max = std::max(interval.max, p);
        }
        return interval;
    }
    const auto& circle = std::get<CircleShape>(shape);
    // The unit vector only places the extreme points; they are then dotted with `axis` itself, so
    // a circle's interval has the same scale as a rectangle's on that axis.
    const Vector2 unit = normalize(axis);
    const float low =
        dot({circle.center.x - circle.radius * unit.x, circle.center.y - circle.radius * unit.y}, axis);
    const float high =
        dot({circle.center.x + circle.radius * unit.x, circle.center.y + circle.radius * unit.y}, axis);
    return {std::min(low, high), std::max(low, high)};
}

// The point of `other` nearest to `centre`: one of its corners, or its centre
// when it is a circle; the first of equally near corners.
Vector2 nearestPoint(const Shape& other, Vector2 centre) {
    if (const auto* circle = std::get_if<CircleShape>(&other)) {
        return circle->center;
    }
    const auto& corners = std::get<RectangleShape>(other).worldCorners;
    Vector2 nearest = corners[0];
    float nearestDistance = std::numeric_limits<float>::infinity();
    for (const Vector2 corner : corners) {
        const Vector2 d{corner.x - centre.x, corner.y - centre.y};
        const float distance = dot(d, d);
        if (distance < nearestDistance) {
            nearest = corner;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// Updates the smallest overlap; false when the axis separates the shapes.
bool testAxis(const Shape& s, const Shape& t, Vector2 candidateAxis, float& best, Vector2& axis) {
    const Interval first = project(s, candidateAxis);
    const Interval second = project(t, candidateAxis);
    // Only a strict overlap counts: first [0, 4] and second [4, 6] merely touch, so this axis
    // separates them.
    if (!(second.min < first.max && first.min < second.max)) {
        return false;
    }
    // The overlap is the shorter of the two pushes that would part them: first [0, 4] and second
    // [3, 10] give min(10 - 0, 4 - 3) = 1.
    const float overlap = std::min(second.max - first.min, first.max - second.min);
    if (overlap < best) {
        best = overlap;
        axis = candidateAxis;
    }
    return true;
}

// Handles must be live and own a `RigidBody`; anything else breaks the narrow phase's precondition
// and is fatal.
RigidBody& bodyOf(Registry& registry, TypedStorage<RigidBody>& bodies, Entity entity) {
    if (!registry.valid(entity) || !bodies.set().contains(entity)) {
        panicUnreachable();
    }
    return bodies.valueOf(entity);
}

bool isUnrotatedRectangle(const RigidBody& body) {
    // Rotation is read through its lane slot and compared exactly, so any nonzero angle sends the
    // pair to the separating-axis test.
    return std::holds_alternative<RectangleShape>(body.definition.shape) && *body.rotation == 0.0f;
}

// Ordering the two values makes the key the same from either side: values 7 and 3 give (7 << 32) |
// 3 both ways.
uint64_t pairKey(Entity a, Entity b) {
    const uint32_t low = std::min(a.value, b.value);
    const uint32_t high = std::max(a.value, b.value);
    return (uint64_t{high} << 32) | low;
}

} // namespace

// The first call sizes the table at 64 slots, a power of two as the probe mask needs; later calls
// only zero it, keeping its size.
void RepeatedPairs::begin(const Quadtree& tree) {
    if (met_.empty()) {
        met_.assign(64, 0);
    } else {
        std::fill(met_.begin(), met_.end(), 0);
    }
    metCount_ = 0;
    for (const OverflowEntry& entry : tree.overflow) {
        const uint32_t index = entry.entity.index();
        if (index >= overflowing_.size()) {
            overflowing_.resize(index + 1, 0);
        }
        overflowing_[index] = 1;
    }
}

// Clears only the marks `begin` set, so it expects the tree's overflow list unchanged since then.
void RepeatedPairs::end(const Quadtree& tree) {
    for (const OverflowEntry& entry : tree.overflow) {
        overflowing_[entry.entity.index()] = 0;
    }
}

bool RepeatedPairs::firstMeeting(Entity a, Entity b) {
    // Two different handles make a key with a nonzero upper half.
    return a != b && insert(pairKey(a, b));
}

bool RepeatedPairs::insert(uint64_t key) {
    // Keeps the table at most half full: at 64 slots the 32nd key fits (2 x 32 = 64), the 33rd
    // grows it to 128.
    if (2 * (metCount_ + 1) > met_.size()) {
        grow();
    }
    // Sizes stay powers of two (64, then doubled), so this mask wraps a slot index like a modulo.
    const size_t mask = met_.size() - 1;
    // Fibonacci hashing: the upper bits of the product spread keys that
    // differ only in a few low bits.
    for (size_t slot = (key * 0x9E3779B97F4A7C15ull) >> 32 & mask;; slot = (slot + 1) & mask) {
        // Keys are never 0, so a match means the pair was met before.
        if (met_[slot] == key) {
            return false;
        }
        if (met_[slot] == 0) {
            met_[slot] = key;
            ++metCount_;
            return true;
        }
    }
}

// Collects the stored keys, doubles the table (at least 64 slots) and reinserts them; at most half
// the old size lands in twice the space, so reinsertion never grows again.
void RepeatedPairs::grow() {
    std::vector<uint64_t> keys;
    keys.reserve(metCount_);
    for (const uint64_t key : met_) {
        if (key != 0) {
            keys.push_back(key);
        }
    }
    met_.assign(std::max<size_t>(64, 2 * met_.size()), 0);
    metCount_ = 0;
    for (const uint64_t key : keys) {
        insert(key);
    }
}

bool testShapeAxes(const Shape& s, const Shape& t, float& best, Vector2& axis) {
    if (const auto* rectangle = std::get_if<RectangleShape>(&s)) {
        const auto& corners = rectangle->worldCorners;
        for (size_t k = 0; k < 4; ++k) {
            const Vector2 edge{corners[(k + 1) % 4].x - corners[k].x, corners[(k + 1) % 4].y - corners[k].y};
            if (!testAxis(s, t, normalize({-edge.y, edge.x}), best, axis)) {
                return false;
            }
        }
        return true;
    }
    // A circle has one axis, towards the nearest point of `t`: its centre for a circle, else its
    // nearest corner.
    const Vector2 centre = std::get<CircleShape>(s).center;
    const Vector2 nearest = nearestPoint(t, centre);
    return testAxis(s, t, normalize({nearest.x - centre.x, nearest.y - centre.y}), best, axis);
}

std::optional<BoxContact> separatingAxisContact(const RigidBody& a, const RigidBody& b) {
    // Starting at +infinity makes the first overlapping axis the best; `a`'s axes are tried before
    // `b`'s, so on a tie `a`'s axis wins.
    float best = std::numeric_limits<float>::infinity();
    Vector2 axis{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    if (!testShapeAxes(a.definition.shape, b.definition.shape, best, axis) ||
        !testShapeAxes(b.definition.shape, a.definition.shape, best, axis)) {
        return std::nullopt;
    }
    const Vector2 between{*b.positionX - *a.positionX, *b.positionY - *a.positionY};
    // The axis is turned by the centres: `a` at (0, 0), `b` at (-5, 0) and axis (1, 0) give a dot
    // product of -5, so the axis becomes (-1, 0).
    if (dot(between, axis) < 0.0f) {
        axis = {-axis.x, -axis.y};
    }
    return BoxContact{axis, best};
}

namespace {

// Walks every item's candidates in order, leaving out repeated meetings:
// `enter(c, entity)` gives what the pairs of item c share, and
// `meet(shared, entity, candidate)` decides each pair.
template <class Enter, class Meet>
void forEachMeeting(const Quadtree& tree, const CandidateSearch& search, RepeatedPairs& repeats, Enter enter,
                    Meet meet) {
    const Entity* const ids = tree.ids.data();
    const uint32_t* const itemNodes = tree.itemNodes.data();
    // The overflow marks are valid only between `begin` and `end`, for this tree's overflow list.
    repeats.begin(tree);
    for (size_t c = 0; c < tree.ids.size(); ++c) {
        const CandidateList& list = search.list(c);
        // Items without candidates skip `enter`, so their bodies are never looked up.
        if (list.begin == list.end) {
            continue;
        }
        const Entity entityA = ids[c];
        const auto& shared = enter(c, entityA);
        // An item whose node is `noNode` lives in the tree's overflow list.
        const bool aInOverflow = itemNodes[c] == noNode;
        const Candidate* const found = search.candidates(list).data();
        for (size_t k = 0; k < list.end - list.begin; ++k) {
            const Candidate& candidate = found[k];
            // Positions from `overflowBegin` to the list's end came from overflow entries.
            const bool fromOverflow = list.begin + k >= list.overflowBegin;
            // Pairs touching no overflow body are met once and skip the table, which keeps it
            // small; only overflow pairs are checked for self-meetings and repeats.
            if ((aInOverflow || fromOverflow || repeats.inOverflow(candidate.entity)) &&
                !repeats.firstMeeting(entityA, candidate.entity)) {
                continue;
            }
            meet(shared, entityA, candidate);
        }
    }
    repeats.end(tree);
}

} // namespace

void narrowPhase(Registry& registry, const Quadtree& tree, const CandidateSearch& search,
                 RepeatedPairs& repeats, std::vector<Contact>& contacts, TreeItems items,
                 const BodyTraits* exactTraits) {
    const size_t count = tree.ids.size();
    // `search.list(c)` is indexed by item position, so there must be one list per tree item.
    if (search.listCount() != count) {
        panic(fmt::format("narrow phase: {} candidate lists for {} bodies", search.listCount(), count));
    }
    if (exactTraits != nullptr) {
        // Every pair keeps its broad-phase overlap; staticness and collision
        // decide, by entity index.
        forEachMeeting(
            tree, search, repeats,
            [&](size_t, Entity entityA) -> const BodyTraits& { return exactTraits[entityA.index()]; },
            [&](const BodyTraits& a, Entity entityA, const Candidate& candidate) {
                const BodyTraits& b = exactTraits[candidate.entity.index()];
                // Two static bodies, or a body that does not collide, never make a contact.
                if ((a.isStatic && b.isStatic) || !a.collides || !b.collides) {
                    return;
                }
                contacts.push_back(
                    Contact::bodyPair(entityA, candidate.entity, candidate.normal, candidate.depth));
            });
        return;
    }
    TypedStorage<RigidBody>& bodies = registry.storageFor<RigidBody>();
    // Every candidate is an item or an item's overflow entry, so when the
    // items are the storage's dense prefix each is a live member: item c is
    // value c, and a candidate needs only its position.
    const bool itemsAtPositions =
        items == TreeItems::denseBodies || tree.idsArePrefixOf(bodies.set().dense());
    forEachMeeting(
        tree, search, repeats,
        [&](size_t c, Entity entityA) -> const RigidBody& {
            // In dense order item c is storage value c, read without a lookup; otherwise `bodyOf`
            // checks the handle and panics on a bad one.
            return itemsAtPositions ? bodies.valueAt(c) : bodyOf(registry, bodies, entityA);
        },
        [&](const RigidBody& a, Entity entityA, const Candidate& candidate) {
            const RigidBody& b = itemsAtPositions ? bodies.valueOf(candidate.entity)
                                                  : bodyOf(registry, bodies, candidate.entity);
            if ((a.definition.isStatic && b.definition.isStatic) || !a.definition.collides ||
                !b.definition.collides) {
                return;
            }
            std::optional<BoxContact> contact;
            // Exact bounds make the broad phase's overlap the true contact, so it is kept as
            // measured.
            if (a.aabbExact && b.aabbExact) {
                contact = BoxContact{candidate.normal, candidate.depth};
            } else if (isUnrotatedRectangle(a) && isUnrotatedRectangle(b)) {
                // Boxes measured again on current bounds may no longer overlap, giving no contact.
                contact = boxContact(a.bounds(), b.bounds());
            } else {
                contact = separatingAxisContact(a, b);
            }
            if (contact) {
                contacts.push_back(
                    Contact::bodyPair(entityA, candidate.entity, contact->normal, contact->depth));
            }
        });
}

} // namespace zvz
