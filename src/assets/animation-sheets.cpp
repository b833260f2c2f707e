/*
 * A fixed table of animation sheets: each row gives a sheet's backslash-separated asset path, an
 * id string and the animation names listed for it. animationSheets hands out the whole table,
 * animationSheet picks one row by AnimationSheet value and animationNameSlot turns a name into its
 * position in a row's list.
 */
#include "assets/animation-sheets.hpp"

#include <algorithm>

namespace zvz {
namespace {

// Each names array states its size; an initializer longer than that does not compile, and a
// shorter one leaves the missing slots default-constructed.
constexpr std::array<std::string_view, 2> animationPosesNames{"Walk", "Walk 2"};
// Slots follow list order, not the numbers in the names: "1 Root" is slot 4 and "Root" slot 5, and
// lookups match whole names only.
constexpr std::array<std::string_view, 25> barlingNames{
    "Spawn",    "1 Idle", "1 Walk",        "1 Attack", "1 Root",   "Root",     "Uproot",
    "1 Uproot", "Death",  "Hit Particles", "2 Idle",   "2 Walk",   "2 Root",   "2 Uproot",
    "2 Attack", "3 Idle", "3 Walk",        "3 Root",   "3 Uproot", "3 Attack", "4 Idle",
    "4 Walk",   "4 Root", "4 Uproot",      "4 Attack"};
constexpr std::array<std::string_view, 3> blueberryNames{"Idle", "Spawn", "Death"};
constexpr std::array<std::string_view, 1> bushNames{"alive"};
// Two groups of four in the same Right, Up, Left, Down order, so slot 4 + i is the Right
// counterpart of Left slot i.
constexpr std::array<std::string_view, 8> buttonIconsNames{"LeftRight",  "LeftUp",  "LeftLeft",  "LeftDown",
                                                           "RightRight", "RightUp", "RightLeft", "RightDown"};
// Case and order differ between sheets: "on" is slot 0 here and slot 1 in delayDeviceNames, while
// signalNames and toggleNames write "Off" and "On"; lookups compare exactly.
constexpr std::array<std::string_view, 3> buttonNames{"on", "off", "press"};
constexpr std::array<std::string_view, 2> chestNames{"closed", "open"};
constexpr std::array<std::string_view, 3> crafterNames{"Idle", "Working", "Talking"};
constexpr std::array<std::string_view, 2> delayDeviceNames{"off", "on"};
constexpr std::array<std::string_view, 2> destructibleTileNames{"idle brown right", "idle brown left"};
constexpr std::array<std::string_view, 3> deviceExplosiveWallNames{"idle", "activate", "explosion"};
// The two door lists hold the same four names in the same order, so a slot means the same name in
// either sheet.
constexpr std::array<std::string_view, 4> doorHorizontalNames{"idle-closed", "idle-open", "open", "close"};
constexpr std::array<std::string_view, 4> doorVerticalNames{"idle-closed", "idle-open", "open", "close"};
constexpr std::array<std::string_view, 2> elderNames{"Idle", "Talking"};
constexpr std::array<std::string_view, 4> extendingBlockZNames{"extended", "retracted", "extending",
                                                               "retracting"};
// "burn" is lower-case while "Idle" and "Death" are not; a name must be spelled as in its own
// list.
constexpr std::array<std::string_view, 3> fireNames{"burn", "Idle", "Death"};
constexpr std::array<std::string_view, 1> fogOfWarNames{"idle"};
constexpr std::array<std::string_view, 1> forestBossNames{"idle"};
constexpr std::array<std::string_view, 6> frameOriginNames{"Border", "Labels",      "Origin",
                                                           "Widen",  "Move Origin", "Wide Frame"};
constexpr std::array<std::string_view, 1> gemNames{"Idle"};
constexpr std::array<std::string_view, 3> healthPotionNames{"Idle", "Spawn", "Death"};
constexpr std::array<std::string_view, 4> irrblossNames{"Idle", "Spawn", "Hit Particles", "Death"};
// Slot order here: "Idle" 0, "Death" 3, "Rock" 8, "Hit Particles" 10.
constexpr std::array<std::string_view, 11> kletNames{"Idle",      "AttackHigh", "Hurt",         "Death",
                                                     "AttackLow", "Spawn",      "Walk",         "Throw",
                                                     "Rock",      "Jump",       "Hit Particles"};
constexpr std::array<std::string_view, 2> quillkinNames{"Idle", "Talking"};
constexpr std::array<std::string_view, 6> mossingNames{"Spawn", "Idle",          "Walk",
                                                       "Death", "Hit Particles", "Spawn Gray"};
constexpr std::array<std::string_view, 1> moverNames{"idle"};
constexpr std::array<std::string_view, 2> odagaNames{"Walk", "Idle"};
constexpr std::array<std::string_view, 6> ondBlommaNames{"Spawn",         "Idle",       "Death",
                                                         "Hit Particles", "Projectile", "Attack"};
// The largest list, 42 names; it holds every name layeredPoses in animation-playback.cpp plays,
// e.g. "WalkV3" at slot 11 and "Charge Attack Char" at slot 38.
constexpr std::array<std::string_view, 42> pysslingNames{"Walk",
                                                         "Attack",
                                                         "Idle",
                                                         "Hurt",
                                                         "Duck",
                                                         "WalkNoShield",
                                                         "IdleNoShield",
                                                         "AttackLunge",
                                                         "ComboInput",
                                                         "Walk 2",
                                                         "Walk 3 Shield Weapon",
                                                         "WalkV3",
                                                         "WalkV3 Weapon",
                                                         "WalkV3 Shield",
                                                         "WalkV3 Arm",
                                                         "AttackV2_1",
                                                         "SwordV2_1",
                                                         "AttackV2_2",
                                                         "SwordV2_2",
                                                         "IdleV2",
                                                         "AttackV2 Arm",
                                                         "AttackV2 Shield",
                                                         "IdleV2 Arm",
                                                         "IdleV2 Shield",
                                                         "IdleV2 Weapon",
                                                         "Jump",
                                                         "Double-Jump Start",
                                                         "Double-Jump End",
                                                         "Death",
                                                         "Duck Arm",
                                                         "Duck Shield",
                                                         "Duck Weapon",
                                                         "Climb",
                                                         "Focus",
                                                         "Lens Idle",
                                                         "Lens Activate",
                                                         "Lens Beam",
                                                         "Charge Attack",
                                                         "Charge Attack Char",
                                                         "Charging Weapon",
                                                         "Charging Shield",
                                                         "Charging Arm"};
constexpr std::array<std::string_view, 3> raspberryNames{"Idle", "Spawn", "Death"};
constexpr std::array<std::string_view, 2> signalNames{"Off", "On"};
constexpr std::array<std::string_view, 3> smallGemNames{"Idle", "Spawn", "Death"};
constexpr std::array<std::string_view, 2> steeringWheelNames{"idle", "active"};
// "Death" (slot 6) and "Death 2" (slot 7) are separate names; a lookup of one never finds the
// other.
constexpr std::array<std::string_view, 10> steningNames{"Spawn",   "Idle",         "Walk",  "Jump Attack",
                                                        "Stunned", "Recover",      "Death", "Death 2",
                                                        "Corpse",  "Hit Particles"};
// "JumpAttack" is written without the space stening's "Jump Attack" has.
constexpr std::array<std::string_view, 9> svampingNames{
    "Spawn", "Idle", "JumpAttack", "ShootAttack", "Walk", "Death", "Hit Particles", "Projectile", "Stunned"};
constexpr std::array<std::string_view, 2> timedToggleNames{"off", "on"};
constexpr std::array<std::string_view, 2> toggleNames{"Off", "On"};
constexpr std::array<std::string_view, 2> upgradeLensNames{"Idle", "Death"};
constexpr std::array<std::string_view, 1> upgradeDoubleJumpNames{"Idle"};
constexpr std::array<std::string_view, 2> wizardNames{"Idle", "Talking"};
constexpr std::array<std::string_view, 1> wizardKeyNames{"Idle"};

// animationSheet indexes these rows by AnimationSheet's underlying value, so their order must
// match that enum's. Each row's names view one of the arrays above, which live for the whole
// program; the id string is kept as text and nothing here parses or checks it.
constexpr std::array<AnimationSheetInfo, animationSheetCount> sheets{{
    {"Animations\\animation-poses", "662a5d96-1930-4900-a1fa-8524a6cdc90d", animationPosesNames},
    {"Animations\\barling", "272b25a0-71bf-4afb-8357-ab269f53a723", barlingNames},
    {"Animations\\blueberry", "72ef4a37-a0a0-4a0b-8a37-78e30133df7e", blueberryNames},
    {"Animations\\bush", "9a1be6ad-c6f3-4bd6-91a9-1f5c07cb086f", bushNames},
    {"Animations\\button-icons", "6356e62b-3a82-4fb4-a1c6-1d1b8d7c8bde", buttonIconsNames},
    {"Animations\\button", "9a012004-d5bb-46ea-a829-d740a1f7d7b6", buttonNames},
    {"Animations\\chest", "64a30921-f964-4265-a962-2436cd1b4c8f", chestNames},
    {"Animations\\crafter", "ed942ab7-4535-4100-a12a-021b22bb8958", crafterNames},
    {"Animations\\delayDevice", "f5ef2389-5da7-4e52-aac1-a11c6a119b90", delayDeviceNames},
    {"Animations\\destructibleTile", "6bb49af7-395f-4b09-90d6-590a72a2bfa5", destructibleTileNames},
    {"Animations\\deviceExplosiveWall", "292846f7-907b-4a4a-93a5-6ba1578788f3", deviceExplosiveWallNames},
    {"Animations\\door-horizontal", "eb498493-f02c-498b-947b-533dc63e98bd", doorHorizontalNames},
    {"Animations\\door-vertical", "e3fe1b9a-93be-4fdd-a713-fa854b00d27e", doorVerticalNames},
    {"Animations\\elder", "c9c8402d-f31f-44bd-87b3-420e5ce28256", elderNames},
    {"Animations\\extendingBlockZ", "22f2fea1-2ce9-4d8b-a51f-24e4f5d5254a", extendingBlockZNames},
    {"Animations\\fire", "4ad0f618-41c4-4770-8456-08472bfed665", fireNames},
    {"Animations\\fog-of-war", "6d8b5516-edc7-4167-9140-8f948bc0e1ef", fogOfWarNames},
    {"Animations\\forest-boss", "bb55287a-04e2-4b4d-b194-6dd8098d71c0", forestBossNames},
    {"Animations\\frame-origin", "8f393ae5-1b03-4130-9442-756c3dfdc06f", frameOriginNames},
    {"Animations\\gem", "9e570e35-f795-44fe-9a8d-c54f6226267e", gemNames},
    {"Animations\\healthPotion", "d078c02b-0080-452d-97fe-e8d5f953442e", healthPotionNames},
    {"Animations\\irrbloss", "d7a07590-ee75-4da1-8550-db94a40dfa1e", irrblossNames},
    {"Animations\\klet", "04a660ca-1472-4c2e-9563-389db9f74d57", kletNames},
    {"Animations\\quillkin", "15cbd893-1865-4c08-a721-807426bd835e", quillkinNames},
    {"Animations\\mossing", "b79a901c-53a2-40cb-8250-6864b17c59ff", mossingNames},
    {"Animations\\mover", "68af1846-7a75-4f8f-9f7b-7fafd6412ee2", moverNames},
    {"Animations\\odaga", "65874997-7c8c-403b-b66a-5d7dc552093f", odagaNames},
    {"Animations\\ond-blomma", "49dc57a1-882a-4c87-861e-bb618e4eb832", ondBlommaNames},
    {"Animations\\pyssling", "5e7ebfb7-0a52-4740-9d99-bf5d362b1942", pysslingNames},
    {"Animations\\raspberry", "77b58a7e-0c8c-4770-882d-fb3d3ee3df23", raspberryNames},
    {"Animations\\signal", "b27ef56a-964b-48b1-9e07-ff3f42cfd626", signalNames},
    {"Animations\\smallGem", "c6dc7f97-ce6b-453e-b857-bc22e90c96a0", smallGemNames},
    {"Animations\\steeringWheel", "81ced624-a184-45fa-84c8-a2bd8f1434db", steeringWheelNames},
    {"Animations\\stening", "25921483-15df-4cc5-bad8-5f98c3f595c4", steningNames},
    {"Animations\\svamping", "403ac3fc-10cd-4cbf-88d0-b27d65fbd300", svampingNames},
    {"Animations\\timedToggle", "1bd32378-ec5b-40f6-aabe-6fb88ddbd1f1", timedToggleNames},
    {"Animations\\toggle", "8f5d154e-cb4c-47fd-9895-5b3b053438e1", toggleNames},
    {"Animations\\upgrade-lens", "9ed2813f-b1eb-4a46-a2a6-2f3a85cb5f75", upgradeLensNames},
    {"Animations\\upgradeDoubleJump", "699e8b37-a73e-4a32-b1e5-6290c18a8fb2", upgradeDoubleJumpNames},
    {"Animations\\wizard", "ae309812-0ae5-4930-a03f-bbc25748acfb", wizardNames},
    {"Animations\\wizardKey", "29e09fad-bdfa-4b98-ad82-da90e223ac58", wizardKeyNames},
}};

} // namespace

// A fixed-extent span over the table, so callers can walk every row without a count of their own.
std::span<const AnimationSheetInfo, animationSheetCount> animationSheets() {
    return sheets;
}

// No range check: the enum value is the index, so only values below animationSheetCount are valid.
const AnimationSheetInfo& animationSheet(AnimationSheet sheet) {
    return sheets[static_cast<size_t>(sheet)];
}

// Linear search with exact, case-sensitive comparison; the first match wins and a missing name
// gives nullopt. E.g. "Death" in smallGemNames gives 2, "death" gives nullopt.
std::optional<size_t> animationNameSlot(const AnimationSheetInfo& sheet, std::string_view name) {
    const auto found = std::ranges::find(sheet.names, name);
    if (found == sheet.names.end()) {
        return std::nullopt;
    }
    // The iterator's distance from the start is the slot.
    return static_cast<size_t>(found - sheet.names.begin());
}

} // namespace zvz
