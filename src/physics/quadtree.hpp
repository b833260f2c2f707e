// The broad phase: the bounding boxes of all bodies sorted into a tree of
// axis-aligned rectangles, rebuilt from scratch at the first substep of a
// step and at its end, and only refreshed in between.
//
// Placement: a quadrant receives a box only when the box lies strictly inside
// it; a quadrant that receives more than nine items is split further. A box
// that fits no quadrant of the node being split goes up to the nearest
// ancestor with room (30 items), or to the overflow list when there is none,
// so the root keeps items of its own only when a child's split pushes them up.
// Nodes are created depth first.
//
// Memory: nodes come from one pool and refer to each other by pool index, so
// the pool may grow during a rebuild. Instead of four preallocated scratch rows
// per split (bodies x node budget entries, most of a gigabyte at 3000 bodies),
// a split partitions its slice of one item-order array in place, stably, into
// its four quadrants; the slices of the children are then sub-slices of it.
// That needs two arrays of one entry per body, grown only when the body count
// grows, and gives the same distribution of items into nodes.
#pragma once

#include "entity-world/entity.hpp"
#include "physics/bounds.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zvz {

inline constexpr uint32_t noNode = UINT32_MAX;

struct QuadtreeNode {
    static constexpr uint32_t capacity = 30;

    uint32_t parent = noNode;
    Bounds rect;
    std::array<uint32_t, capacity> items{}; // item indices; the first `itemCount` are meaningful
    uint32_t itemCount = 0;
    // Quadrant order: 0 upper left, 1 upper right, 2 lower left, 3 lower right (y grows downward).
    std::array<uint32_t, 4> children{noNode, noNode, noNode, noNode};
    // Nodes are created depth first, so a node's subtree is the nodes from
    // itself up to (not including) `subtreeEnd`.
    uint32_t subtreeEnd = 0;
    uint32_t depth = 0; // 0 for the root
};

// Where a rebuild listed an item: the node whose `items` hold it and the
// slot, or `noNode` for an item that went to the overflow list.
struct ItemListing {
    uint32_t node = noNode;
    uint32_t slot = 0;
};

// A body no node holds, with its box as it was when the entry was written.
struct OverflowEntry {
    Bounds box;
    Entity entity{};
};

// One body found by a tree search: the normal and depth of the box contact
// rule, self being the searched rectangle.
struct Candidate {
    Vector2 normal{};
    Entity entity{};
    float depth = 0.0f;
};

// Appends candidates to a fixed region of the candidate buffer, so that the
// searches of several threads can fill disjoint regions of one buffer without
// allocating. Past the end of its region it only counts what did not fit.
struct CandidateWriter {
    std::span<Candidate> region;
    size_t written = 0; // may exceed the region's size

    void push_back(const Candidate& candidate) {
        if (written < region.size()) {
            region[written] = candidate;
        }
        ++written;
    }
    bool overflowed() const { return written > region.size(); }
};

struct Quadtree {
    static constexpr uint32_t splitThreshold = 9;

    std::vector<QuadtreeNode> nodes;     // the live nodes; the root is node 0
    std::vector<Bounds> items;           // the box of every body, by item index
    std::vector<Entity> ids;             // the bodies of the last rebuild; item index i is ids[i]
    std::vector<OverflowEntry> overflow; // bodies no node holds
    std::vector<uint32_t> itemNodes;     // the node holding each item, or `noNode`
    std::vector<ItemListing> listings;   // by item index; not changed by `refresh`
    std::vector<uint32_t> overflowItems; // the item index of each overflow entry
    uint64_t buildStamp = 0;             // new at every rebuild (build-stamp.hpp); 0 never built

    // The node budget for a body count: with C(k) = 30 (1 + 4 + ... + 4^k) and
    // L the smallest L >= 1 with n - (C(0) + ... + C(L - 1)) <= C(L), the node
    // count of a complete tree of L + 5 levels, (4^(L + 5) - 1) / 3.
    static uint64_t nodeCountFor(uint64_t bodies);

    // Discards the old tree and sorts `boxes` (one per id) into a new one under `root`.
    // `root` is taken by value: a caller may pass the old root's rectangle.
    void rebuild(Bounds root, std::span<const Entity> bodies, std::span<const Bounds> boxes);
    // Re-reads every item's box; an item that no longer lies strictly inside
    // its node, or whose node is full, climbs towards the root. An item that
    // climbs out of the root is appended to the overflow list once. The nodes'
    // item lists are not changed.
    void refresh(std::span<const Bounds> boxes);
    // The same for item `item` alone, given its new box: every substep after
    // the first refreshes every item, so the caller hands the boxes over as
    // it reads them instead of gathering them first.
    [[gnu::always_inline]] void refreshItem(size_t item, const Bounds& box) {
        const uint32_t held = itemNodes[item];
        items[item] = box;
        uint32_t p = held;
        while (p != noNode &&
               !(liesStrictlyInside(box, nodes[p].rect) && nodes[p].itemCount < QuadtreeNode::capacity)) {
            p = nodes[p].parent;
        }
        itemNodes[item] = p;
        if (p == noNode && held != noNode) [[unlikely]] {
            appendOverflow(static_cast<uint32_t>(item));
        }
    }

    // 0 means never built.
    size_t nodesUsed() const { return nodes.size(); }

    // True when item i is `dense[i]` for every item, as between substeps the
    // items are the bodies' storage's dense order: one comparison per item
    // then proves every item's body live and at its item's position.
    bool idsArePrefixOf(std::span<const Entity> dense) const {
        return ids.size() <= dense.size() && std::equal(ids.begin(), ids.end(), dense.begin());
    }

    // The searches append every contact of `rect` with an item; given
    // `after`, only items with a larger item index are reported. `found` is
    // a std::vector<Candidate> or a CandidateWriter.
    template <class Output>
    void queryNode(std::optional<uint32_t> after, const Bounds& rect, uint32_t node, Output& found) const;
    template <class Output>
    void queryDescendants(std::optional<uint32_t> after, const Bounds& rect, uint32_t node,
                          Output& found) const;
    template <class Output> void queryOverflow(const Bounds& rect, Output& found) const;

    // Panics on a broken invariant: children are the quadrants of their parent
    // and created depth first, every item is held by at most one node, each
    // item's node lies on the path from the node listing it to the root and
    // holds its box strictly inside, and an item without a node is in overflow.
    // False, with an error line naming the broken invariant.
    bool validate() const;

  private:
    // Lists item `item`, with its current box, in the overflow list.
    [[gnu::noinline]] void appendOverflow(uint32_t item);
    void beginRebuild(Bounds root, std::span<const Entity> bodies);
    void distributeItems();
    void insert(uint32_t node, size_t first, size_t count);
    void placeAbove(uint32_t node, uint32_t item);
    uint32_t createNode(uint32_t parent, const Bounds& rect);

    // Scratch of the rebuild: the item order being partitioned, the quadrant
    // of each of its entries, and the buffer a stable partition goes through.
    std::vector<uint32_t> order_;
    std::vector<uint8_t> quadrantOf_;
    std::vector<uint32_t> partition_;
};

// The four quadrants of a rectangle in quadrant order.
std::array<Bounds, 4> quadrantsOf(const Bounds& rect);

} // namespace zvz
