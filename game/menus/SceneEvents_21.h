#pragma once
#include <initializer_list>
#include <string>

#include "game/GameScript.h"

namespace plindex {
class G;
}

namespace scripts {

/// The main menu with its controls screen: New Game, Continue, Controls, Volume and Exit Game;
/// on the controls screen the five gameplay keys, the double-tap dash and the gamepad set-up.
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

    /// Actor types of the menu.
    enum Type {
        HEADING = 58,
        NEW_GAME = 60,
        CONTINUE = 62,
        CONTROLS = 153,
        VOLUME = 155,
        EXIT_GAME = 157,
        BORDER = 151,
        VOLUME_READOUT = 166,
        CONTROLS_PANEL = 159,
        ROW_MARKER = 164,
    };

private:
    /// The menu step: navigation, the actions and the volume.
    void menuStep();
    void select();
    void continueGame();
    /// Moves the border (and the volume read-out) to the button; nothing without one.
    void moveSelectionTo(const core::Ref<plindex::Actor>& button);
    void openControlsScreen();
    bool controlsScreenOpen() const;
    /// The gamepad set-up as the menu step sees it: only Escape, which cancels it.
    void gamepadSetupStep();
    /// A key went down: while waiting for one, a valid key binds the row's control.
    void keyPressed(int code);
    /// A gamepad input went down: during the set-up it is bound to the step's control.
    void gamepadPressed(const std::string& input);
    /// The row "Control Option" names, from 1 to `last`; 0 for none (no row).
    int rowChosen(int last) const;
    /// The gamepad set-up's step "Control Button Number" names, from 1 to 8; 0 for none.
    int setupStep() const;
    void drawCredits(plindex::G& g);
    void drawControlsPanel(plindex::G& g);
    static bool anyPressed(std::initializer_list<const char*> controls);
    static bool anyDown(std::initializer_list<const char*> controls);
};

}  // namespace scripts
