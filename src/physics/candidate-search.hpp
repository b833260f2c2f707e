// The candidate search of the broad phase: for every body of the quadtree,
// the list of bodies whose boxes overlap its own, found through the tree.
//
// With 30 bodies or more the search is spread over the thread pool in at most
// 20 tasks, one per 15 bodies. The lists are slices of one buffer: each task
// owns the regions of its bodies and writes nothing else, so the tasks need
// no lock and allocate nothing, and the lists come out the same whatever the
// number of tasks. The calling thread waits for all of them.
//
// Memory: a body's list can hold up to twice the body count, and reserving
// that much for every body makes the buffer grow with the square of the body
// count (hundreds of megabytes at 3,000 bodies). Instead every body is given
// `stride` entries, a task packs the lists of its bodies into its region, and
// a task whose lists do not fit only counts what it needed. The search then
// widens the stride to fit and runs once more. The buffer so grows with the
// candidates actually found, and keeps its size from step to step.
#pragma once

#include "physics/candidate-pairs.hpp"
#include "physics/quadtree.hpp"
#include "physics/sorted-box-block.hpp"

#include <cstddef>
#include <span>
#include <vector>

namespace zvz {

// One body's list: buffer entries `begin` to `end` - 1, of which those from
// `overflowBegin` on were found among the tree's overflow entries.
struct CandidateList {
    size_t begin = 0;
    size_t overflowBegin = 0;
    size_t end = 0;
};

// The bodies `firstBody` to `firstBody` + `bodyCount` - 1 of one task.
struct CandidateTask {
    size_t firstBody = 0;
    size_t bodyCount = 0;

    friend bool operator==(const CandidateTask&, const CandidateTask&) = default;
};

inline constexpr size_t minimumBodiesForPool = 30;
inline constexpr size_t bodiesPerTask = 15;
inline constexpr size_t maximumTasks = 20;

// The tasks for `bodies` bodies: none below 30 (the calling thread searches
// alone); otherwise k = min(bodies / 15, 20) tasks of bodies / k bodies each,
// the last one taking the rest.
std::vector<CandidateTask> planCandidateTasks(size_t bodies);
// The same plan written into `tasks`, whose earlier contents it replaces.
void planCandidateTasks(size_t bodies, std::vector<CandidateTask>& tasks);

class CandidateSearch {
  public:
    // Who searches: the pool from 30 bodies on, or always the calling thread
    // (for comparing the two).
    enum class Threading { pool, callingThread };
    Threading threading = Threading::pool;

    // Fills the list of every item of `tree`, which must not change
    // meanwhile, by walking the tree.
    void run(const Quadtree& tree);
    // The same lists, found among the partners `pairs` gives each item:
    // `pairs` must hold every pair of items whose current boxes, or whose
    // overflow entries' boxes, can overlap.
    void run(const Quadtree& tree, const CandidatePairs& pairs);

    const CandidateList& list(size_t item) const { return lists_[item]; }
    std::span<const Candidate> candidates(const CandidateList& list) const {
        return std::span<const Candidate>(buffer_).subspan(list.begin, list.end - list.begin);
    }
    size_t listCount() const { return lists_.size(); }

    // Entries reserved per body, and the buffer's length in entries.
    size_t stride() const { return stride_; }
    size_t bufferLength() const { return buffer_.size(); }

  private:
    // One candidate of a body found among its partners, with where the tree
    // walk would have met it: `section` 0 in the body's node or an ancestor
    // (`rank` steps up, then `slot`), 1 below the body's node (in node
    // `rank`, at `slot`), 2 in the overflow list (at `rank`).
    struct Found {
        uint32_t section;
        uint32_t rank;
        uint32_t slot;
        Candidate candidate;
    };

    // A partner of a body that the tree walk from the body's node meets
    // through the node listing it: an ancestor of that node or the node
    // itself, or a descendant (then only when every node on the way down
    // overlaps the body's box).
    struct Meeting {
        uint32_t other;
        Entity entity;
        uint32_t node; // the node listing `other`
        uint32_t slot;
    };
    // A body with partners of larger item indices, the node that held it when its meetings were
    // worked out, and its meetings: `first` to `below` - 1 in the walk's
    // order, `below` to `end` - 1 below the node, in partner order.
    struct PairedItem {
        uint32_t item;
        uint32_t anchor;
        uint32_t first;
        uint32_t below;
        uint32_t end;
    };

