/*
 * Builds the icons of items and upgrades: a TextureComponent for the first frame of an animation
 * in a sprite sheet. itemIcon maps an item category and index to a sheet and takes that sheet's
 * first animation. idleIcon takes a given sheet's "Idle" animation. Both go through
 * firstFrameIcon, which panics when the animation is missing or has no frames.
 */
#include "interface/item-icon.hpp"

#include "assets/animation-playback.hpp"
#include "assets/asset-lookup.hpp"
#include "platform/panic.hpp"

namespace zvz {
namespace {

// Only the low bit of index matters for ingredients: 0 is blueberry, 1 is raspberry, 2 is
// blueberry again. Quest items get the wizard key, and so does any value outside the listed
// categories.
AnimationSheet itemSheet(ItemCategory category, uint8_t index) {
    switch (category) {
    case ItemCategory::resources:
        return AnimationSheet::smallGem;
    case ItemCategory::ingredients:
        return (index & 1u) == 0 ? AnimationSheet::blueberry : AnimationSheet::raspberry;
    case ItemCategory::usables:
        return AnimationSheet::healthPotion;
    case ItemCategory::questItems:
        break;
    }
    return AnimationSheet::wizardKey;
}

TextureComponent firstFrameIcon(Registry& registry, const NamedAnimations& set, const Animation* animation) {
    if (animation == nullptr || animation->frames.empty()) {
        panic("index out of bounds");
    }
    // Frame 0's rectangle becomes the source, and hasSource makes drawIcon draw that rectangle
    // instead of the whole texture.
    const SpriteRectangle source = frameRectangle(*animation, 0);
    TextureComponent icon;
    icon.sourceMin = source.min;
    icon.sourceMax = source.max;
    icon.sourceTag = 1;
    icon.hasSource = true;
    icon.origin = animation->frames.front().origin;
    icon.texture = getTextureById(registry, set.textureId);
    icon.flipped = false;
    return icon;
}

} // namespace

TextureComponent itemIcon(ItemCategory category, uint8_t index, Registry& registry) {
    const NamedAnimations& set = registry.context<Animations>().of(itemSheet(category, index));
    const std::vector<Animation>& animations = set.set.file->animations;
    // An empty animation list is passed on as null, so firstFrameIcon panics instead of reading a
    // missing element.
    return firstFrameIcon(registry, set, animations.empty() ? nullptr : &animations.front());
}

TextureComponent idleIcon(AnimationSheet sheet, Registry& registry) {
    const NamedAnimations& set = registry.context<Animations>().of(sheet);
    return firstFrameIcon(registry, set, set.set.find("Idle"));
}

} // namespace zvz
