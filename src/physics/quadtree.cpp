/*
 * Builds, updates, searches and checks the broad-phase tree. A rebuild clears the pool and the
 * per-item arrays, stores the boxes and hands every item index to a recursive insert at the root.
 * Insert partitions its slice of order_ by quadrant, creates children depth first, and sends
 * straddling or surplus items to an ancestor with room or to the overflow list. Between rebuilds,
 * refresh only re-reads the boxes and moves each item's node towards the root. The query templates
 * walk nodes, descendants and overflow and push contacts into a vector or a CandidateWriter, and
 * validate re-derives the structural invariants and logs the first one broken.
 */
#include "physics/quadtree.hpp"

#include "physics/build-stamp.hpp"
#include "physics/doubling-buffers.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <numeric>
#include <type_traits>
#include <unordered_set>

namespace zvz {

namespace {

// Compares all four coordinates exactly; insert uses it to spot a quadrant that halving could not
// shrink, and validate uses it to check that a child's rectangle is its parent's quadrant.
bool sameBounds(const Bounds& a, const Bounds& b) {
    return a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y;
}

} // namespace

// Splits at the centre, so neighbouring quadrants share the centre lines as sides; with y growing
// downward, quadrant 0 runs from min to the centre and quadrant 3 from the centre to max.
std::array<Bounds, 4> quadrantsOf(const Bounds& rect) {
    const Vector2 c = centreOf(rect);
    return {
        Bounds{rect.min, c},
        Bounds{{c.x, rect.min.y}, {rect.max.x, c.y}},
        Bounds{{rect.min.x, c.y}, {c.x, rect.max.y}},
        Bounds{c, rect.max},
    };
}

// Worked numbers: C(0) = 30 and C(1) = 150, so 100 bodies leave the loop at once with L = 1 and
// get (4^6 - 1) / 3 = 1365 nodes; 200 bodies exceed 30 + 150 = 180, so held becomes 180, L = 2,
// C(2) = 630 covers the rest, and the budget is (4^7 - 1) / 3 = 5461.
uint64_t Quadtree::nodeCountFor(uint64_t bodies) {
    const auto capacityOfLevels = [](uint64_t k) {
        // 30 (1 + 4 + ... + 4^k) = 30 (4^(k + 1) - 1) / 3
        return 30 * (((uint64_t{1} << (2 * (k + 1))) - 1) / 3);
    };
    uint64_t levels = 1;
    uint64_t held = capacityOfLevels(0);
    while (bodies > held + capacityOfLevels(levels)) {
        held += capacityOfLevels(levels);
        ++levels;
        // 4^(levels + 5) must fit in 64 bits; no body count the registry can hold comes near.
        if (levels + 5 > 31) {
            panic(fmt::format("quadtree node budget out of range for {} bodies", bodies));
        }
    }
    // The shift by 2 (levels + 5) computes 4^(levels + 5); the panic above keeps levels + 5 at
    // most 31, so the shift stays at or below 62.
    return ((uint64_t{1} << (2 * (levels + 5))) - 1) / 3;
}

uint32_t Quadtree::createNode(uint32_t parent, const Bounds& rect) {
    // The new node's index is the old pool size, so this keeps every index below the noNode
    // sentinel.
    if (nodes.size() >= noNode) {
        panic("quadtree node pool exhausted");
    }
    const uint32_t depth = parent == noNode ? 0 : nodes[parent].depth + 1;
    // emplace_back can reallocate the pool, so no reference to a node may be held across this
    // call; indices stay valid.
    QuadtreeNode& node = nodes.emplace_back();
    node.parent = parent;
    node.rect = rect;
    node.depth = depth;
    // A new node is a subtree of itself alone, ending one past its own index; insert widens this
    // once its children exist.
    node.subtreeEnd = static_cast<uint32_t>(nodes.size());
    return static_cast<uint32_t>(nodes.size() - 1);
}

void Quadtree::beginRebuild(Bounds root, std::span<const Entity> bodies) {
    // Item indices are uint32_t with noNode as the sentinel, so the body count must stay below it.
    if (bodies.size() >= noNode) {
        panic("quadtree: too many bodies");
    }
    nodes.clear();
    overflow.clear();
    overflowItems.clear();
    assignDoubling(ids, bodies.begin(), bodies.end());
    buildStamp = newBuildStamp();
    // Every item starts without a node and unlisted; insert and placeAbove fill in the ones they
    // place.
    assignDoubling(itemNodes, bodies.size(), noNode);
    assignDoubling(listings, bodies.size(), ItemListing{});
    // The pool keeps its capacity from rebuild to rebuild; the budget only
    // saves a few growth steps, since the pool grows whenever a tree needs more.
    nodes.reserve(nodeCountFor(bodies.size()));
    // The root always gets index 0, which validate checks.
    createNode(noNode, root);
}

void Quadtree::rebuild(Bounds root, std::span<const Entity> bodies, std::span<const Bounds> boxes) {
    if (boxes.size() != bodies.size()) {
        panic(fmt::format("quadtree: {} boxes for {} bodies", boxes.size(), bodies.size()));
    }
    beginRebuild(root, bodies);
    // The boxes are stored before distribution because insert and placeAbove read them by item
    // index.
    assignDoubling(items, boxes.begin(), boxes.end());
    distributeItems();
}

void Quadtree::distributeItems() {
    const size_t count = items.size();
    // order_ starts as the identity, so the root's slice covers every item in index order.
    order_.resize(count);
    std::iota(order_.begin(), order_.end(), uint32_t{0});
    quadrantOf_.resize(count);
    partition_.resize(count);
    insert(0, 0, count);
}

// The search starts at the node's parent, not at the node: the caller passes the node whose split
// the item failed, or a full leaf. An item that fails the root's own split finds no parent and
// goes straight to overflow.
void Quadtree::placeAbove(uint32_t node, uint32_t item) {
    for (uint32_t p = nodes[node].parent; p != noNode; p = nodes[p].parent) {
        QuadtreeNode& ancestor = nodes[p];
        if (ancestor.itemCount < QuadtreeNode::capacity) {
            listings[item] = {p, ancestor.itemCount};
            ancestor.items[ancestor.itemCount++] = item;
            itemNodes[item] = p;
            return;
        }
    }
    itemNodes[item] = noNode;
    overflow.push_back({items[item], ids[item]});
    overflowItems.push_back(item);
}

// Distributes the `count` items order_[first ..] into the subtree of `node`.
void Quadtree::insert(uint32_t node, size_t first, size_t count) {
    // 4 lies outside the quadrant numbers 0 to 3 and marks an item that fits none.
    constexpr uint8_t fitsNone = 4;
    const std::array<Bounds, 4> quadrants = quadrantsOf(nodes[node].rect);
    // rect refers into the pool and is read only inside classify, before the first createNode
    // below can move the pool.
    const Bounds& rect = nodes[node].rect;
    const Vector2 centre = quadrants[0].max;
    std::array<size_t, 4> counts{};
    // Every item below the root was handed down because it lies strictly
    // inside this node's rectangle, compared with these very numbers, so
    // only the centre lines are left to compare there; the root's items may
    // lie anywhere.
    const auto classify = [&](auto insideNode) {
        // The tag's type makes inside a compile-time constant, so each of the two instantiations
        // drops the comparisons it does not need.
        constexpr bool inside = decltype(insideNode)::value;
        for (size_t j = first; j < first + count; ++j) {
            const uint32_t item = order_[j];
            // Lying strictly inside a quadrant, taken apart by axis: the
            // quadrants' sides are the node's sides and its centre lines, so
            // these are the same comparisons, made once each.
            const Bounds& box = items[item];
            // All tests are strict, so a box touching a centre line or a node side fits no
            // quadrant. Example in a node from (0, 0) to (8, 8): box (1, 1)-(3, 3) is upper and
            // left, quadrant 0; box (3, 1)-(5, 3) crosses x = 4 and fits none.
            const bool left = (inside || rect.min.x < box.min.x) && box.max.x < centre.x;
            const bool right = centre.x < box.min.x && (inside || box.max.x < rect.max.x);
            const bool upper = (inside || rect.min.y < box.min.y) && box.max.y < centre.y;
            const bool lower = centre.y < box.min.y && (inside || box.max.y < rect.max.y);
            uint8_t quadrant = fitsNone;
            if (upper && left) {
                quadrant = 0;
            } else if (upper && right) {
                quadrant = 1;
            } else if (lower && left) {
                quadrant = 2;
            } else if (lower && right) {
                quadrant = 3;
            }
            // Recorded by position in order_ rather than by item, so the partition below reads it
            // back for the same slice.
            quadrantOf_[j] = quadrant;
            if (quadrant == fitsNone) {
                placeAbove(node, item);
            } else {
                ++counts[quadrant];
            }
        }
    };
    // Only the root, which has no parent, needs the node-side tests.
    if (nodes[node].parent != noNode) {
        classify(std::true_type{});
    } else {
        classify(std::false_type{});
    }

    // A stable partition of the fitting items into quadrant order, so each
    // child receives its items in the order its parent saw them.
    std::array<size_t, 4> next{0, counts[0], counts[0] + counts[1], counts[0] + counts[1] + counts[2]};
    // next starts at each quadrant's offset within partition_, counted from 0 rather than from
    // first. Example: counts 2, 0, 3, 1 give offsets 0, 2, 2, 5, and after the loop next[3] is 6.
    for (size_t j = first; j < first + count; ++j) {
        if (quadrantOf_[j] != fitsNone) {
            partition_[next[quadrantOf_[j]]++] = order_[j];
        }
    }
    // next[3] has moved past the last quadrant's items, so it counts the fitting items; straddlers
    // were already placed by classify and drop out of the slice.
    const size_t fitting = next[3];
    // The copy back must come before any recursion: the children reuse partition_ as scratch, and
    // their slices are the first `fitting` entries of this slice, quadrant by quadrant.
    std::copy_n(partition_.begin(), fitting, order_.begin() + static_cast<ptrdiff_t>(first));

    size_t start = first;
    for (uint8_t q = 0; q < 4; ++q) {
        const size_t received = counts[q];
        // No child is created for an empty quadrant, so its children entry stays noNode and the
        // queries skip it.
        if (received == 0) {
            continue;
        }
        const uint32_t child = createNode(node, quadrants[q]);
        nodes[node].children[q] = child;
        // Halving a rectangle only a float step wide can give a quadrant
        // as large as the node. Inverted boxes (a negative scale on both
        // axes) can fit such a quadrant together; splitting it would meet
        // the same items in the same quadrant for ever, so it stays a leaf:
        // it holds what it can, and the rest go up as straddlers do.
        if (received > splitThreshold && !sameBounds(quadrants[q], nodes[node].rect)) {
            // More than splitThreshold items, that is 10 or more, split further; nine or fewer
            // stay in this leaf.
            insert(child, start, received);
        } else {
            // The reference is taken after createNode, and nothing in this loop creates nodes, so
            // it stays valid.
            QuadtreeNode& leaf = nodes[child];
            for (size_t j = start; j < start + received; ++j) {
                // Without the sameBounds rule at most nine items reach a leaf, so only such an
                // unsplittable leaf can fill its 30 slots; the surplus goes to an ancestor.
                if (leaf.itemCount == QuadtreeNode::capacity) {
                    placeAbove(child, order_[j]);
                    continue;
                }
                listings[order_[j]] = {child, leaf.itemCount};
                leaf.items[leaf.itemCount++] = order_[j];
                itemNodes[order_[j]] = child;
            }
        }
        start += received;
    }
    // Set after all children and their subtrees exist, so it is one past the last node created
    // under this one.
    nodes[node].subtreeEnd = static_cast<uint32_t>(nodes.size());
}

// Unlike placeAbove it leaves itemNodes alone; refreshItem has already set it to noNode before
// calling.
void Quadtree::appendOverflow(uint32_t item) {
    overflow.push_back({items[item], ids[item]});
    overflowItems.push_back(item);
}

void Quadtree::refresh(std::span<const Bounds> boxes) {
    // The box count must match the item count of the last rebuild; only a rebuild can add or drop
    // bodies.
    if (boxes.size() != itemNodes.size()) {
        panic(fmt::format("quadtree: {} boxes to refresh {} items", boxes.size(), itemNodes.size()));
    }
    for (size_t i = 0; i < itemNodes.size(); ++i) {
        refreshItem(i, boxes[i]);
    }
}

template <class Output>
void Quadtree::queryNode(std::optional<uint32_t> after, const Bounds& rect, uint32_t node,
                         Output& found) const {
    const QuadtreeNode& held = nodes[node];
    // Widened to 64 bits so that after = UINT32_MAX gives 2^32 instead of wrapping to 0, which
    // excludes every item; without after, every item passes.
    const uint64_t first = after ? uint64_t{*after} + 1 : 0;
    for (uint32_t k = 0; k < held.itemCount; ++k) {
        const uint32_t item = held.items[k];
        // The plain test first: it rejects most items without building a result.
        if (!((item >= first) & overlapsStrictly(rect, items[item]))) {
            continue;
        }
        // Only a contact that overlapContact returns is reported, so an overlap it rejects adds
        // nothing.
        if (const auto contact = overlapContact(rect, items[item])) {
            found.push_back({contact->normal, ids[item], contact->depth});
        }
    }
}

template <class Output>
void Quadtree::queryDescendants(std::optional<uint32_t> after, const Bounds& rect, uint32_t node,
                                Output& found) const {
    const Vector2 centre = centreOf(rect);
    const Vector2 nodeCentre = centreOf(nodes[node].rect);
    // The searched rectangle's centre picks the order: a centre above and left of the node's
    // centre visits quadrants 0 to 3, anything else visits 3 to 0. Example: a centre left of the
    // node's centre but below it visits 3, 2, 1, 0.
    const bool upperLeftFirst = centre.x < nodeCentre.x && centre.y < nodeCentre.y;
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t child = nodes[node].children[upperLeftFirst ? k : 3 - k];
        if (child == noNode) {
            continue;
        }
        const Bounds& childRect = nodes[child].rect;
        if (overlapsStrictly(rect, childRect)) {
            // The node passed in is not searched here; the caller searches it with queryNode, and
            // each child's items are searched before its own children.
            queryNode(after, rect, child, found);
            queryDescendants(after, rect, child, found);
        }
        // A rectangle strictly inside one quadrant cannot strictly overlap its siblings, which
        // share only the centre lines with it, so the remaining children are skipped.
        if (liesStrictlyInside(rect, childRect)) {
            break;
        }
    }
}

