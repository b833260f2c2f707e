/*
 * Makes the view follow a target body: the player, or the steered body or ladder while the player
 * is in its control or climb state. Each frame it picks the highest-priority active camera area
 * that strictly holds the target's position. With no such area it keeps the last settings, or uses
 * the whole level's bounds. It aims at the body's centre plus the look-stick offset, clamped to
 * the locked edges, and glides with an eased blend over one second on axes whose locks changed. It
 * then chases that aim at a speed that grows with distance. All of this state lives in
 * `game.camera`, which `snap` resets, `snapOnSceneEntry` clears first, and the landing hook
 * updates.
 */
#include "view/camera.hpp"

#include "physics/physics-world.hpp"
#include "physics/rigid-body.hpp"
#include "player/interaction.hpp"
#include "player/player-component.hpp"
#include "player/player-states.hpp"
#include "view/screen.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace zvz::Camera {

namespace {

// A fully tilted stick moves the view this many world units.
constexpr float lookDistance = 80.0f;
// Applies to the stick's length, not to each axis.
constexpr float lookDeadZone = 0.2f;
// In seconds on the frame clock; the blend below relies on it being 1 so that t stays within [0,
// 1).
constexpr double glideLength = 1.0;
// The anchor puts the body's bottom this far below the screen's centre.
constexpr float anchorBelowCentre = 48.0f;
// Within this distance the view jumps onto its aim and the chase ramp resets.
constexpr float restThreshold = 5.0f;
constexpr float chaseThreshold = 0.1f;
// Below this ramp a chase still takes any target within `restThreshold`.
constexpr float rampForFineThreshold = 0.05f;
// Chasing for 0.1 s raises the ramp from 0 to 0.05, after which only `chaseThreshold` ends the
// chase.
constexpr float rampPerSecond = 0.5f;
// At a distance of 8 the speed is (2 + 8) * 8 = 80 units per second, and it never drops below 10.
constexpr float chaseSpeedFactor = 8.0f;
constexpr float minimumChaseSpeed = 10.0f;

const RigidBody& targetBody(Game& game) {
    return game.registry.get<RigidBody>(target(game));
}

// Half the screen in world units; with centreX 320 and zoom 2, x is 160.
Vector2 halfView(Game& game) {
    const Screen& screen = game.registry.context<Screen>();
    const float zoom = game.registry.context<Camera2D>().zoom;
    return {screen.centreX / zoom, screen.centreY / zoom};
}

// An axis whose range is empty keeps only its middle.
void collapseEmptyRange(float& min, float& max) {
    if (max < min) {
        min = max = min + (max - min) * 0.5f;
    }
}

// A point on an edge is outside, so two areas sharing an edge never both hold it.
bool holdsStrictly(const CameraSettings& area, Vector2 p) {
    return area.min.x < p.x && p.x < area.max.x && area.min.y < p.y && p.y < area.max.y;
}

// Equal when identical or apart by at most one float epsilon of the larger.
bool nearlyEqual(float a, float b) {
    if (a == b) {
        return true;
    }
    if (std::isnan(a) || std::isnan(b)) {
        return false;
    }
    // For a = 1 and b = 1 + 1e-8 the gap lies under 1 * epsilon, so they count as equal.
    return std::fabs(a - b) <= std::max(std::fabs(a), std::fabs(b)) * std::numeric_limits<float>::epsilon();
}

// Any field that changes, priority or active flag included, starts a glide in `update`.
bool differ(const CameraSettings& a, const CameraSettings& b) {
    // A zoom factor that is not a number never equals anything, itself included.
    return a.min.x != b.min.x || a.min.y != b.min.y || a.max.x != b.max.x || a.max.y != b.max.y ||
           a.lockedRight != b.lockedRight || a.lockedTop != b.lockedTop || a.lockedLeft != b.lockedLeft ||
           a.lockedBottom != b.lockedBottom || a.priority != b.priority || a.zoomFactor != b.zoomFactor ||
           a.active != b.active || a.set != b.set;
}

Vector2 readLookStick() {
    return {GetGamepadAxisMovement(0, GAMEPAD_AXIS_RIGHT_X), GetGamepadAxisMovement(0, GAMEPAD_AXIS_RIGHT_Y)};
}

// An area's factor scales the default zoom, so a factor of 1 gives the default.
void writeCamera(Game& game, Vector2 target, float zoomFactor) {
    Camera2D& camera = game.registry.context<Camera2D>();
    camera.target = target;
    camera.zoom = zoomFactor * defaultCameraZoom;
}

// Moves `value` towards `goal` by at most `limit`, never past it.
float approach(float value, float goal, float limit) {
    const float gap = goal - value;
    // From 0 towards 3 with a limit of 5 gives 3; towards -10 with a limit of 2 gives -2.
    return value + std::copysign(std::min(std::fabs(gap), limit), gap);
}

} // namespace

