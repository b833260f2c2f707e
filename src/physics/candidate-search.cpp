#include "physics/candidate-search.hpp"

#include "platform/panic.hpp"

#include <algorithm>
#include <bit>
#include <exception>
#include <fmt/format.h>
#include <tbb/task_group.h>

namespace zvz {

std::vector<CandidateTask> planCandidateTasks(size_t bodies) {
    std::vector<CandidateTask> tasks;
    if (bodies < minimumBodiesForPool) {
        return tasks;
    }
    const size_t count = std::min(bodies / bodiesPerTask, maximumTasks);
    const size_t per = bodies / count;
    for (size_t i = 0; i < count; ++i) {
        const size_t start = per * i;
        tasks.push_back({start, i + 1 == count ? bodies - start : per});
    }
    return tasks;
}

void CandidateSearch::indexSharedBoxes(const Quadtree& tree) {
    overflowBlocks_.resize((tree.overflow.size() + SortedBoxBlock::capacity - 1) / SortedBoxBlock::capacity);
    for (size_t b = 0; b < overflowBlocks_.size(); ++b) {
        const size_t first = b * SortedBoxBlock::capacity;
        overflowBlocks_[b].build(
            std::min(SortedBoxBlock::capacity, tree.overflow.size() - first),
            [&](size_t slot) -> const Bounds& { return tree.overflow[first + slot].box; });
    }
    nodeBlock_.assign(tree.nodesUsed(), noBlock);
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

void CandidateSearch::run(const Quadtree& tree) {
    const size_t bodies = tree.ids.size();
    lists_.resize(bodies);
    std::vector<CandidateTask> tasks;
    if (threading == Threading::pool) {
        tasks = planCandidateTasks(bodies);
    }
    if (tasks.empty()) {
        tasks.push_back({0, bodies});
    }
    written_.resize(tasks.size());
    indexSharedBoxes(tree);
    // The second pass always fits: widening gives every task room for what it counted.
    while (!searchOnce(tree, tasks)) {
        widenStride(tasks, bodies);
    }
}

bool CandidateSearch::searchOnce(const Quadtree& tree, std::span<const CandidateTask> tasks) {
    buffer_.resize(tree.ids.size() * stride_);
    const auto search = [this, &tree](size_t t, const CandidateTask& task) {
        const size_t base = task.firstBody * stride_;
        CandidateWriter out{std::span<Candidate>(buffer_).subspan(base, task.bodyCount * stride_)};
        collect(tree, task, std::span<CandidateList>(lists_).subspan(task.firstBody, task.bodyCount), out,
                base);
        written_[t] = out.written;
    };

    if (tasks.size() == 1) {
        search(0, tasks[0]);
    } else {
        tbb::task_group group;
        for (size_t t = 0; t < tasks.size(); ++t) {
            group.run([&search, t, task = tasks[t]] { search(t, task); });
        }
        try {
            if (group.wait() != tbb::task_group_status::complete) {
                panic("the candidate search was cancelled");
            }
        } catch (const std::exception& failure) {
            panic(fmt::format("the candidate search failed: {}", failure.what()));
        }
    }

    for (size_t t = 0; t < tasks.size(); ++t) {
        if (written_[t] > tasks[t].bodyCount * stride_) {
            return false;
        }
    }
    return true;
}

void CandidateSearch::widenStride(std::span<const CandidateTask> tasks, size_t bodies) {
    size_t needed = 0;
    for (size_t t = 0; t < tasks.size(); ++t) {
        needed = std::max(needed, (written_[t] + tasks[t].bodyCount - 1) / tasks[t].bodyCount);
    }
    // Twice the need leaves room for the next steps; no list is ever longer
    // than twice the body count, so more than that is never needed.
    stride_ = std::max(stride_, std::min(2 * needed, 2 * bodies));
}

} // namespace zvz
