#include "physics/candidate-search.hpp"

#include "physics/doubling-buffers.hpp"
#include "platform/panic.hpp"

#include <algorithm>
#include <bit>
#include <exception>
#include <fmt/format.h>
#include <tbb/task_group.h>

namespace zvz {

std::vector<CandidateTask> planCandidateTasks(size_t bodies) {
    std::vector<CandidateTask> tasks;
    planCandidateTasks(bodies, tasks);
    return tasks;
}

void planCandidateTasks(size_t bodies, std::vector<CandidateTask>& tasks) {
    tasks.clear();
    if (bodies < minimumBodiesForPool) {
        return;
    }
    const size_t count = std::min(bodies / bodiesPerTask, maximumTasks);
    const size_t per = bodies / count;
    for (size_t i = 0; i < count; ++i) {
        const size_t start = per * i;
        tasks.push_back({start, i + 1 == count ? bodies - start : per});
    }
}

void CandidateSearch::indexSharedBoxes(const Quadtree& tree) {
    overflowBlocks_.resize((tree.overflow.size() + SortedBoxBlock::capacity - 1) / SortedBoxBlock::capacity);
    for (size_t b = 0; b < overflowBlocks_.size(); ++b) {
        const size_t first = b * SortedBoxBlock::capacity;
        overflowBlocks_[b].build(
            std::min(SortedBoxBlock::capacity, tree.overflow.size() - first),
            [&](size_t slot) -> const Bounds& { return tree.overflow[first + slot].box; });
    }
    assignDoubling(nodeBlock_, tree.nodesUsed(), noBlock);
    size_t blocks = 0;
    for (size_t n = 0; n < tree.nodesUsed(); ++n) {
        const QuadtreeNode& node = tree.nodes[n];
        if (node.itemCount < crowdedNode) {
            continue;
        }
        if (blocks == nodeBlocks_.size()) {
            nodeBlocks_.emplace_back();
        }
        nodeBlock_[n] = static_cast<uint32_t>(blocks);
        nodeBlocks_[blocks++].build(
            node.itemCount, [&](size_t slot) -> const Bounds& { return tree.items[node.items[slot]]; });
    }
}

void CandidateSearch::queryNode(const Quadtree& tree, uint32_t after, const Bounds& box, uint32_t node,
                                CandidateWriter& out) const {
    const uint32_t block = nodeBlock_[node];
    if (block == noBlock) {
        tree.queryNode(after, box, node, out);
        return;
    }
    const QuadtreeNode& held = tree.nodes[node];
    const auto boxOf = [&](size_t slot) -> const Bounds& { return tree.items[held.items[slot]]; };
    for (uint64_t hits = nodeBlocks_[block].overlapping(box, boxOf); hits != 0; hits &= hits - 1) {
        const uint32_t item = held.items[std::countr_zero(hits)];
        if (item <= after) {
            continue;
        }
        if (const auto contact = overlapContact(box, tree.items[item])) {
            out.push_back({contact->normal, tree.ids[item], contact->depth});
        }
    }
}

void CandidateSearch::queryOverflow(const Quadtree& tree, const Bounds& box, CandidateWriter& out) const {
    for (size_t b = 0; b < overflowBlocks_.size(); ++b) {
        const size_t first = b * SortedBoxBlock::capacity;
        const auto boxOf = [&](size_t slot) -> const Bounds& { return tree.overflow[first + slot].box; };
        for (uint64_t hits = overflowBlocks_[b].overlapping(box, boxOf); hits != 0; hits &= hits - 1) {
            const OverflowEntry& entry = tree.overflow[first + static_cast<size_t>(std::countr_zero(hits))];
            if (const auto contact = overlapContact(box, entry.box)) {
                out.push_back({contact->normal, entry.entity, contact->depth});
            }
        }
    }
}

// For a body held by a node: the items of that node and of every ancestor
// with a larger item index, then the node's descendants; for a body in the
// overflow list, the root and all its descendants. Then the overflow list.
void CandidateSearch::collect(const Quadtree& tree, const CandidateTask& task, std::span<CandidateList> lists,
                              CandidateWriter& out, size_t base) const {
    for (size_t r = 0; r < task.bodyCount; ++r) {
        const auto item = static_cast<uint32_t>(task.firstBody + r);
        CandidateList& list = lists[r];
        list.begin = base + out.written;
        list.overflowBegin = list.begin;
        if (tree.nodesUsed() != 0) {
            const Bounds& box = tree.items[item];
            const uint32_t held = tree.itemNodes[item];
            if (held != noNode) {
                for (uint32_t node = held; node != noNode; node = tree.nodes[node].parent) {
                    queryNode(tree, item, box, node, out);
                }
                tree.queryDescendants(item, box, held, out);
            } else if (overlapsStrictly(box, tree.nodes[0].rect)) {
                queryNode(tree, item, box, 0, out);
                tree.queryDescendants(item, box, 0, out);
            }
            list.overflowBegin = base + out.written;
            queryOverflow(tree, box, out);
        }
        list.end = base + out.written;
    }
}

constexpr size_t noPosition = SIZE_MAX;

bool CandidateSearch::metBefore(const Quadtree& tree, Vector2 centre, const Found& a, const Found& b) {
    if (a.section != b.section) {
        return a.section < b.section;
    }
    if (a.section != 1 || a.rank == b.rank) {
        return a.rank != b.rank ? a.rank < b.rank : a.slot < b.slot;
    }
    // Below the body's node the walk goes depth first: a node before its
    // descendants, and siblings in quadrant order or, where the body's centre
    // is not above and left of their parent's centre, the reverse.
    uint32_t x = a.rank;
    uint32_t y = b.rank;
    if (x < y && y < tree.nodes[x].subtreeEnd) {
        return true;
    }
    if (y < x && x < tree.nodes[y].subtreeEnd) {
        return false;
    }
    while (tree.nodes[x].depth > tree.nodes[y].depth) {
        x = tree.nodes[x].parent;
    }
    while (tree.nodes[y].depth > tree.nodes[x].depth) {
        y = tree.nodes[y].parent;
    }
    while (tree.nodes[x].parent != tree.nodes[y].parent) {
        x = tree.nodes[x].parent;
        y = tree.nodes[y].parent;
    }
    // Siblings are created in quadrant order, so their indices follow it.
    const Vector2 parentCentre = centreOf(tree.nodes[tree.nodes[x].parent].rect);
    const bool upperLeftFirst = centre.x < parentCentre.x && centre.y < parentCentre.y;
    return upperLeftFirst ? x < y : y < x;
}

void CandidateSearch::sortFound(const Quadtree& tree, const Bounds& box, std::vector<Found>& found) {
    const Vector2 centre = centreOf(box);
    for (size_t k = 1; k < found.size(); ++k) {
        for (size_t m = k; m > 0 && metBefore(tree, centre, found[m], found[m - 1]); --m) {
            std::swap(found[m], found[m - 1]);
        }
    }
}

// Each partner is found where the tree walk would find it: through the node
// listing it, when that node is the body's node, an ancestor of it, or a
// descendant the walk reaches (every node on the way overlapping the box),
// and through its overflow entry. The found candidates are then put in the
// walk's order.
void CandidateSearch::collectFromPartners(const Quadtree& tree, uint32_t item, CandidateList& list,
                                          CandidateWriter& out, size_t base,
                                          std::vector<Found>& found) const {
    const std::span<const uint32_t> partners = pairs_->partners(item);
    list.begin = base + out.written;
    const Bounds& box = tree.items[item];
    // A body in the overflow list searches from the root, when it overlaps it.
    uint32_t anchor = tree.itemNodes[item];
    bool searchesTree = true;
    if (anchor == noNode) {
        anchor = 0;
        searchesTree = overlapsStrictly(box, tree.nodes[0].rect);
    }
    const QuadtreeNode& anchorNode = tree.nodes[anchor];
    found.clear();
    const auto meet = [&](uint32_t section, uint32_t rank, uint32_t slot, const Bounds& other,
                          Entity entity) {
        if (!overlapsStrictly(box, other)) {
            return;
        }
        if (const auto contact = strictOverlapContact(box, other)) {
            found.push_back({section, rank, slot, {contact->normal, entity, contact->depth}});
        }
    };
    for (const uint32_t other : partners) {
        const ItemListing listing = tree.listings[other];
        if (searchesTree && other > item && listing.node != noNode) {
            const QuadtreeNode& node = tree.nodes[listing.node];
            if (listing.node <= anchor && anchor < node.subtreeEnd) {
                meet(0, anchorNode.depth - node.depth, listing.slot, tree.items[other], tree.ids[other]);
            } else if (anchor < listing.node && listing.node < anchorNode.subtreeEnd) {
                bool reached = true;
                for (uint32_t n = listing.node; n != anchor && reached; n = tree.nodes[n].parent) {
                    reached = overlapsStrictly(box, tree.nodes[n].rect);
                }
                if (reached) {
                    meet(1, listing.node, listing.slot, tree.items[other], tree.ids[other]);
                }
            }
        }
        const uint32_t entry = overflowOf_[other];
        if (entry != noNode) {
            meet(2, entry, 0, tree.overflow[entry].box, tree.overflow[entry].entity);
        }
    }
    // A body in the overflow list meets its own entry too; the narrow
    // phase drops that meeting without a trace, so it is not made.
    sortFound(tree, box, found);
    list.overflowBegin = noPosition;
    for (const Found& candidate : found) {
        if (candidate.section == 2 && list.overflowBegin == noPosition) {
            list.overflowBegin = base + out.written;
        }
        out.push_back(candidate.candidate);
    }
    list.end = base + out.written;
    if (list.overflowBegin == noPosition) {
        list.overflowBegin = list.end;
    }
}

// The same list as `collectFromPartners` gives: the meetings at the body's
// node and above are already in the walk's order, those below are sorted
// among themselves, and the overflow entries come last in their own order.
void CandidateSearch::collectFromMeetings(const Quadtree& tree, const PairedItem& paired,
                                          std::span<const uint64_t> overflowMeetings, CandidateList& list,
                                          CandidateWriter& out, size_t base,
                                          std::vector<Found>& found) const {
    const Bounds& box = tree.items[paired.item];
    list.begin = base + out.written;
    const Meeting* meeting = meetings_.data() + paired.first;
    for (const Meeting* stop = meetings_.data() + paired.below; meeting != stop; ++meeting) {
        const Bounds& other = tree.items[meeting->other];
        if (!overlapsStrictly(box, other)) {
            continue;
        }
        if (const auto contact = strictOverlapContact(box, other)) {
            out.push_back({contact->normal, meeting->entity, contact->depth});
        }
    }
    if (paired.below != paired.end) {
        found.clear();
        for (const Meeting* stop = meetings_.data() + paired.end; meeting != stop; ++meeting) {
            bool reached = true;
            for (uint32_t n = meeting->node; n != paired.anchor && reached; n = tree.nodes[n].parent) {
                reached = overlapsStrictly(box, tree.nodes[n].rect);
            }
            const Bounds& other = tree.items[meeting->other];
            if (!reached || !overlapsStrictly(box, other)) {
                continue;
            }
            if (const auto contact = strictOverlapContact(box, other)) {
                found.push_back(
                    {1, meeting->node, meeting->slot, {contact->normal, meeting->entity, contact->depth}});
            }
        }
        sortFound(tree, box, found);
        for (const Found& candidate : found) {
            out.push_back(candidate.candidate);
        }
    }
    list.overflowBegin = base + out.written;
    meetOverflowEntries(tree, box, overflowMeetings, out);
    list.end = base + out.written;
}

void CandidateSearch::meetOverflowEntries(const Quadtree& tree, const Bounds& box,
                                          std::span<const uint64_t> overflowMeetings, CandidateWriter& out) {
    for (const uint64_t meetingOfEntry : overflowMeetings) {
        const OverflowEntry& entry = tree.overflow[meetingOfEntry & UINT32_MAX];
        if (!overlapsStrictly(box, entry.box)) {
            continue;
        }
        if (const auto contact = strictOverlapContact(box, entry.box)) {
            out.push_back({contact->normal, entry.entity, contact->depth});
        }
    }
}

// Only bodies with a partner of a larger item index (the walk meets no
// other item) or with a partner in the overflow list are visited; every
// other list stays empty from `planMeetings` on. A body meets overflow
// entries only through its partners, so its list holds nothing else when it
// has no larger partner.
void CandidateSearch::collectFromPairs(const Quadtree& tree, const CandidateTask& task,
                                       std::span<CandidateList> lists, CandidateWriter& out, size_t base,
                                       std::vector<Found>& found) const {
    const size_t end = task.firstBody + task.bodyCount;
    const PairedItem* paired =
        std::lower_bound(paired_.data(), paired_.data() + paired_.size(), task.firstBody,
                         [](const PairedItem& p, size_t item) { return p.item < item; });
    const PairedItem* const pairedEnd = paired_.data() + paired_.size();
    const uint64_t* overflowMeeting =
        std::lower_bound(overflowMeetings_.data(), overflowMeetings_.data() + overflowMeetings_.size(),
                         uint64_t{task.firstBody} << 32);
    const uint64_t* const overflowEnd = overflowMeetings_.data() + overflowMeetings_.size();
    constexpr size_t none = SIZE_MAX;
    while (true) {
        const size_t pairedItem = paired != pairedEnd && paired->item < end ? paired->item : none;
        const size_t overflowItem = overflowMeeting != overflowEnd && (*overflowMeeting >> 32) < end
                                        ? (*overflowMeeting >> 32)
                                        : none;
        const size_t item = std::min(pairedItem, overflowItem);
        if (item == none) {
            break;
        }
        const uint64_t* const firstOverflowMeeting = overflowMeeting;
        while (overflowMeeting != overflowEnd && (*overflowMeeting >> 32) == item) {
            ++overflowMeeting;
        }
        CandidateList& list = lists[item - task.firstBody];
        if (item != pairedItem) {
            list.begin = base + out.written;
            list.overflowBegin = list.begin;
            meetOverflowEntries(tree, tree.items[item],
                                std::span<const uint64_t>(firstOverflowMeeting, overflowMeeting), out);
            list.end = base + out.written;
            continue;
        }
        if (paired->anchor == noNode || tree.itemNodes[item] != paired->anchor) {
            // The body was in the overflow list or has climbed since its
            // meetings were worked out.
            collectFromPartners(tree, paired->item, list, out, base, found);
        } else {
            collectFromMeetings(tree, *paired,
                                std::span<const uint64_t>(firstOverflowMeeting, overflowMeeting), list, out,
                                base, found);
        }
        ++paired;
    }
}

void CandidateSearch::planMeetings(const Quadtree& tree) {
    plannedTree_ = tree.buildStamp;
    plannedPairs_ = pairs_->buildStamp();
    indexedOverflow_ = SIZE_MAX;
    paired_.clear();
    meetings_.clear();
    std::fill(lists_.begin(), lists_.end(), CandidateList{});
    if (tree.nodesUsed() == 0) {
        return;
    }
    for (uint32_t item = 0; item < tree.ids.size(); ++item) {
        const std::span<const uint32_t> partners = pairs_->partners(item);
        if (std::none_of(partners.begin(), partners.end(), [&](uint32_t other) { return other > item; })) {
            continue;
        }
        PairedItem paired{item, tree.itemNodes[item], static_cast<uint32_t>(meetings_.size()), 0, 0};
        scratchBelow_.clear();
        if (paired.anchor != noNode) {
            const uint32_t anchor = paired.anchor;
            const QuadtreeNode& anchorNode = tree.nodes[anchor];
            for (const uint32_t other : partners) {
                const ItemListing listing = tree.listings[other];
                if (other < item || listing.node == noNode) {
                    continue;
                }
                const QuadtreeNode& node = tree.nodes[listing.node];
                const Meeting meeting{other, tree.ids[other], listing.node, listing.slot};
                if (listing.node <= anchor && anchor < node.subtreeEnd) {
                    // The walk meets the node's items before its parent's, each node's in slot order.
                    const auto later = [&](const Meeting& m) {
                        const uint32_t depth = tree.nodes[m.node].depth;
                        return depth < node.depth || (depth == node.depth && m.slot > meeting.slot);
                    };
                    meetings_.push_back(meeting);
                    for (size_t k = meetings_.size() - 1; k > paired.first && later(meetings_[k - 1]); --k) {
                        std::swap(meetings_[k], meetings_[k - 1]);
                    }
                } else if (anchor < listing.node && listing.node < anchorNode.subtreeEnd) {
                    scratchBelow_.push_back(meeting);
                }
            }
        }
        paired.below = static_cast<uint32_t>(meetings_.size());
        meetings_.insert(meetings_.end(), scratchBelow_.begin(), scratchBelow_.end());
        paired.end = static_cast<uint32_t>(meetings_.size());
        paired_.push_back(paired);
    }
}

void CandidateSearch::indexOverflowMeetings(const Quadtree& tree) {
    if (indexedOverflow_ == tree.overflow.size()) {
        return;
    }
    indexedOverflow_ = tree.overflow.size();
    assignDoubling(overflowOf_, tree.ids.size(), noNode);
    overflowMeetings_.clear();
    for (size_t o = 0; o < tree.overflowItems.size(); ++o) {
        overflowOf_[tree.overflowItems[o]] = static_cast<uint32_t>(o);
        for (const uint32_t partner : pairs_->partners(tree.overflowItems[o])) {
            overflowMeetings_.push_back((uint64_t{partner} << 32) | o);
        }
    }
    std::sort(overflowMeetings_.begin(), overflowMeetings_.end());
}

void CandidateSearch::run(const Quadtree& tree) {
    pairs_ = nullptr;
    // The walk writes every list, so the next search among pairs plans anew.
    plannedTree_ = 0;
    indexSharedBoxes(tree);
    runTasks(tree);
}

void CandidateSearch::run(const Quadtree& tree, const CandidatePairs& pairs) {
    const size_t bodies = tree.ids.size();
    if (pairs.itemCount() != bodies) {
        panic(fmt::format("candidate search: pairs of {} items for {} bodies", pairs.itemCount(), bodies));
    }
    pairs_ = &pairs;
    lists_.resize(bodies);
    if (tree.buildStamp == 0 || tree.buildStamp != plannedTree_ || pairs.buildStamp() != plannedPairs_) {
        planMeetings(tree);
    }
    indexOverflowMeetings(tree);
    runTasks(tree);
    pairs_ = nullptr;
}

void CandidateSearch::runTasks(const Quadtree& tree) {
    const size_t bodies = tree.ids.size();
    lists_.resize(bodies);
    // Planned into the kept list: a fresh one every substep would be a heap
    // allocation each time.
    tasks_.clear();
    if (threading == Threading::pool) {
        planCandidateTasks(bodies, tasks_);
    }
    if (tasks_.empty()) {
        tasks_.push_back({0, bodies});
    }
    written_.resize(tasks_.size());
    if (pairs_) {
        // A body meets each partner at most twice (in a node and in the
        // overflow list); reserving that here keeps the
        // tasks from allocating.
        found_.resize(std::max(found_.size(), tasks_.size()));
        for (std::vector<Found>& found : found_) {
            reserveDoubling(found, 2 * pairs_->mostPartners());
        }
    }
    // The second pass always fits: widening gives every task room for what it counted.
    while (!searchOnce(tree)) {
        widenStride(bodies);
    }
}

bool CandidateSearch::searchOnce(const Quadtree& tree) {
    buffer_.resize(tree.ids.size() * stride_);
    const auto search = [this, &tree](size_t t, const CandidateTask& task) {
        const size_t base = task.firstBody * stride_;
        CandidateWriter out{std::span<Candidate>(buffer_).subspan(base, task.bodyCount * stride_)};
        const std::span<CandidateList> lists =
            std::span<CandidateList>(lists_).subspan(task.firstBody, task.bodyCount);
        if (pairs_) {
            collectFromPairs(tree, task, lists, out, base, found_[t]);
        } else {
            collect(tree, task, lists, out, base);
        }
        written_[t] = out.written;
    };

    if (tasks_.size() == 1) {
        search(0, tasks_[0]);
    } else {
        tbb::task_group group;
        for (size_t t = 0; t < tasks_.size(); ++t) {
            group.run([&search, t, task = tasks_[t]] { search(t, task); });
        }
        try {
            if (group.wait() != tbb::task_group_status::complete) {
                panic("the candidate search was cancelled");
            }
        } catch (const std::exception& failure) {
            panic(fmt::format("the candidate search failed: {}", failure.what()));
        }
    }

    for (size_t t = 0; t < tasks_.size(); ++t) {
        if (written_[t] > tasks_[t].bodyCount * stride_) {
            return false;
        }
    }
    return true;
}

void CandidateSearch::widenStride(size_t bodies) {
    size_t needed = 0;
    for (size_t t = 0; t < tasks_.size(); ++t) {
        needed = std::max(needed, (written_[t] + tasks_[t].bodyCount - 1) / tasks_[t].bodyCount);
    }
    // Twice the need leaves room for the next steps; no list is ever longer
    // than twice the body count, so more than that is never needed.
    stride_ = std::max(stride_, std::min(2 * needed, 2 * bodies));
}

} // namespace zvz
