/*
 * Builds monsters from a table of kinds, one row per kind giving its sheet, hit points, death
 * style, drop, hitbox, facing, body collision and setUp function. monsterTemplate turns a row into
 * a MonsterTemplate, spawnMonster applies it to a newly created entity, and the kind's setUp then
 * runs on that entity. Barlings take a fixed row plus one of four looks, which set the first
 * animation, an x shift and the facing, and may start with one hit of damage pending. barlingType
 * and forestBossSpawnType return static type data for spawn requests.
 */
#include "scene/materialize-monsters.hpp"

#include "actor/health.hpp"
#include "actor/spawn-request.hpp"
#include "assets/animations.hpp"
#include "entity-world/random-source.hpp"
#include "monsters/ancient-ghost.hpp"
#include "monsters/barling-spawner.hpp"
#include "monsters/barling.hpp"
#include "monsters/forest-boss-spawn.hpp"
#include "monsters/irrbloss.hpp"
#include "monsters/klet.hpp"
#include "monsters/mossing.hpp"
#include "monsters/ond-blomma.hpp"
#include "monsters/stening.hpp"
#include "monsters/test-flying-monster.hpp"
#include "monsters/test-monster-1.hpp"
#include "monsters/test-monster-2.hpp"
#include "platform/panic.hpp"
#include "scene/spawn-templates.hpp"

#include <array>
#include <cmath>

