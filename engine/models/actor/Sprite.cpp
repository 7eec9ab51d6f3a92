/*
 * Passes a sprite's graphics loading and unloading on to the animations in its ID map, and
 * registers the class by name for scripts. The constructor leaves that map empty, so both calls do
 * nothing until animations have been filed in it.
 */
#include "engine/models/actor/Sprite.h"

#include "core/Array.h"
#include "core/Registry.h"
#include "engine/models/actor/Animation.h"

namespace plindex {

Sprite::Sprite(int ID, int atlasID, std::string name, int width, int height, int defaultAnimation)
    : Resource(ID, std::move(name), atlasID),
      width(width),
      height(height),
      defaultAnimation(defaultAnimation) {}

void Sprite::loadGraphics() {
    // A script can file null among the animations by name.
    animations.forEach([](int, const core::Ref<Animation>& a) {
        if (a) a->loadGraphics();
    });
}

void Sprite::unloadGraphics() {
    animations.forEach([](int, const core::Ref<Animation>& a) {
        // An ID may be filed with null here too, and such an entry has nothing to unload.
        if (a) a->unloadGraphics();
    });
}

VOSTRIK_REGISTER(Sprite, "com.plindex.models.actor.Sprite", "com.plindex.models.Resource") {
    c.constructor<int, int, std::string, int, int, int>()
        .field("width", &Sprite::width)
        .field("height", &Sprite::height)
        .field("defaultAnimation", &Sprite::defaultAnimation)
        .field("animations", &Sprite::animations);
}

}  // namespace plindex