Entity target(Game& game) {
    Registry& registry = game.registry;
    if (!registry.has<PlayerStateData>(game.player)) {
        return game.player;
    }
    // The links outlive what they name (giving the wheel back or leaving
    // the ladder keeps them in place), so the player's state says whether
    // one still holds; an entity that is gone or has no body leaves the view
    // on the player.
    const auto hasBody = [&](Entity entity) { return registry.valid(entity) && registry.has<RigidBody>(entity); };
    const StateMachineContext player{&registry, 0.0, game.player};
    const PlayerStateData& data = registry.get<PlayerStateData>(game.player);
    if (data.steering && hasBody(data.steering->controlled) && Player::isInState(player, Player::controlState)) {
        return data.steering->controlled;
    }
    if (data.ladder && hasBody(*data.ladder) && Player::isInState(player, Player::climbState)) {
        return *data.ladder;
    }
    return game.player;
}

// Linear past the dead zone: (0.1, 0.1) has length 0.14 and gives no offset, while (1, 0) gives
// (80, 0).
Vector2 lookAhead(Vector2 stick) {
    if (std::hypot(stick.x, stick.y) >= lookDeadZone) {
        return {lookDistance * stick.x, lookDistance * stick.y};
    }
    return {0.0f, 0.0f};
}

// Only locked sides clamp, and a locked left bound is applied after a locked right one.
Vector2 desiredPosition(const CameraSettings& settings, const Bounds& body, Vector2 look) {
    const Vector2 centre = centreOf(body);
    Vector2 c{centre.x + look.x, centre.y + look.y};
    // fmin and fmax ignore a bound that is not a number.
    if (settings.lockedRight) {
        c.x = std::fmin(c.x, settings.max.x);
    }
    if (settings.lockedLeft) {
        c.x = std::fmax(c.x, settings.min.x);
    }
    if (settings.lockedBottom) {
        c.y = std::fmin(c.y, settings.max.y);
    }
    if (settings.lockedTop) {
        c.y = std::fmax(c.y, settings.min.y);
    }
    return c;
}

// The range is built around zero from half the level's size, whatever `level.min` is. A level 1000
// wide with a half view of 160 allows x in [-340, 340]. One 200 wide gives min 60 and max -60,
// which collapses to 0.
CameraSettings levelSettings(Game& game) {
    const Vector2 half = halfView(game);
    const Bounds& level = game.registry.context<PhysicsWorld>().levelBounds;
    const Vector2 halfLevel{(level.max.x - level.min.x) * 0.5f, (level.max.y - level.min.y) * 0.5f};
    CameraSettings settings{.min = {-halfLevel.x + half.x, -halfLevel.y + half.y},
                            .max = {halfLevel.x - half.x, halfLevel.y - half.y},
                            .set = true,
                            .priority = 0,
                            .zoomFactor = 1.0f,
                            .lockedRight = true,
                            .lockedTop = true,
                            .lockedLeft = true,
                            .lockedBottom = true,
                            .active = true};
    collapseEmptyRange(settings.min.x, settings.max.x);
    collapseEmptyRange(settings.min.y, settings.max.y);
    return settings;
}

// A later area replaces the winner only on a strictly greater priority.
CameraSettings currentSettings(Game& game) {
    const Vector2 p = targetBody(game).position();
    TypedStorage<CameraSettings>& areas = game.registry.storageFor<CameraSettings>();
    const CameraSettings* winner = nullptr;
    for (const Entity entity : areas.set().dense()) {
        const CameraSettings& area = areas.valueOf(entity);
        // Ties go to the first in storage order.
        if (area.active && holdsStrictly(area, p) && (!winner || area.priority > winner->priority)) {
            winner = &area;
        }
    }
    if (!winner) {
        // Keeping the last settings avoids a glide when the target steps into a gap between areas.
        return game.camera.settingsValid ? game.camera.currentSettings : levelSettings(game);
    }

    constexpr float infinity = std::numeric_limits<float>::infinity();
    const Vector2 half = halfView(game);
    CameraSettings derived = *winner;
    // Edges move inward by half the view so the view's edge, not its centre, stops at the area's
    // edge. An x range of [0, 1000] with a half view of 160 keeps the centre within [160, 840].
    // Unlocked sides become infinite.
    derived.min = {(winner->lockedLeft ? winner->min.x : -infinity) + half.x,
                   (winner->lockedTop ? winner->min.y : -infinity) + half.y};
    derived.max = {(winner->lockedRight ? winner->max.x : infinity) - half.x,
                   (winner->lockedBottom ? winner->max.y : infinity) - half.y};
    derived.set = true;
    collapseEmptyRange(derived.min.x, derived.max.x);
    collapseEmptyRange(derived.min.y, derived.max.y);
    return derived;
}

// With centreY 180, the anchor is the body's bottom minus 132.
float anchorY(Game& game) {
    return targetBody(game).aabbMax.y - (game.registry.context<Screen>().centreY - anchorBelowCentre);
}

