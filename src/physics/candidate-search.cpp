#include "physics/candidate-search.hpp"

#include "platform/panic.hpp"

#include <algorithm>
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

void collectCandidates(const Quadtree& tree, const CandidateTask& task, std::span<CandidateList> lists,
                       CandidateWriter& out, size_t base) {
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
                    tree.queryNode(item, box, node, out);
                }
                tree.queryDescendants(item, box, held, out);
            } else if (overlapsStrictly(box, tree.nodes[0].rect)) {
                tree.queryNode(item, box, 0, out);
                tree.queryDescendants(item, box, 0, out);
            }
            list.overflowBegin = base + out.written;
            tree.queryOverflow(box, out);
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
        collectCandidates(
            tree, task, std::span<CandidateList>(lists_).subspan(task.firstBody, task.bodyCount), out, base);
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
