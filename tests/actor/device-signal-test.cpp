/*
 * Exercises device signals. A send writes a kind, a time and a stamp into the receiver's
 * DeviceComponent, and Activation::take reports it only in the step after the send, with the
 * FrameCounter context serving as the step clock. SignalWorld supplies a registry that already
 * holds that counter, a factory for devices that can carry an EntityId, and a way to build the
 * context a state machine would see. The tests cover press, on and off, overwrites within one
 * step, routing by id, the lens beam's presses, and the fatal cases.
 */
#include "actor/device-signal.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/frame-counter.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace zvz {
namespace {

// Dereferences the parse result without a check, so it must only be given well-formed text.
Uuid uuidOf(const char* text) {
    return *Uuid::parse(text);
}

struct SignalWorld {
    Registry registry;

    // The counter must be present as a context, because step() and the signal code read it.
    SignalWorld() { registry.setContext(FrameCounter{}); }

    Entity device(std::optional<Uuid> id = std::nullopt) {
        const Entity entity = registry.createWithComponent(DeviceComponent{});
        if (id) {
            registry.add(entity, EntityId{*id});
        }
        return entity;
    }
    // The time defaults to 1.0. Tests that pass another value can then tell the send's time apart
    // from the receiver's.
    StateMachineContext at(Entity entity, double time = 1.0) { return {&registry, time, entity}; }
    // Returns a reference, so ++world.step() advances the registry's own counter.
    uint64_t& step() { return registry.context<FrameCounter>().value; }
};

// The send happens in step 3 and is seen only in step 4, whichever side runs first. The activation
// carries the send's time, 0.5, rather than the receiver's 1.0, and stamp 4, the step in which it
// becomes visible.
TEST(DeviceSignal, AnEdgeIsSeenOnlyInTheStepAfterTheSendWhicheverRunsFirst) {
    for (const bool senderFirst : {true, false}) {
        SCOPED_TRACE(senderFirst ? "sender first" : "receiver first");
        SignalWorld world;
        const Entity receiver = world.device();
        std::vector<uint64_t> seenInStep;
        const auto send = [&] {
            if (world.step() == 3) {
                sendSignal(world.registry.get<DeviceComponent>(receiver), world.at(receiver, 0.5),
                           SignalKind::on);
            }
        };
        const auto receive = [&] {
            if (const std::optional<Activation> activation = Activation::take(world.at(receiver))) {
                seenInStep.push_back(world.step());
                EXPECT_EQ(activation->time, 0.5);
                EXPECT_EQ(activation->stamp, 4u);
            }
        };
        for (int step = 0; step < 8; ++step) {
            if (senderFirst) {
                send();
                receive();
            } else {
                receive();
                send();
            }
            ++world.step();
        }
        // Seen in exactly one step, even though the on level stays for every later step.
        EXPECT_EQ(seenInStep, std::vector<uint64_t>{4});
        // The level stays.
        EXPECT_EQ(world.registry.get<DeviceComponent>(receiver).kind, SignalKind::on);
    }
}

// In the step after the sends, a press is reported by the first take only, while an on is reported
// by every take. In the following step neither reports anything; the press has become an off and
// the on level remains.
TEST(DeviceSignal, APressIsTakenOnceAndBecomesOffButAnOnIsSeenByEveryTake) {
    SignalWorld world;
    const Entity pressed = world.device();
    const Entity switchedOn = world.device();
    pressOwnDevice(world.at(pressed));
    sendSignal(world.registry.get<DeviceComponent>(switchedOn), world.at(switchedOn), SignalKind::on);
    ++world.step();

    EXPECT_TRUE(Activation::take(world.at(pressed)).has_value());
    EXPECT_FALSE(Activation::take(world.at(pressed)).has_value());
    EXPECT_TRUE(Activation::take(world.at(switchedOn)).has_value());
    EXPECT_TRUE(Activation::take(world.at(switchedOn)).has_value());
    EXPECT_EQ(peekOwnSignal(world.at(switchedOn))->kind, SignalKind::on);

    ++world.step();
    EXPECT_FALSE(Activation::take(world.at(pressed)).has_value());
    // The consumed press came back as an off edge, which takes ignore.
    EXPECT_EQ(peekOwnSignal(world.at(pressed))->kind, SignalKind::off);
    EXPECT_EQ(world.registry.get<DeviceComponent>(pressed).kind, SignalKind::off);
    EXPECT_FALSE(Activation::take(world.at(switchedOn)).has_value());
    EXPECT_EQ(world.registry.get<DeviceComponent>(switchedOn).kind, SignalKind::on);
}

// The off sent last in the step replaces the on, and an off is never reported as an activation.
TEST(DeviceSignal, ALaterSendInTheSameStepOverwritesTheEarlier) {
    SignalWorld world;
    const Entity device = world.device();
    sendSignal(world.registry.get<DeviceComponent>(device), world.at(device), SignalKind::on);
    sendSignal(world.registry.get<DeviceComponent>(device), world.at(device), SignalKind::off);
    ++world.step();
    EXPECT_FALSE(Activation::take(world.at(device)).has_value());
}

// The search stops at the first entity that carries the id. That entity has no device here, so
// nothing is sent to the later device with the same id. An unknown id sends nothing, the sender is
// never signalled, and the recorded time is the sender's context time.
TEST(DeviceSignal, SignallingByIdStopsAtTheFirstEntityWithThatId) {
    SignalWorld world;
    const Uuid shared = uuidOf("11111111-2222-4333-8444-555555555555");
    const Uuid other = uuidOf("aaaaaaaa-2222-4333-8444-555555555555");
    // The first carrier of the id has no device: nothing is sent, not even
    // to the device further on that carries the same id.
    const Entity plain = world.registry.createWithComponent(EntityId{shared});
    const Entity laterTwin = world.device(shared);
    const Entity target = world.device(other);
    const Entity sender = world.device();

    signalDeviceByUuid(world.at(sender, 2.0), shared);
    signalDeviceByUuid(world.at(sender, 2.0), other);
    signalDeviceByUuid(world.at(sender, 2.0), uuidOf("bbbbbbbb-2222-4333-8444-555555555555"));
    ++world.step();
    EXPECT_FALSE(peekOwnSignal(world.at(laterTwin)).has_value());
    ASSERT_TRUE(peekOwnSignal(world.at(target)).has_value());
    EXPECT_EQ(peekOwnSignal(world.at(target))->time, 2.0);
    EXPECT_FALSE(peekOwnSignal(world.at(sender)).has_value());
    // Keeps the otherwise unused entity alive in the test without a compiler warning.
    static_cast<void>(plain);

    signalDeviceOffByUuid(world.at(sender, 3.0), other);
    ++world.step();
    EXPECT_EQ(peekOwnSignal(world.at(target))->kind, SignalKind::off);
}

// The hit test is asked only about devices marked as lens-activated, in the order they were
// created. Only those whose level is off get pressed, stamped with the pass's time, so a device
// already on stays on and a device that is not a lens device stays off.
TEST(DeviceSignal, TheLensPressesOnlyLensDevicesTheBeamHitsWhileTheirLevelIsOff) {
    SignalWorld world;
    const Entity lens = world.device();
    const Entity lensAlreadyOn = world.device();
    const Entity notLens = world.device();
    world.registry.get<DeviceComponent>(lens).isLensActivated = true;
    world.registry.get<DeviceComponent>(lensAlreadyOn).isLensActivated = true;
    world.registry.get<DeviceComponent>(lensAlreadyOn).kind = SignalKind::on;
    std::vector<Entity> asked;
    const auto everythingIsHit = [&](Registry&, Entity entity) {
        asked.push_back(entity);
        return true;
    };
    pressDevicesInLensBeam(world.registry, 4.0, everythingIsHit);
    EXPECT_EQ(asked, (std::vector<Entity>{lens, lensAlreadyOn}));
    EXPECT_EQ(world.registry.get<DeviceComponent>(lens).kind, SignalKind::press);
    EXPECT_EQ(world.registry.get<DeviceComponent>(lens).time, 4.0);
    EXPECT_EQ(world.registry.get<DeviceComponent>(lensAlreadyOn).kind, SignalKind::on);
    EXPECT_EQ(world.registry.get<DeviceComponent>(notLens).kind, SignalKind::off);

    // Not pressed again until the press has been consumed.
    pressDevicesInLensBeam(world.registry, 4.01, everythingIsHit);
    EXPECT_EQ(world.registry.get<DeviceComponent>(lens).time, 4.0);
    ++world.step();
    ASSERT_TRUE(Activation::take(world.at(lens)).has_value());
    pressDevicesInLensBeam(world.registry, 4.02, everythingIsHit);
    EXPECT_EQ(world.registry.get<DeviceComponent>(lens).kind, SignalKind::press);
}

// Reading one's own signal without a DeviceComponent panics. So does a kind outside the enum's
// values, once the stamp matches the current step and the take reaches the switch on the kind.
TEST(DeviceSignalDeathTest, OwnReadingsNeedADeviceAndAKindOutsideItsValuesIsFatal) {
    SignalWorld world;
    const Entity bare = world.registry.create();
    EXPECT_EXIT(pressOwnDevice(world.at(bare)), testing::ExitedWithCode(3), "reached unreachable code");
    EXPECT_EXIT(Activation::take(world.at(bare)), testing::ExitedWithCode(3), "reached unreachable code");
    const Entity corrupt = world.device();
    DeviceComponent& device = world.registry.get<DeviceComponent>(corrupt);
    device.stamp = world.step();
    device.kind = static_cast<SignalKind>(3);
    EXPECT_EXIT(Activation::take(world.at(corrupt)), testing::ExitedWithCode(3), "switch on corrupt value");
}

} // namespace
} // namespace zvz