// Jumps straight to the aim and drops any glide and chase ramp.
void snap(Game& game) {
    const CameraSettings settings = currentSettings(game);
    CameraState& state = game.camera;
    state.target = desiredPosition(settings, targetBody(game).bounds(), lookAhead(readLookStick()));
    state.currentSettings = settings;
    state.settingsValid = true;
    state.blendFrom = {};
    state.blendFromValid = false;
    state.blendEnd = 0.0;
    state.followRamp = 0.0f;
    writeCamera(game, state.target, settings.zoomFactor);
}

void snapOnSceneEntry(Game& game) {
    CameraState& state = game.camera;
    state.blendFrom = {};
    state.blendFromValid = false;
    state.blendEnd = 0.0;
    // With the settings cleared, `currentSettings` falls back to this level's bounds instead of
    // the last scene's area.
    state.currentSettings = {};
    state.settingsValid = false;
    state.anchorY = anchorY(game);
    // A zoomed area of the scene left behind must not size the new level's
    // bounds: they would let the view pass the level's edges until the player
    // entered an area of the new scene.
    game.registry.context<Camera2D>().zoom = defaultCameraZoom;
    snap(game);
}

void update(Game& game, float dt) {
    CameraState& state = game.camera;
    const CameraSettings next = currentSettings(game);
    const Bounds body = targetBody(game).bounds();
    const Vector2 look = lookAhead(readLookStick());

    // The old aim is computed only to decide which axes glide; the glide itself starts from where
    // the view is now.
    if (!state.settingsValid || differ(state.currentSettings, next)) {
        const CameraSettings old = state.settingsValid ? state.currentSettings : levelSettings(game);
        const Vector2 from = desiredPosition(old, body, look);
        const Vector2 to = desiredPosition(next, body, look);
        state.blendFrom = state.target;
        state.blendFromValid = true;
        // An axis glides only when its locks changed and the aim on it actually moves.
        state.blendX = (old.lockedLeft != next.lockedLeft || old.lockedRight != next.lockedRight) &&
                       !nearlyEqual(from.x, to.x);
        state.blendY = (old.lockedTop != next.lockedTop || old.lockedBottom != next.lockedBottom) &&
                       !nearlyEqual(from.y, to.y);
        state.blendAxesSet = true;
        state.blendEnd = game.frameStartTime + glideLength;
    }

    Vector2 d = desiredPosition(next, body, look);

    // The glide runs on the frame clock, so it keeps its length whatever the
    // frame rate, and ends during a pause that interrupts it.
    if (game.frameStartTime < state.blendEnd && state.blendFromValid && state.blendAxesSet &&
        (state.blendX || state.blendY)) {
        // This is the time elapsed since the glide began. The ease gives s = 0.5 at t = 0.5 and
        // about 0.146 at t = 0.25.
        const auto t = static_cast<float>(std::min(game.frameStartTime - state.blendEnd + glideLength, 1.0));
        const float s = (1.0f - std::cos(std::numbers::pi_v<float> * t)) / 2.0f;
        if (state.blendX) {
            d.x = state.blendFrom.x + s * (d.x - state.blendFrom.x);
        }
        if (state.blendY) {
            d.y = state.blendFrom.y + s * (d.y - state.blendFrom.y);
        }
    }

    const Vector2 delta{d.x - state.target.x, d.y - state.target.y};
    const float distance = std::hypot(delta.x, delta.y);
    // A chase that has just started accepts any aim within 5; one running longer than 0.1 s must
    // come within 0.1 to stop.
    const float threshold = state.followRamp < rampForFineThreshold ? restThreshold : chaseThreshold;
    if (distance <= threshold) {
        state.target = d;
        state.followRamp = 0.0f;
    } else {
        state.followRamp = std::min(state.followRamp + rampPerSecond * dt, 1.0f);
        const float speed = std::max((std::cbrt(distance) + distance) * chaseSpeedFactor, minimumChaseSpeed);
        const float step = dt * speed;
        // The step is split along the direction of `delta` so the view moves straight, and
        // `approach` keeps each axis from passing its aim.
        state.target.x = approach(state.target.x, d.x, std::fabs(step * delta.x / distance));
        state.target.y = approach(state.target.y, d.y, std::fabs(step * delta.y / distance));
    }

    writeCamera(game, state.target, next.zoomFactor);
    // Stored after use so the next frame compares against these settings.
    state.currentSettings = next;
    state.settingsValid = true;
}

// The physics world calls this on landing; the game is reached through the `Game*` in the
// registry's context, and the new anchor comes from the old one and the current one.
void connectLandingHook(Game& game) {
    game.registry.context<PhysicsWorld>().playerLanded = [](Registry& registry) {
        Game& landed = *registry.context<Game*>();
        landed.camera.anchorY = cameraAnchorAfterLanding(landed.camera.anchorY, anchorY(landed));
    };
}

} // namespace zvz::Camera
