#pragma once
#include "platform/display/Sprite.h"

/// The root display object of the game: fits the game's stage to the window or screen and hands
/// itself to a new Engine once it is on the stage. It stays the engine's root for the whole run.
class Universal : public platform::Sprite {
    VOSTRIK_CLASS(Universal)
    /// Subscribes `onAdded` to the object's own added-to-stage event.
    Universal();

    /// Creates the root object and adds it to the stage.
    static void main();

    /// Added to the stage: hands over to the engine, once.
    virtual void onAdded(const core::Value& event);
    virtual void init();
    virtual void onKeyDown(const core::Value& event) {}
    virtual void initServices() {}
    /// Picks the image set and fits the root to the stage (`fullScreen`: to the screen).
    virtual void initScreen(bool fullScreen = false);

private:
    core::Value addedListener_;
};
