// The camera: follows the centre of the player's body (or of the entity the
// player steers from a wheel) with a look-ahead from gamepad 0's right stick,
// held inside the locked sides of the active camera-settings area, gliding
// for a second when the locked sides change and chasing with a speed that
// grows with the distance. It writes the Camera2D context record the world
// pass draws through.
#pragma once

#include "game/game.hpp"
#include "physics/bounds.hpp"
#include "scene/camera-settings.hpp"

#include <raylib.h>

namespace zvz::Camera {

// Places the camera at once, without smoothing.
void snap(Game& game);
// What scene entry does after building the level: forgets the glide and the
// settings, takes the anchor of the new player, then snaps.
void snapOnSceneEntry(Game& game);
// One follow step of `dt` seconds, run by the world step after everything
// that moves the player.
void update(Game& game, float dt);

// The entity the camera looks at: the player, or, while the player steers
// from a wheel, the entity the wheel handed over, or, while it climbs, the
// ladder.
Entity target(Game& game);

// The settings of the area that holds the target's position, or the last
// ones, or those of the whole level.
CameraSettings currentSettings(Game& game);
CameraSettings levelSettings(Game& game);
// The bottom of the target's body minus 492: the target y that puts the
// body's bottom 48 pixels below the screen's centre.
float anchorY(Game& game);

// Sets the physics world's landing hook, through which a landing moves the
// vertical anchor.
void connectLandingHook(Game& game);

// 80 x the stick when it is deflected by at least 0.2, else nothing.
Vector2 lookAhead(Vector2 stick);
// The centre of `body` plus `look`, clamped on the sides `settings` lock.
Vector2 desiredPosition(const CameraSettings& settings, const Bounds& body, Vector2 look);

} // namespace zvz::Camera
