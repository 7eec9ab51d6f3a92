#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The actor behaviour "After Image": while active, leaves copies of its actor's frame behind at intervals
/// and removes each after its fade time.
class Design_36_36_AfterImage : public ActorGameScript<Design_36_36_AfterImage> {
    VOSTRIK_GAME_SCRIPT(Design_36_36_AfterImage)
    // clang-format off
    VOSTRIK_ATTRIBUTES((actor, "Actor", ThisActor, ),
        (ImageInstance, "Image Instance", Image, ),
        (PriorityInstance, "Priority Instance", Image, ),
        (Activate, "Activate", Boolean, true),
        (TimebetweenImages, "Time between Images", Number, 0),
        (HandleImage, "Handle Image", Boolean, false),
        (SpritePriority, "Sprite Priority?", Boolean, true),
        (BlendMode, "Blend Mode", Number, 0),
        (ImageProperties, "Image Properties", List, ),
        (AfterImagesInstances, "After Images Instances", List, ),
        (ImageFadeTime, "Image Fade Time", Number, 0.3),
        (InitialOpacity, "Initial Opacity", Number, 100))
    // clang-format on

    virtual void _customEvent_StartAfterImage();
    virtual void _customEvent_StopAfterImage();
    VOSTRIK_CUSTOM(_customEvent_StartAfterImage, _customEvent_StopAfterImage)

    void init() override;

private:
    /// Every step: a new copy once the interval has passed, and the ageing of the copies.
    void whenUpdated();
    /// A new image of the actor's current frame, on top of the actor's layer at its place.
    core::Ref<plindex::BitmapWrapper> attachCopy(bool blended);
};

}  // namespace scripts
