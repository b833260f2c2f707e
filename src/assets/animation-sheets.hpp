// The game's 41 sprite sheets as the gameplay code knows them: each with its
// key (Animations, a backslash and the sheet's name), the fixed asset id its
// animation-set file is found by, and the fixed list of animation names the
// code refers to, in field order. The order of the sheets is the order of the
// Animations record's fields and of their loading.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zvz {

enum class AnimationSheet : uint8_t {
    animationPoses,
    barling,
    blueberry,
    bush,
    buttonIcons,
    button,
    chest,
    crafter,
    delayDevice,
    destructibleTile,
    deviceExplosiveWall,
    doorHorizontal,
    doorVertical,
    elder,
    extendingBlockZ,
    fire,
    fogOfWar,
    forestBoss,
    frameOrigin,
    gem,
    healthPotion,
    irrbloss,
    klet,
    quillkin,
    mossing,
    mover,
    odaga,
    ondBlomma,
    pyssling,
    raspberry,
    signal,
    smallGem,
    steeringWheel,
    stening,
    svamping,
    timedToggle,
    toggle,
    upgradeLens,
    upgradeDoubleJump,
    wizard,
    wizardKey
};

inline constexpr size_t animationSheetCount = 41;

struct AnimationSheetInfo {
    std::string_view key;
    std::string_view id; // text form
    std::span<const std::string_view> names;

    // The sheet's own name, its key without "Animations" and the backslash.
    std::string_view name() const { return key.substr(key.find('\\') + 1); }
};

std::span<const AnimationSheetInfo, animationSheetCount> animationSheets();

const AnimationSheetInfo& animationSheet(AnimationSheet sheet);

// The field of the sheet's names that `name` equals byte for byte (same
// length, same case), or none: "Idle" is not "1 Idle", "death" is not "Death".
std::optional<size_t> animationNameSlot(const AnimationSheetInfo& sheet, std::string_view name);

} // namespace zvz
