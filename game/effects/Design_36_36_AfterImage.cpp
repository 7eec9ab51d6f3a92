/*
 * Trails an actor with copies of its current frame. The update handler first adds a copy, if the
 * script is active and the interval has passed, and then ages the copies already there. Two
 * parallel lists tie each copy to its remaining life by index, so entries have to enter and leave
 * both together. The start and stop events switch the adding, and stop also clears the trail.
 */
#include "game/effects/Design_36_36_AfterImage.h"

#include <string>

#include "core/Value.h"
#include "game/ScriptRegistration.h"
#include "platform/display/Bitmap.h"

namespace scripts {

void Design_36_36_AfterImage::init() {
    onUpdate([this] { whenUpdated(); });
}

// Only builds the image; whenUpdated puts it on the layer. A _BlendMode other than 1, 2 or 3
// leaves the image's blend mode as it was made.
core::Ref<plindex::BitmapWrapper> Design_36_36_AfterImage::attachCopy(bool blended) {
    auto image = std::make_shared<plindex::BitmapWrapper>(
        std::make_shared<platform::Bitmap>(getImageForActor(actor), platform::PixelSnapping::Auto, true));
    if (blended) {
        if (_BlendMode == 1)
            image->blendMode = platform::BlendMode::Add;
        else if (_BlendMode == 2)
            image->blendMode = platform::BlendMode::Multiply;
        else if (_BlendMode == 3)
            image->blendMode = platform::BlendMode::Screen;
    }
    return image;
}

void Design_36_36_AfterImage::whenUpdated() {
    // _HandleImage is the interval latch: it closes here and the timer below reopens it, so at
    // most one copy is added per interval.
    if (_Activate && !_HandleImage) {
        set_HandleImage(true);
        _ImageProperties->push(core::Value(_InitialOpacity));
        set_ImageInstance(attachCopy(true));
        _AfterImagesInstances->push(core::Value(_ImageInstance));
        const std::string layer = std::to_string(actor->getLayerID());
        const int x = core::truncToInt(actor->getX(true)), y = core::truncToInt(actor->getY(true));
        attachImageToLayer(_ImageInstance, 0, layer, x, y, 1);
        // The unblended copy goes into neither list, so it does not age: the interval timer takes
        // it away.
        if (_SpritePriority) {
            set_PriorityInstance(attachCopy(false));
            attachImageToLayer(_PriorityInstance, 0, layer, x, y, 1);
        }
        later(_TimebetweenImages * 1000, [this] {
            if (_SpritePriority) removeImage(_PriorityInstance);
            set_HandleImage(false);
        });
    }

    // Each copy loses one step's share of its life; a spent one leaves the screen and both lists,
    // and the copy that moves into its index waits for the next step.
    auto& lives = _ImageProperties->items;
    auto& images = _AfterImagesInstances->items;
    // The count is taken before the loop while the lists shrink inside it, hence the index checks
    // against the current sizes.
    const int count = _ImageProperties->length();
    for (int i = 0; i < count; ++i) {
        const core::Value life = _ImageProperties->get(i);
        if (i < int(lives.size()) && asNumber(life) > 0) {
            // With the defaults a step costs 100 / (0.3 / 0.01) = 3.33, so a life of 100 lasts
            // about 30 steps.
            _ImageProperties->set(i, core::Value(asNumber(life) - _InitialOpacity / (_ImageFadeTime / 0.01)));
        } else {
            removeImage(_AfterImagesInstances->get(i).as<plindex::BitmapWrapper>());
            if (i < int(lives.size())) lives.erase(lives.begin() + i);
            if (i < int(images.size())) images.erase(images.begin() + i);
        }
    }
}

void Design_36_36_AfterImage::_customEvent_StartAfterImage() {
    set_Activate(true);
}

void Design_36_36_AfterImage::_customEvent_StopAfterImage() {
    set_Activate(false);
    // One index serves both lists, and the images must leave the screen before the lists that hold
    // them are cleared.
    for (int i = 0; i < _ImageProperties->length(); ++i)
        removeImage(_AfterImagesInstances->get(i).as<plindex::BitmapWrapper>());
    _AfterImagesInstances->clear();
    _ImageProperties->clear();
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_36_36_AfterImage)

}  // namespace scripts