    void runTasks(const Quadtree& tree);
    // Works out the meetings of every body with partners, once for each
    // pair of builds of the tree and the pairs, and empties every list.
    void planMeetings(const Quadtree& tree);
    // Lists, by body, the overflow entries its partners have, again only
    // when the tree, the pairs or the overflow list have changed.
    void indexOverflowMeetings(const Quadtree& tree);
    // The list of one body still held by the node its meetings were worked
    // out for, from those meetings and the overflow entries `overflowMeetings`
    // (in the form `overflowMeetings_` keeps them).
    [[gnu::always_inline]] inline void collectFromMeetings(const Quadtree& tree, const PairedItem& paired,
                                                           std::span<const uint64_t> overflowMeetings,
                                                           CandidateList& list, CandidateWriter& out,
                                                           size_t base, std::vector<Found>& found) const;
    // The list of one body the general way, partner by partner.
    void collectFromPartners(const Quadtree& tree, uint32_t item, CandidateList& list, CandidateWriter& out,
                             size_t base, std::vector<Found>& found) const;
    // Appends the contacts of `box` with the overflow entries `overflowMeetings` names.
    static void meetOverflowEntries(const Quadtree& tree, const Bounds& box,
                                    std::span<const uint64_t> overflowMeetings, CandidateWriter& out);
    static void sortFound(const Quadtree& tree, const Bounds& box, std::vector<Found>& found);
    // Indexes the items of crowded nodes and the overflow entries, which
    // every body below them tests.
    void indexSharedBoxes(const Quadtree& tree);
    // True when every task's lists fitted its region.
    bool searchOnce(const Quadtree& tree);
    void widenStride(size_t bodies);
    // The lists of the bodies `task` names, packed into `out` from its start;
    // `base` is the buffer index of the region's first entry.
    void collect(const Quadtree& tree, const CandidateTask& task, std::span<CandidateList> lists,
                 CandidateWriter& out, size_t base) const;
    void collectFromPairs(const Quadtree& tree, const CandidateTask& task, std::span<CandidateList> lists,
                          CandidateWriter& out, size_t base, std::vector<Found>& found) const;
    // Meets `found` in the order the tree walk from a body with box centre
    // `centre` would.
    static bool metBefore(const Quadtree& tree, Vector2 centre, const Found& a, const Found& b);
    // What `Quadtree::queryNode` and `Quadtree::queryOverflow` find, in the
    // same order, through the indexes where there are some.
    void queryNode(const Quadtree& tree, uint32_t after, const Bounds& box, uint32_t node,
                   CandidateWriter& out) const;
    void queryOverflow(const Quadtree& tree, const Bounds& box, CandidateWriter& out) const;

    // Nodes holding at least this many items get an index.
    static constexpr uint32_t crowdedNode = 12;
    static constexpr uint32_t noBlock = UINT32_MAX;
    std::vector<uint32_t> nodeBlock_; // per node, its block in `nodeBlocks_` or `noBlock`
    std::vector<SortedBoxBlock> nodeBlocks_;
    std::vector<SortedBoxBlock> overflowBlocks_; // overflow entries 64 x b to 64 x b + 63 in block b
    std::vector<Candidate> buffer_;
    std::vector<CandidateList> lists_;
    std::vector<size_t> written_; // per task: the entries its lists needed
    std::vector<CandidateTask> tasks_;
    const CandidatePairs* pairs_ = nullptr; // while a search from pairs runs
    std::vector<uint32_t> overflowOf_;      // per item, its overflow entry or `noNode`
    // What `planMeetings` worked out, and for which builds.
    uint64_t plannedTree_ = 0;
    uint64_t plannedPairs_ = 0;
    std::vector<PairedItem> paired_; // by item
    std::vector<Meeting> meetings_;
    std::vector<Meeting> scratchBelow_;
    // (item << 32) | entry for every overflow entry a partner of the item
    // has, by item and then entry, and the overflow length it was made for.
    std::vector<uint64_t> overflowMeetings_;
    size_t indexedOverflow_ = SIZE_MAX;
    std::vector<std::vector<Found>> found_; // per task
    size_t stride_ = 8;
};

} // namespace zvz