namespace zvz {
namespace {

// random is drawn from the registry's RandomSource each time a template is made; left and right
// are fixed.
enum class Facing : uint8_t { left, right, random };
// standard keeps the default monster death settings, silentAnimation removes the death animation,
// and stening plays "Death 2" without destroying or freezing the body.
enum class Death : uint8_t { standard, silentAnimation, stening };

// What sets one monster kind apart from the others.
struct MonsterKind {
    EntityType type;
    std::optional<AnimationSheet> sheet; // none: the placeholder
    uint32_t hitPoints;
    Death death;
    bool drops;
    std::optional<Hitbox> hitbox; // none: the entity type's or the default
    Facing facing;
    bool collides;
    // The kind's own record and first state; none: it stands where it is put.
    StateFunction behaviour = nullptr;
};

// Indexed by the numeric value of BarlingVariant, so the order of rows must follow the variants.
struct BarlingLook {
    std::string_view idle;
    float shiftX;
    bool facing;
};

constexpr std::array<BarlingLook, 4> barlingLooks{{
    {"1 Idle", -12.0f, false},
    {"2 Idle", -7.0f, false},
    {"3 Idle", 11.0f, true},
    {"4 Idle", 8.0f, true},
}};

// Spans x from -2 to 2 and y from 6 down to Barling::feet.
constexpr Hitbox barlingBox{{-2, 6}, {2, Barling::feet}};
constexpr Hitbox forestBossSpawnBox{{-10, 0}, {10, 16}};

// clang-format off
constexpr std::array<MonsterKind, 11> monsterKinds{{
    {EntityType::klet,               AnimationSheet::klet,      6,  Death::standard,        true,  {}, Facing::random, true,  Klet::setUp},
    {EntityType::mossing,            AnimationSheet::mossing,   3,  Death::standard,        true,  {}, Facing::random, true,  Mossing::setUp},
    {EntityType::stening,            AnimationSheet::stening,   3,  Death::stening,         true,  {}, Facing::right,  true,  Stening::setUp},
    {EntityType::barlingSpawner,     AnimationSheet::barling,   3,  Death::standard,        false, {}, Facing::left,   true,  BarlingSpawner::setUp},
    {EntityType::irrbloss,           AnimationSheet::irrbloss,  3,  Death::standard,        true,  {}, Facing::right,  false, Irrbloss::setUp},
    {EntityType::ondBlomma,          AnimationSheet::ondBlomma, 2,  Death::standard,        true,  {}, Facing::right,  true,  OndBlomma::setUp},
    {EntityType::testMonster1,       std::nullopt,              3,  Death::silentAnimation, true,  {}, Facing::right,  true,  TestMonster1::setUp},
    {EntityType::testMonster2,       AnimationSheet::svamping,  6,  Death::standard,        true,  {}, Facing::right,  true,  TestMonster2::setUp},
    {EntityType::testFlyingMonster1, std::nullopt,              3,  Death::silentAnimation, true,  {}, Facing::right,  true,  TestFlyingMonster1::setUp},
    {EntityType::ancientGhost,       std::nullopt,              12, Death::silentAnimation, true,  {}, Facing::right,  true,  AncientGhost::setUp},
    {EntityType::forestBossSpawn,    AnimationSheet::mossing,   2,  Death::standard,        false, forestBossSpawnBox, Facing::random, true,  ForestBossSpawn::setUp},
}};
// clang-format on

const MonsterKind& monsterKind(EntityType type) {
    // Linear search where the first row of the type wins; a type with no row (the barling
    // included) reaches the panic below.
    for (const MonsterKind& kind : monsterKinds) {
        if (kind.type == type) {
            return kind;
        }
    }
    panic("not a monster kind");
}

DeathSettingsComponent deathSettings(Death death) {
    DeathSettingsComponent settings = defaultMonsterDeathSettings();
    // Starts from the defaults, so each style changes only the fields it names.
    if (death == Death::silentAnimation) {
        settings.animation = std::nullopt;
    } else if (death == Death::stening) {
        settings.animation = "Death 2";
        settings.destroyWhenDue = false;
        settings.freezeBody = false;
    }
    return settings;
}

// One random byte, its lowest bit complemented.
bool facingOf(Registry& registry, Facing facing) {
    if (facing == Facing::random) {
        return (registry.context<RandomSource>().nextBits() & 1u) == 0;
    }
    return facing == Facing::right;
}

SpriteSource spriteOf(Registry& registry, const SceneEntity& entity, std::optional<AnimationSheet> sheet) {
    // The sprite records the scene entity's address; a kind without a sheet keeps no animation
    // set, which the table uses for its placeholder kinds.
    SpriteSource sprite{&entity, std::nullopt, std::nullopt};
    if (sheet) {
        sprite.animationSet = registry.context<Animations>().of(*sheet).set;
    }
    return sprite;
}

MonsterTemplate monsterTemplate(Registry& registry, const SceneEntity& entity, const MonsterKind& kind,
                                uint32_t drawLayer) {
    MonsterTemplate made;
    if (kind.drops) {
        // Kinds with drops false, such as the barling spawner and forestBossSpawn, get no death
        // drop.
        made.deathDrop = defaultDeathDrop();
    }
    made.sprite = spriteOf(registry, entity, kind.sheet);
    made.deathSettings = deathSettings(kind.death);
    made.groups = monsterGroups;
    // A none hitbox is passed on as none, leaving the choice to spawnMonster.
    made.hitbox = kind.hitbox;
    made.hitPoints = kind.hitPoints;
    made.drawLayer = static_cast<int32_t>(drawLayer);
    made.damageOnTouch = true;
    // Drawn here, so each template of a random-facing kind takes one value from the random source.
    made.facing = facingOf(registry, kind.facing);
    made.isStatic = false;
    made.collides = kind.collides;
    made.hittable = true;
    return made;
}

} // namespace

std::shared_ptr<const void> barlingType(uint8_t variant) {
    // Built once on first call and kept for the program's life; the returned handle points at this
    // static data.
    static const std::array<EntityTypeData, 4> barlings{{
        {EntityType::barling, EntityBarling{BarlingVariant::one}},
        {EntityType::barling, EntityBarling{BarlingVariant::two}},
        {EntityType::barling, EntityBarling{BarlingVariant::three}},
        {EntityType::barling, EntityBarling{BarlingVariant::four}},
    }};
    // Only variants 0 to 3 exist; anything larger stops the program.
    if (variant >= barlings.size()) {
        panicUnreachable();
    }
    return SceneEntityRequest::constantType(&barlings[variant]);
}

Entity materializeMonster(Registry& registry, const SceneEntity& entity, EntityType kind, uint32_t drawLayer,
                          double now) {
    // The entity exists before the kind lookup, so a kind not in the table panics after an entity
    // was created.
    const Entity made = registry.create();
    const MonsterKind& monster = monsterKind(kind);
    spawnMonster({&registry, now, made}, entity.position, monsterTemplate(registry, entity, monster, drawLayer));
    if (monster.behaviour != nullptr) {
        // Runs after spawnMonster, with the same registry, time and entity, so setUp sees the
        // spawned components.
        monster.behaviour({&registry, now, made});
    }
    return made;
}

Entity spawnBarling(Registry& registry, const SceneEntity& entity, uint32_t drawLayer, BarlingVariant variant,
                    bool hurtOnSpawn, double now) {
    const BarlingLook& look = barlingLooks[static_cast<size_t>(variant)];
    // No behaviour here: Barling::setUp is called directly below with the variant.
    constexpr MonsterKind barlingKind{EntityType::barling,
                                      AnimationSheet::barling,
                                      3,
                                      Death::standard,
                                      true,
                                      barlingBox,
                                      Facing::left,
                                      true};
    // The kind's Facing::left means no random value is drawn; the look's facing then replaces it.
    MonsterTemplate made = monsterTemplate(registry, entity, barlingKind, drawLayer);
    made.sprite->initialAnimation = look.idle;
    made.facing = look.facing;
    const Entity barling = registry.create();
    // Example: a scene entity at x = 100 with the first look ("1 Idle", shift -12) spawns at x =
    // 88, same y.
    spawnMonster({&registry, now, barling}, {entity.position.x + look.shiftX, entity.position.y}, made);
    Barling::setUp({&registry, now, barling}, static_cast<uint8_t>(variant));
    HealthComponent& health = registry.get<HealthComponent>(barling);
    // An existing pending hit is left as it is; otherwise the damage is the multiplier rounded up,
    // so 1.5 gives 2.
    if (hurtOnSpawn && health.pendingDamage == 0) {
        health.pendingDamage = static_cast<uint32_t>(std::ceil(health.damageMultiplier));
    }
    return barling;
}

std::shared_ptr<const void> forestBossSpawnType() {
    // The type with an empty payload, built once and kept for the program's life.
    static const EntityTypeData minion{EntityType::forestBossSpawn, {}};
    return SceneEntityRequest::constantType(&minion);
}

} // namespace zvz
