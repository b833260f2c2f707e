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

    void runTasks(const Quadtree& tree);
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
    std::vector<std::vector<Found>> found_; // per task
    size_t stride_ = 8;
};

} // namespace zvz
