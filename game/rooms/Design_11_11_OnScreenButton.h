#pragma once
#include "game/GameScript.h"

namespace scripts {

/// An on-screen button that stands for a named control: pinned to the screen, it presses and releases the
/// control under touches.
class Design_11_11_OnScreenButton : public ActorGameScript<Design_11_11_OnScreenButton> {
    VOSTRIK_GAME_SCRIPT(Design_11_11_OnScreenButton)
    // clang-format off
    VOSTRIK_ATTRIBUTES((actor, "Actor", ThisActor, ),
        (NormalAnimation, "Normal Animation", Animation, ),
        (PressedAnimation, "Pressed Animation", Animation, ),
        (Control, "Control", Control, ),
        (ShowOnlyinMobileGames, "Show Only in Mobile Games", Boolean, false),
        (Down, "Down", Boolean, false),
        (AllowSlide, "Allow Slide", Boolean, false),
        (HoverAnimation, "Hover Animation", Animation, ),
        (TouchingIDs, "Touching IDs", List, ),
        (OnSelf, "On Self", Boolean, false),
        (WasTouching, "Was Touching", Boolean, false),
        (EnableMultiTouch, "Enable Multi-Touch", Boolean, true),
        (HorizontalOffset, "Horizontal Offset", Number, 0),
        (Released, "Released", Boolean, false),
        (VerticalOffset, "Vertical Offset", Number, 0))
    // clang-format on

    void init() override;
};

}  // namespace scripts
