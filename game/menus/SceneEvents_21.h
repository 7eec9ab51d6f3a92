#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The main menu with its controls screen: New Game, Continue, Controls, Volume and Exit Game.
class SceneEvents_21 : public SceneGameScript<SceneEvents_21> {
    VOSTRIK_GAME_SCRIPT(SceneEvents_21)
    // clang-format off
    VOSTRIK_ATTRIBUTES((SelectedButton, "Selected Button", Actor, ),
        (ButtonBorder, "Button Border", Actor, ),
        (NewGameButton, "New Game Button", Actor, ),
        (ContinueButton, "Continue Button", Actor, ),
        (ControlsButton, "Controls Button", Actor, ),
        (VolumeButton, "Volume Button", Actor, ),
        (ExitGameButton, "Exit Game Button", Actor, ),
        (NextSceneName, "Next Scene Name", Text, ),
        (ControlOption, "Control Option", Number, 0),
        (ControlsBorder, "Controls Border", Actor, ),
        (ChangingControl, "Changing Control", Boolean, false),
        (ValidControls, "Valid Controls", List, ),
        (ControllerSetup, "Controller Setup", Boolean, false),
        (ControlButtonNumber, "Control Button Number", Number, 0),
        (ControlButtonText, "Control Button Text", Text, ),
        (ControllerLock, "Controller Lock", Boolean, false))
    // clang-format on

    virtual void _customEvent_setValidControls();
    virtual void _customEvent_up();
    virtual void _customEvent_down();
    virtual void _customEvent_newGame();
    virtual void _customEvent_controlSelect();
    VOSTRIK_CUSTOM(_customEvent_setValidControls, _customEvent_up, _customEvent_down, _customEvent_newGame,
                   _customEvent_controlSelect)

    void init() override;
};

}  // namespace scripts
