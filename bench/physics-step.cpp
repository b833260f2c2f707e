// One physics step of 0.01 seconds over boxes of 16 x 16 pixels on a floor of
// solid tiles in a square level: a quarter of them resting on the floor in
// stacks of four (one tile contact and three body contacts per stack in every
// substep), the rest falling, seeded at random over the sky above them.
// Every iteration starts from the same positions and velocities. "serial"
// searches candidates on the calling thread only; "pooled" spreads the search
// over oneTBB's pool from 30 bodies on. Reported: microseconds per step (wall
// clock), contacts per step, the bodies in the tree's overflow list, and the
// resident memory of the process with the world built (MB; it includes what
// earlier runs freed but the allocator kept).
#include "physics/on-collision.hpp"
#include "support/physics-bodies.hpp"
#include "support/resident-memory.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace zvz {
namespace {

constexpr float stackPitch = 24.0f;
constexpr size_t stackHeight = 4;

struct ContactCount {
    static constexpr std::string_view typeName = "bench.ContactCount";
    size_t contacts = 0;
};

// Each contact once: from its body A's side.
void countContact(Registry& registry, Entity self, std::optional<Entity>, const Contact& contact, uint64_t,
                  double) {
    if (self == contact.bodyA) {
        ++registry.context<ContactCount>().contacts;
    }
}

struct BoxField : test::PhysicsScene {
    std::vector<LaneBlock> saved;
    size_t stepContacts = 0;

    static size_t stacksFor(size_t bodies) { return std::max<size_t>(1, bodies / (4 * stackHeight)); }

    static Vector2 levelSizeFor(size_t bodies) {
        const float side = std::max(512.0f, static_cast<float>(stacksFor(bodies)) * stackPitch + 64.0f);
        const float rounded = std::ceil(side / 32.0f) * 32.0f;
        return {rounded, rounded};
    }

    explicit BoxField(size_t bodies, CandidateSearch::Threading threading)
        : PhysicsScene(levelSizeFor(bodies)) {
        index->candidateSearch.threading = threading;
        const Bounds level = world->levelBounds;
        const float floorTop = level.max.y - 2 * pixelsPerTile;
        test::addFloor(registry, floorTop);
        size_t placed = 0;
        for (size_t s = 0; s < stacksFor(bodies); ++s) {
            const float x = level.min.x + 32 + stackPitch * static_cast<float>(s);
            for (size_t k = 0; k < stackHeight && placed < bodies; ++k, ++placed) {
                add({x, floorTop - 8 - 16 * static_cast<float>(k)}, k % 2 == 0 ? "ground" : "items");
            }
        }
        std::mt19937 random(static_cast<uint32_t>(bodies));
        std::uniform_real_distribution<float> x(level.min.x + 8, level.max.x - 8);
        std::uniform_real_distribution<float> y(level.min.y + 8, floorTop - 16 * stackHeight - 16);
        for (; placed < bodies; ++placed) {
            *registry.get<RigidBody>(add({x(random), y(random)}, "items")).velocityY = 120;
        }
        step(); // builds the tree and sets OnGround as every later step will
        save();
        countContactsOfOneStep();
    }

    Entity add(Vector2 at, const char* group) {
        const Entity box = registry.create();
        world->collisionGroups.add(box, group);
        world->addBody(box, at, 1.0f, test::boxDefinition({16, 16}));
        return box;
    }

    // Positions, velocities and rotations of every slot.
    void save() {
        saved.clear();
        for (const Lane lane : {Lane::positionX, Lane::positionY, Lane::velocityX, Lane::velocityY}) {
            const LaneList& list = world->lanes[lane];
            saved.insert(saved.end(), list.blocks(), list.blocks() + list.length());
        }
    }

    void restore() {
        const LaneBlock* from = saved.data();
        for (const Lane lane : {Lane::positionX, Lane::positionY, Lane::velocityX, Lane::velocityY}) {
            LaneList& list = world->lanes[lane];
            std::memcpy(static_cast<void*>(list.blocks()), from, list.length() * sizeof(LaneBlock));
            from += list.length();
        }
    }

    void countContactsOfOneStep() {
        registry.setContext(ContactCount{});
        const std::vector<Entity> boxes(registry.storageFor<RigidBody>().set().dense().begin(),
                                        registry.storageFor<RigidBody>().set().dense().end());
        for (const Entity box : boxes) {
            registry.add(box, OnCollision{&countContact, 0});
        }
        step();
        restore();
        stepContacts = registry.context<ContactCount>().contacts;
        for (const Entity box : boxes) {
            registry.remove<OnCollision>(box);
        }
    }
};

void physicsStep(benchmark::State& state, CandidateSearch::Threading threading) {
    BoxField field(static_cast<size_t>(state.range(0)), threading);
    for (auto _ : state) {
        state.PauseTiming();
        field.restore();
        state.ResumeTiming();
        field.step();
    }
    state.counters["contacts"] = static_cast<double>(field.stepContacts);
    state.counters["overflow"] = static_cast<double>(field.index->tree.overflow.size());
    state.counters["rss_MB"] = static_cast<double>(test::residentKilobytes()) / 1024.0;
}

void serial(benchmark::State& state) {
    physicsStep(state, CandidateSearch::Threading::callingThread);
}

void pooled(benchmark::State& state) {
    physicsStep(state, CandidateSearch::Threading::pool);
}

BENCHMARK(serial)->Arg(50)->Arg(200)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(pooled)->Arg(50)->Arg(200)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
} // namespace zvz

BENCHMARK_MAIN();