template <class Output> void Quadtree::queryOverflow(const Bounds& rect, Output& found) const {
    // Overflow entries are not filtered by item index, and the box tested is the one stored when
    // the entry was written.
    for (const OverflowEntry& entry : overflow) {
        if (!overlapsStrictly(rect, entry.box)) {
            continue;
        }
        if (const auto contact = overlapContact(rect, entry.box)) {
            found.push_back({contact->normal, entry.entity, contact->depth});
        }
    }
}

// The spatial query collects into a list of its own; the candidate search
// writes into regions of its buffer.
template void Quadtree::queryNode(std::optional<uint32_t>, const Bounds&, uint32_t,
                                  std::vector<Candidate>&) const;
template void Quadtree::queryDescendants(std::optional<uint32_t>, const Bounds&, uint32_t,
                                         std::vector<Candidate>&) const;
template void Quadtree::queryOverflow(const Bounds&, std::vector<Candidate>&) const;
// The definitions exist only in this file, so each Output type in use needs one of these
// instantiations to link.
template void Quadtree::queryNode(std::optional<uint32_t>, const Bounds&, uint32_t, CandidateWriter&) const;
template void Quadtree::queryDescendants(std::optional<uint32_t>, const Bounds&, uint32_t,
                                         CandidateWriter&) const;
