#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The mute button: each mouse press mutes or unmutes all sounds; its speaker shows which.
class ActorEvents_68 : public ActorGameScript<ActorEvents_68> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_68)

    virtual void _customEvent_scMode();
    VOSTRIK_CUSTOM(_customEvent_scMode)

    void init() override;

private:
    /// A mouse press on the button: mute, or unmute at the level "Volume" sets.
    void whenClicked();
    /// The speaker picture: "Sound Off" while "Mute" holds true, else "Sound On".
    void showSound();
};

}  // namespace scripts
