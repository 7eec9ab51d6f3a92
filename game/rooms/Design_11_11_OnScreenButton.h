#pragma once
#include "game/GameScript.h"

namespace platform {
class TouchEvent;
}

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

    /// Button actor type's name to the touch point IDs that buttons of that type hold now.
    static inline core::Ref<core::StrMap> touchIDs;

    void init() override;

private:
    /// Whether the touch is on the button, its area widened by the offsets; kept in "On Self".
    bool touchIsOnSelf(const platform::TouchEvent& touch);
    /// The touch point IDs held by buttons of this button's type.
    core::Ref<core::Array> heldTouches();
    void whenTouchStarts(const platform::TouchEvent& touch);
    void whenTouchMoves(const platform::TouchEvent& touch);
    void whenTouchEnds(const platform::TouchEvent& touch);
};

}  // namespace scripts