template void Quadtree::queryOverflow(const Bounds&, CandidateWriter&) const;

bool Quadtree::validate() const {
    // Each failure logs one line and returns false, so validate stops at the first broken
    // invariant.
    const auto fail = [](const std::string& what) {
        logError("quadtree: {}", what);
        return false;
    };
    const size_t count = ids.size();
    // An empty pool means never built; then no item may have a node entry or an overflow entry.
    if (nodes.empty()) {
        if (!itemNodes.empty() || !overflow.empty()) {
            return fail("items without a tree");
        }
        return true;
    }
    if (items.size() != count || itemNodes.size() != count) {
        return fail(fmt::format("{} ids, {} boxes and {} item nodes", count, items.size(), itemNodes.size()));
    }
    if (nodes[0].parent != noNode) {
        return fail("the root has a parent");
    }

    // Children have larger indices than their parents, so subtree sizes come
    // out of one backward pass; depth-first creation then places each child
    // right after the subtree of its previous sibling.
    std::vector<size_t> subtreeSize(nodes.size(), 1);
    // Walking from the last index down completes each child's size before its parent adds it; a
    // child index not above its parent's fails.
    for (size_t i = nodes.size(); i-- > 0;) {
        for (const uint32_t child : nodes[i].children) {
            if (child != noNode) {
                if (child <= i || child >= nodes.size()) {
                    return fail(fmt::format("node {} has child {} out of order", i, child));
                }
                subtreeSize[i] += subtreeSize[child];
            }
        }
    }
    std::vector<uint32_t> listedIn(count, noNode);
    for (uint32_t i = 0; i < nodes.size(); ++i) {
        const QuadtreeNode& node = nodes[i];
        const std::array<Bounds, 4> quadrants = quadrantsOf(node.rect);
        // The first child must sit right after its parent, and each later one right after the
        // previous sibling's subtree. Example: node 0 with children in quadrants 1 and 3, the
        // first owning 4 nodes, expects them at 1 and 5.
        size_t expected = i + 1;
        for (size_t q = 0; q < 4; ++q) {
            const uint32_t child = node.children[q];
            if (child == noNode) {
                continue;
            }
            if (child != expected || nodes[child].parent != i ||
                !sameBounds(nodes[child].rect, quadrants[q])) {
                return fail(
                    fmt::format("node {} is not child {} of node {} in depth-first order", child, q, i));
            }
            expected += subtreeSize[child];
        }
        // subtreeEnd must be the index plus the subtree size, matching what insert writes after
        // creating the subtree.
        if (node.subtreeEnd != i + subtreeSize[i] ||
            node.depth != (node.parent == noNode ? 0 : nodes[node.parent].depth + 1)) {
            return fail(fmt::format("node {} has the wrong subtree end or depth", i));
        }
        if (node.itemCount > QuadtreeNode::capacity) {
            return fail(fmt::format("node {} holds {} items", i, node.itemCount));
        }
        for (uint32_t k = 0; k < node.itemCount; ++k) {
            const uint32_t item = node.items[k];
            // listedIn catches an item held by two nodes or twice by one.
            if (item >= count || listedIn[item] != noNode) {
                return fail(fmt::format("item {} of node {} is out of range or held twice", item, i));
            }
            if (listings.size() != count || listings[item].node != i || listings[item].slot != k) {
                return fail(fmt::format("item {} is not listed at node {}, slot {}", item, i, k));
            }
            listedIn[item] = i;
        }
    }
    for (uint32_t item = 0; item < count; ++item) {
        // An item no node holds must have been listed as overflow at the rebuild.
        if (listedIn[item] == noNode && listings[item].node != noNode) {
            return fail(fmt::format("item {} is listed at a node that does not hold it", item));
        }
    }

    std::unordered_set<uint32_t> overflowing;
    if (overflowItems.size() != overflow.size()) {
        return fail("overflow entries without their items");
    }
    for (size_t entry = 0; entry < overflow.size(); ++entry) {
        // Duplicates are detected by entity value, so a body appended twice fails here.
        if (!overflowing.insert(overflow[entry].entity.value).second) {
            return fail("an overflow entry is repeated");
        }
        if (overflowItems[entry] >= count || ids[overflowItems[entry]] != overflow[entry].entity) {
            return fail(fmt::format("overflow entry {} names the wrong item", entry));
        }
    }
    for (uint32_t item = 0; item < count; ++item) {
        const uint32_t node = itemNodes[item];
        if (node == noNode) {
            if (!overflowing.contains(ids[item].value)) {
                return fail(fmt::format("item {} has no node and is not in overflow", item));
            }
            continue;
        }
        // The node's rectangle must strictly hold the item's current box, as refreshItem requires
        // when it keeps a node or climbs to one.
        if (node >= nodes.size() || !liesStrictlyInside(items[item], nodes[node].rect)) {
            return fail(fmt::format("item {} does not lie strictly inside its node {}", item, node));
        }
        // Walking up from the listing node must reach the item's node, since refresh only moves
        // items towards the root; an item listed nowhere starts at noNode and fails here, because
        // its node is not noNode.
        uint32_t listing = listedIn[item];
        while (listing != noNode && listing != node) {
            listing = nodes[listing].parent;
        }
        if (listing != node) {
            return fail(fmt::format("node {} of item {} is not on the path from its listing node to the root",
                                    node, item));
        }
    }
    return true;
}

} // namespace zvz
