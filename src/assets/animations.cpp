/*
 * Loads every sprite sheet's animation set by the sheet's fixed id and maps the file's animations
 * onto the sheet's fixed name slots as pointers into that set's own loaded file. Animations::init
 * runs this once per sheet in the order of animationSheets(), so sets[i] belongs to sheet i. After
 * that, field and setByKey only read those records, by name or by key.
 */
#include "assets/animations.hpp"

#include "platform/log.hpp"
#include "platform/panic.hpp"

namespace zvz {

const Animation& NamedAnimations::field(std::string_view name) const {
    // A record that was never loaded has no sheet, so it is treated like a name outside the list.
    const std::optional<size_t> slot = sheet ? animationNameSlot(*sheet, name) : std::nullopt;
    if (!slot) {
        panicUnreachable();
    }
    return *fields[*slot];
}

Result<NamedAnimations> loadNamedAnimations(const AnimationSheetInfo& sheet, Registry& registry) {
    NamedAnimations named;
    named.sheet = &sheet;
    named.asset = unwrap(Uuid::parse(sheet.id));
    named.set.asset = named.asset;
    if (Result<void> loaded = loadAnimationSet(named.set, registry); !loaded) {
        return std::unexpected(loaded.error());
    }
    named.textureId = named.set.file->textureId;
    // Every slot is filled before the loop so that a name the file never mentions still points at
    // the empty animation.
    named.fields.assign(sheet.names.size(), &emptyAnimation());
    for (const Animation& animation : named.set.file->animations) {
        if (const std::optional<size_t> slot = animationNameSlot(sheet, animation.name)) {
            named.fields[*slot] = &animation;
        } else {
            logUnmappedAnimation(animation.name);
        }
    }
    return named;
}

Result<void> Animations::init(Registry& registry) {
    for (size_t i = 0; i < animationSheetCount; ++i) {
        Result<NamedAnimations> named = loadNamedAnimations(animationSheets()[i], registry);
        if (!named) {
            return std::unexpected(named.error());
        }
        sets[i] = std::move(*named);
    }
    return {};
}

const NamedAnimations* Animations::setByKey(std::string_view key) const {
    for (size_t i = 0; i < animationSheetCount; ++i) {
        // This is a linear scan of the 41 keys; index i of the sheet table is also sets[i] because
        // init filled them in that order.
        if (animationSheets()[i].key == key) {
            return &sets[i];
        }
    }
    return nullptr;
}

void logAnimationsInitFailed(Error error) {
    logError("Could not initialize animations: {}", error);
}

void logUnmappedAnimation(std::string_view name) {
    logError("Could not map animation {}, no corresponding enum field", escapedForLine(name));
}

void logAnimationsKeyNotFound(std::string_view key) {
    logError("Could not find animations with key \"{}\"", key);
}

} // namespace zvz
