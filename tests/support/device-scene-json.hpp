// Scene files and their entries (the wired devices, points, plain kinds), as
// JSON text, for fixture scenes written by tests: each entry takes the
// entity's id and position and its properties; property ids are made up
// from the entity's id.
#pragma once

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <string>
#include <string_view>
#include <vector>

namespace zvz::test {

// Builds one entity object: `properties` is spliced inside the braces of the kind's object, so an
// empty string gives `{"kind": {}}`. Doubled braces are fmt's escape for literal braces. Callers
// such as the trigger pass a size through `scaleX` and `scaleY`.
inline std::string sceneEntry(std::string_view id, std::string_view type, std::string_view properties,
                              float x, float y, float scaleX = 1, float scaleY = 1) {
    return fmt::format(R"({{"id": "{}", "type": {{"{}": {{{}}}}}, "position": [{}, {}], "scale": [{}, {}]}})",
                       id, type, properties, x, y, scaleX, scaleY);
}

// A scene file holding `entries` in their order.
inline std::string sceneFile(std::string_view sceneId, const std::vector<std::string>& entries) {
    // Entries are joined with ", " in the given order, so an empty list gives `"entities": []`.
    // The version is always written as 0.
    return fmt::format(R"({{"id": "{}", "version": 0, "entities": [{}]}})", sceneId, fmt::join(entries, ", "));
}

// An entry of a kind that takes no properties.
inline std::string plainEntry(std::string_view id, std::string_view kind, float x, float y) {
    // With empty properties and a scale of 1 by 1, the entry's type object comes out as `{}`.
    return sceneEntry(id, kind, "", x, y);
}

inline std::string pointEntry(std::string_view id, std::string_view key, float x, float y) {
    return sceneEntry(id, "point", fmt::format(R"("key": "{}")", key), x, y);
}

inline std::string tilemapEntry(std::string_view id, std::string_view levelId) {
    return sceneEntry(id, "tilemap", fmt::format(R"("tilemapId": "{}")", levelId), 0, 0);
}

inline std::string entranceEntry(std::string_view id, std::string_view key, float x, float y) {
    return sceneEntry(id, "entrance", fmt::format(R"("key": "{}", "scale": [1, 1])", key), x, y);
}

// A property record whose id is `id` with its last two digits replaced by `slot`.
inline std::string propertyId(std::string_view id, int slot) {
    // Drops the id's last two characters and appends `slot` as two lowercase hex digits; an id
    // ending in "c5d6" with slot 0x20 becomes one ending in "c520". The id needs at least two
    // characters, and a slot above 0xff gives three digits. Properties of one entry must use
    // different slots so their ids differ.
    return fmt::format("{}{:02x}", id.substr(0, id.size() - 2), slot);
}

inline std::string booleanProperty(std::string_view name, std::string_view id, int slot, bool value) {
    // fmt writes a bool as `true` or `false`, which are valid JSON literals.
    return fmt::format(R"("{}": {{"id": "{}", "property": {{"boolean": {{"value": {}}}}}}})", name,
                       propertyId(id, slot), value);
}

inline std::string referenceValue(std::string_view target) {
    // Every reference made here carries the same fixed scene id and differs only in its target
    // entity.
    return fmt::format(
        R"({{"entityReference": {{"sceneId": "00000000-0000-4000-8000-000000000000", "entityId": "{}"}}}})",
        target);
}

inline std::string referenceProperty(std::string_view name, std::string_view id, int slot,
                                     std::string_view target) {
    // A single-reference property holds its record id at `slot` and the target's reference as its
    // value.
    return fmt::format(R"("{}": {{"id": "{}", "property": {}}})", name, propertyId(id, slot),
                       referenceValue(target));
}

inline std::string referencesProperty(std::string_view name, std::string_view id, int slot,
                                      const std::vector<std::string>& targets) {
    // Each item gets its own record id at `slot + 1 + i`. With slot 1 and two targets, the array
    // ends in "01" and its items in "02" and "03". With no targets the array is empty.
    std::vector<std::string> items;
    for (size_t i = 0; i < targets.size(); ++i) {
        items.push_back(fmt::format(R"({{"id": "{}", "property": {}}})",
                                    propertyId(id, slot + 1 + static_cast<int>(i)),
                                    referenceValue(targets[i])));
    }
    return fmt::format(R"("{}": {{"id": "{}", "property": {{"array": {{"items": [{}]}}}}}})", name,
                       propertyId(id, slot), fmt::join(items, ", "));
}

inline std::string floatProperty(std::string_view name, std::string_view id, int slot, float value) {
    // fmt prints the shortest form that reads back the same float, so 0.3f is written as 0.3 and
    // 2.0f as 2.
    return fmt::format(R"("{}": {{"id": "{}", "property": {{"float": {{"value": {}}}}}}})", name,
                       propertyId(id, slot), value);
}

inline std::string timedToggleEntry(std::string_view id, float x, float y, float time,
                                    const std::vector<std::string>& targets) {
    // `time` sits at slot 0x20, clear of the item slots of `activates`. Those run from 2 upward
    // and stay below 0x20 for up to 30 targets.
    return sceneEntry(
        id, "timedToggle",
        referencesProperty("activates", id, 1, targets) + ", " + floatProperty("time", id, 0x20, time), x, y);
}

inline std::string delayDeviceEntry(std::string_view id, float x, float y, float delay,
                                    const std::vector<std::string>& targets) {
    // Laid out the same way as the timed toggle: the targets are at slot 1 and up, and the delay
    // is at 0x20.
    return sceneEntry(id, "delayDevice",
                      referencesProperty("activates", id, 1, targets) + ", " +
                          floatProperty("delay", id, 0x20, delay),
                      x, y);
}

inline std::string doorEntry(std::string_view id, float x, float y, bool initiallyOpen) {
    // The kind written here is "doorVertical", and the only property is its initial state.
    return sceneEntry(id, "doorVertical", booleanProperty("initialState", id, 1, initiallyOpen), x, y);
}

inline std::string toggleEntry(std::string_view id, float x, float y, std::string_view target) {
    // The toggle always starts off, and its single target is at slot 1 with the state at 2.
    return sceneEntry(id, "toggle",
                      referenceProperty("activates", id, 1, target) + ", " +
                          booleanProperty("initialState", id, 2, false),
                      x, y);
}

inline std::string buttonEntry(std::string_view id, float x, float y, std::string_view target) {
    // A button takes just one reference and no state.
    return sceneEntry(id, "button", referenceProperty("activates", id, 1, target), x, y);
}

inline std::string signalEntry(std::string_view id, float x, float y,
                               const std::vector<std::string>& targets) {
    // The relay is always written unlit, with `initiallyOn` at 0x20 after its targets.
    return sceneEntry(id, "signal",
                      referencesProperty("activates", id, 1, targets) + ", " +
                          booleanProperty("initiallyOn", id, 0x20, false),
                      x, y);
}

inline std::string extendingBlockEntry(std::string_view id, float x, float y, bool initialState) {
    return sceneEntry(id, "extendingBlockZ", booleanProperty("initialState", id, 1, initialState), x, y);
}

// A trigger of `width` x `height` pixels around (x, y) that the player fires.
inline std::string activatorEntry(std::string_view id, float x, float y, float width, float height,
                                  const std::vector<std::string>& targets) {
    // The activator list holds the single string "player". The array's record is at 0x30 and its
    // item at 0x31, away from both the `activates` items and 0x20.
    const std::string activator = fmt::format(
        R"("activator": {{"id": "{}", "property": {{"array": {{"items": [{{"id": "{}", "property": {{"string": {{"value": "player"}}}}}}]}}}}}})",
        propertyId(id, 0x30), propertyId(id, 0x31));
    // The trigger's area is written through `scaleX` and `scaleY` as `width` and `height`.
    return sceneEntry(id, "enterAreaActivator",
                      referencesProperty("activates", id, 1, targets) + ", " + activator, x, y, width,
                      height);
}

inline std::string stringProperty(std::string_view name, std::string_view id, int slot,
                                  std::string_view value) {
    return fmt::format(R"("{}": {{"id": "{}", "property": {{"string": {{"value": "{}"}}}}}})", name,
                       propertyId(id, slot), value);
}

inline std::string explosiveWallEntry(std::string_view id, float x, float y,
                                      const std::vector<std::string>& targets) {
    // `isFlipped` is always false and is written before the targets.
    return sceneEntry(id, "deviceExplosiveWall",
                      booleanProperty("isFlipped", id, 0x20, false) + ", " +
                          referencesProperty("activates", id, 1, targets),
                      x, y);
}

inline std::string destructibleTileEntry(std::string_view id, float x, float y,
                                         const std::vector<std::string>& targets) {
    // The tile's animation name is fixed; only its position and targets vary.
    return sceneEntry(id, "destructibleTile",
                      stringProperty("animation", id, 0x20, "idle brown right") + ", " +
                          referencesProperty("activates", id, 1, targets),
                      x, y);
}

inline std::string steeringWheelEntry(std::string_view id, float x, float y, std::string_view controls) {
    // `controls` is a single reference, built like the `activates` of a toggle.
    return sceneEntry(id, "steeringWheel", referenceProperty("controls", id, 1, controls), x, y);
}

inline std::string chestEntry(std::string_view id, float x, float y, std::string_view lootType) {
    // `lootType` is written as a string, so any text passes, such as "gems".
    return sceneEntry(id, "chest", stringProperty("lootType", id, 1, lootType), x, y);
}

// A fog of `width` x `height` pixels around (x, y).
inline std::string fogEntry(std::string_view id, float x, float y, float width, float height) {
    // Writes the fog entry directly; the text equals that of sceneEntry with no properties, with
    // `width` and `height` as the scale.
    return fmt::format(
        R"({{"id": "{}", "type": {{"fogOfWar": {{}}}}, "position": [{}, {}], "scale": [{}, {}]}})", id, x, y,
        width, height);
}

} // namespace zvz::test
