/*
 * Runs the main menu as a small state machine that menuStep() drives on each update. The fields
 * "Changing Control" and "Controller Setup" decide who takes input: the menu itself, keyPressed()
 * waiting for a key, or gamepadPressed() walking through the set-up steps. Two states have no
 * flag: the controls screen is open while a panel actor lives, and the volume can change while a
 * read-out actor lives. The selected button and the row number say what a select acts on, and the
 * border actors are moved along with them.
 */
#include "game/menus/SceneEvents_21.h"

#include <algorithm>
#include <array>

#include "core/Array.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/graphics/G.h"
#include "engine/input/CustomControls.h"
#include "engine/input/Input.h"
#include "engine/input/InputLink.h"
#include "engine/input/Key.h"
#include "engine/models/actor/Actor.h"
#include "engine/utils/Utils.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "game/ScriptRegistration.h"
#include "game/menus/SavedGame.h"

namespace scripts {

using core::Ref;
using core::Value;
using plindex::Actor;
using plindex::Input;
using Globals = Design_19_19_GlobalCustomBlocks;

namespace {

/// Rows 1 to 5 of the controls screen: the label and the control a key is bound to.
struct KeyRow {
    const char* label;
    const char* control;
};
constexpr std::array<KeyRow, 5> kKeyRows = {{
    {"LEFT: ", "G Left"},
    {"RIGHT: ", "G Right"},
    {"JUMP: ", "G Jump"},
    {"SHOOT: ", "G Shoot"},
    {"DASH: ", "G Dash"},
}};
// These follow the five key rows, so a new key row shifts all three; kBackRow is also where moving
// down stops.
constexpr int kDoubleTapRow = 6, kControllerRow = 7, kBackRow = 8;

/// The gamepad set-up's steps: the prompt while waiting, and the control the input is bound to.
struct SetupStep {
    const char* prompt;
    const char* control;
};
// The order here is the order of the prompts. Steps count from 1, so step n uses entry n - 1.
constexpr std::array<SetupStep, 8> kSetupSteps = {{
    {"MENU UP?", "Menu Up"},
    {"MENU DOWN?", "Menu Down"},
    {"LEFT?", "G Left 2"},
    {"RIGHT?", "G Right 2"},
    {"JUMP?", "G Jump 2"},
    {"SHOOT?", "G Shoot 2"},
    {"DASH?", "G Dash 2"},
    {"ESCAPE?", "Escape"},
}};
// Counted from 1 as setupStep() does: entry 5 of the table, "SHOOT?". It has to follow that entry
// if steps are added before it.
constexpr int kShootStep = 6;

/// An actor of the type at (x, y) on the front, middle or back layer (`FRONT`, `MIDDLE`, `BACK`).
Ref<Actor> create(int type, double x, double y, int layerSelector) {
    return plindex::Script::createRecycledActor(plindex::Script::getActorType(type), x, y, layerSelector);
}

/// A one-second fade out and in, colour 0, as the menu leaves.
void switchWithFade(int sceneID) {
    plindex::Script::switchScene(sceneID, plindex::Script::createFadeOut(1, 0), plindex::Script::createFadeIn(1, 0));
}

// Only null and false are off; a value of another kind, even the number 0, counts as on.
bool isOff(const Value& v) { return v.isNull() || (v.isBool() && !v.rawBool()); }

}  // namespace

void SceneEvents_21::init() {
    set_ChangingControl(false);
    set_ControllerSetup(false);
    set_ControllerLock(false);
    // The list must exist before _customEvent_setValidControls() pushes the key names into it.
    set_ValidControls(newList());
    const double sceneWidth = getSceneWidth();
    moveCameraTo(sceneWidth * 0.5, getSceneHeight());

    const Ref<Actor> heading = create(HEADING, (sceneWidth - 420) * 0.5, getScreenY() + 15, FRONT);
    if (!heading) return;  // none can be made: no scene runs
    // Each button is placed from the one before, which fixes the order of creation: New Game
    // stands 45 below the heading, and the others follow at 75, 105, 135 and 165.
    set_NewGameButton(create(NEW_GAME, (sceneWidth - 200) * 0.5, heading->getY() + 45, MIDDLE));
    set_ContinueButton(create(CONTINUE, _NewGameButton->getX(), _NewGameButton->getY() + 30, MIDDLE));
    set_ControlsButton(create(CONTROLS, _ContinueButton->getX(), _ContinueButton->getY() + 30, MIDDLE));
    set_VolumeButton(create(VOLUME, _ControlsButton->getX(), _ControlsButton->getY() + 30, MIDDLE));
    set_ExitGameButton(create(EXIT_GAME, _VolumeButton->getX(), _VolumeButton->getY() + 30, MIDDLE));

    const std::string location = getGameAttribute("Save Location").toText();
    // An empty location means no game in progress, so the selection starts on New Game. The border
    // is created after this because it takes its position from the selected button.
    set_SelectedButton(location.empty() ? _NewGameButton : _ContinueButton);
    set_ButtonBorder(create(BORDER, _SelectedButton->getX(), _SelectedButton->getY(), FRONT));
    set_NextSceneName(sceneOfSaveLocation(location));
    _customEvent_setValidControls();

    onUpdate([this] { menuStep(); });
    onDraw([this](const Ref<plindex::G>& g) {
        if (!g) return;
        drawCredits(*g);
        drawControlsPanel(*g);
    });
    onAnyKeyPressed([this](const Value& event) { keyPressed(plindex::link::eventKeyCode(event)); });
    onAnyGamepadPressed([this](const std::string& input) { gamepadPressed(input); });
}

// Fills the names a key may have to be bound, 45 in all: 26 letters, 10 digits and 9 named keys.
// They must be spelled as Key::nameOfKey() gives them, since keyPressed() looks them up by text.
void SceneEvents_21::_customEvent_setValidControls() {
    for (char c = 'A'; c <= 'Z'; ++c) _ValidControls->push(std::string(1, c));
    for (int digit = 0; digit <= 9; ++digit) _ValidControls->push(std::to_string(digit));
    for (const char* key : {"CONTROL", "SHIFT", "TAB", "ENTER", "SPACE", "LEFT", "RIGHT", "UP", "DOWN"})
        _ValidControls->push(std::string(key));
}

// On the controls screen this moves the row marker and "Control Option" together, 24 units to a
// row, and stops at row 1. In the menu it moves one button up and does not wrap round from New
// Game.
void SceneEvents_21::_customEvent_up() {
    if (controlsScreenOpen()) {
        if (_ControlOption > 1) {
            if (_ControlsBorder) _ControlsBorder->setY(_ControlsBorder->getY() - 24);
            set_ControlOption(_ControlOption - 1);
        }
        return;
    }
    // The read-out belongs to the Volume button alone. It goes before the move, because
    // moveSelectionTo() makes a new one when the selection lands on Volume.
    for (const Ref<Actor>& readout : liveActorsOfType(VOLUME_READOUT)) recycleActor(readout);
    if (_SelectedButton == _ContinueButton) moveSelectionTo(_NewGameButton);
    else if (_SelectedButton == _ControlsButton) moveSelectionTo(_ContinueButton);
    else if (_SelectedButton == _VolumeButton) moveSelectionTo(_ControlsButton);
    else if (_SelectedButton == _ExitGameButton) moveSelectionTo(_VolumeButton);
}

void SceneEvents_21::_customEvent_down() {
    if (controlsScreenOpen()) {
        if (_ControlOption < kBackRow) {
            if (_ControlsBorder) _ControlsBorder->setY(_ControlsBorder->getY() + 24);
            set_ControlOption(_ControlOption + 1);
        }
        return;
    }
    for (const Ref<Actor>& readout : liveActorsOfType(VOLUME_READOUT)) recycleActor(readout);
    if (_SelectedButton == _NewGameButton) moveSelectionTo(_ContinueButton);
    else if (_SelectedButton == _ContinueButton) moveSelectionTo(_ControlsButton);
    else if (_SelectedButton == _ControlsButton) moveSelectionTo(_VolumeButton);
    else if (_SelectedButton == _VolumeButton) moveSelectionTo(_ExitGameButton);
}

void SceneEvents_21::_customEvent_newGame() {
    // The progress so far is saved first: play time and deaths only ever grow in the slot.
    setGameAttribute("Time", Value(std::max(Globals::gameTime, asNumber(getGameAttribute("Time")))));
    // The larger count wins: with 7 deaths in this session and 12 in the attribute, 12 is saved.
    setGameAttribute("Deaths", Value(std::max(Globals::deaths, asNumber(getGameAttribute("Deaths")))));
    saveGame(kSaveSlot);
    for (const char* mapName : {"Health Map", "Simon Map"}) {
        const Ref<core::StrMap> map = getGameAttribute(mapName).as<core::StrMap>();
        if (!map) continue;
        // The keys are taken from a copy, so the map being written is not the one being walked.
        const Ref<core::StrMap> copy = plindex::Utils::copyMap(map);
        for (const std::string& key : copy->map.keys()) map->set(key, Value(0));
    }
    setGameAttribute("Double Jump", Value(false));
    setGameAttribute("Rapid Fire", Value(false));
    setGameAttribute("Total Health", Value(3));
    setGameAttribute("Jump Height", Value(2));
    setGameAttribute("Dash Level", Value(0));
    setGameAttribute("Bosses Killed", Value(0));
    // Emptying the location marks that no game is in progress. These resets change the attributes
    // only; the slot was written above and is not saved again here.
    setGameAttribute("Save Location", Value(""));
    Globals::_customBlock_setStartMusic(true);
    Globals::_customBlock_setGameTime(0);
    Globals::_customBlock_setDeaths(0);
    // This reads "Total Health" after its reset, so the new game starts with 3.
    Globals::_customBlock_setCurrHealth(asNumber(getGameAttribute("Total Health")));
    switchWithFade(getIDForScene(kStartRoom));
}

void SceneEvents_21::_customEvent_controlSelect() {
    const int row = rowChosen(kBackRow);
    if (row >= 1 && row <= int(kKeyRows.size())) {
        // From here menuStep() does nothing until keyPressed() has taken a valid key for this row.
        set_ChangingControl(true);
    } else if (row == kDoubleTapRow) {
        setGameAttribute("Double Tap Dash", Value(!asBoolean(getGameAttribute("Double Tap Dash"))));
    } else if (row == kControllerRow) {
        set_ControllerSetup(true);
        // The marker is hidden, not recycled, so that finishing or cancelling the set-up can show
        // it again.
        if (_ControlsBorder) _ControlsBorder->disableActorDrawing();
        set_ControlButtonNumber(1);
        set_ControlButtonText(std::string(kSetupSteps[0].prompt));
    } else if (row == kBackRow) {
        const Value bindings = plindex::CustomControls::getControlConfig();
        setGameAttribute("Controls", bindings);
        Input::saveJoystickConfig("Controls");
        // The key bindings reach the save slot at once, as the gamepad map does; the rest of the
        // slot waits for the next save.
        saveData(kSaveSlot, "Controls", bindings);
        // Recycling the panels is what closes the screen, since controlsScreenOpen() only looks
        // for a live one.
        recycleActor(_ControlsBorder);
        for (const Ref<Actor>& panel : liveActorsOfType(CONTROLS_PANEL)) recycleActor(panel);
    }
}

// At most one branch runs per step: a set-up in progress shuts out the menu, and a press for
// moving or selecting comes before a volume change.
void SceneEvents_21::menuStep() {
    if (isTransitioning() || _ChangingControl) return;
    if (_ControllerSetup) {
        gamepadSetupStep();
    } else if (anyPressed({"Menu Up", "W", "Up"})) {
        _customEvent_up();
    } else if (anyPressed({"Menu Down", "S", "Down"})) {
        _customEvent_down();
    } else if (anyPressed({"Z", "Enter", "Space", "G Shoot 2"})) {
        select();
    } else if (anyDown({"Left", "A", "G Left 2"})) {
        // The loop runs once per live read-out, so without one, that is away from the Volume
        // button, Left and Right change nothing. With one, each step the key is down takes 1 off,
        // and 0 is the floor; the branch below stops at 100.
        for (size_t i = liveActorsOfType(VOLUME_READOUT).size(); i > 0; --i)
            setGameAttribute("Volume", Value(std::max(0.0, asNumber(getGameAttribute("Volume")) - 1)));
    } else if (anyDown({"Right", "D", "G Right 2"})) {
        for (size_t i = liveActorsOfType(VOLUME_READOUT).size(); i > 0; --i)
            setGameAttribute("Volume", Value(std::min(asNumber(getGameAttribute("Volume")) + 1, 100.0)));
    }
}

void SceneEvents_21::select() {
    // The controls screen is asked first because the Controls button stays selected beneath it.
    // Volume has no action of its own here.
    if (controlsScreenOpen()) _customEvent_controlSelect();
    else if (_SelectedButton == _NewGameButton) _customEvent_newGame();
    else if (_SelectedButton == _ContinueButton) continueGame();
    else if (_SelectedButton == _ControlsButton) openControlsScreen();
    else if (_SelectedButton == _ExitGameButton) exitGame();
}

void SceneEvents_21::continueGame() {
    // Continue can be reached with the arrows even when there is no saved room; selecting it then
    // does nothing.
    if (getGameAttribute("Save Location").toText().empty()) return;
    setGameAttribute("Time", Value(Globals::gameTime));
    setGameAttribute("Deaths", Value(Globals::deaths));
    saveGame(kSaveSlot);
    Globals::_customBlock_setStartMusic(true);
    Globals::_customBlock_setCurrHealth(asNumber(getGameAttribute("Total Health")));
    // The name was worked out in init(). One that matches no scene leads to the start room instead
    // of failing the switch.
    switchWithFade(getIDForScene(knownSceneOrStart(_NextSceneName, "SceneEvents_21")));
}

// The menu's actors are fields a script may empty by name: what is gone is passed over.
void SceneEvents_21::moveSelectionTo(const Ref<Actor>& button) {
    set_SelectedButton(button);
    if (!button) return;
    if (_ButtonBorder) _ButtonBorder->setY(button->getY());
    if (button == _VolumeButton)
        create(VOLUME_READOUT, _VolumeButton->getX() + 210, _VolumeButton->getY() + 5, FRONT);
}

void SceneEvents_21::openControlsScreen() {
    if (!_NewGameButton) return;  // the panel stands under it
    const double sceneWidth = getSceneWidth();
    // With New Game at y 60 the panel stands at 55 and the marker at 64. Row 1 is set below to
    // match that position, as later moves only add or subtract 24.
    const Ref<Actor> panel = create(CONTROLS_PANEL, (sceneWidth - 320) * 0.5, _NewGameButton->getY() - 5, FRONT);
    set_ControlsBorder(create(ROW_MARKER, (sceneWidth - 300) * 0.5, panel->getY() + 9, FRONT));
    set_ControlOption(1);
}

bool SceneEvents_21::controlsScreenOpen() const { return !liveActorsOfType(CONTROLS_PANEL).empty(); }

// Cancelling keeps the inputs already bound, because gamepadPressed() maps each one as it arrives
// and nothing here takes them back. A later set-up starts again at step 1.
void SceneEvents_21::gamepadSetupStep() {
    if (!isKeyPressed("Escape")) return;
    if (_ControlsBorder) _ControlsBorder->enableActorDrawing();
    set_ControllerSetup(false);
}

void SceneEvents_21::keyPressed(int code) {
    if (!_ChangingControl) return;
    const std::string name = plindex::Key::nameOfKey(code);
    // A key outside the list is ignored and the row goes on waiting.
    if (_ValidControls->indexOf(Value(name)) < 0) return;
    // Row 1 is entry 0 of the table. The binding works at once but is written to the slot only
    // when "--BACK--" is selected.
    if (const int row = rowChosen(int(kKeyRows.size())))
        plindex::CustomControls::setControl(kKeyRows[size_t(row - 1)].control, code);
    // The menu listens again a moment later, so the key is not also taken as a menu key.
    later(30, nullptr, [this] { set_ChangingControl(false); });
}

void SceneEvents_21::gamepadPressed(const std::string& input) {
    if (!_ControllerSetup || _ControllerLock) return;
    // Further gamepad inputs are dropped until the timer clears the lock, so one push that reports
    // several inputs does not fill several steps.
    set_ControllerLock(true);
    later(200, nullptr, [this] { set_ControllerLock(false); });
    if (const int step = setupStep()) {
        // The current step's entry is bound, then the next one's prompt is shown: step 1 binds
        // "Menu Up" and asks "MENU DOWN?". Step 8 has no next prompt, so it ends the set-up.
        Input::mapJoystickButton(input, kSetupSteps[size_t(step - 1)].control);
        if (step < int(kSetupSteps.size())) {
            set_ControlButtonText(std::string(kSetupSteps[size_t(step)].prompt));
        } else {
            if (_ControlsBorder) _ControlsBorder->enableActorDrawing();
            set_ControllerSetup(false);
        }
    }
    // After the last step the number becomes 9, which setupStep() reads as none; selecting
    // "CONTROLLER SETUP" sets it back to 1.
    set_ControlButtonNumber(_ControlButtonNumber + 1);
}

void SceneEvents_21::drawCredits(plindex::G& g) { g.setFont(getFont(174)); }

void SceneEvents_21::drawControlsPanel(plindex::G& g) {
    for (const Ref<Actor>& panel : liveActorsOfType(CONTROLS_PANEL)) {
        g.setFont(getFont(161));
        const double x = panel->getScreenX() + 19;
        if (!_ControllerSetup) {
            // 0 matches no row, as the loop below compares with 1 to 5.
            const int waitingRow = _ChangingControl ? rowChosen(int(kKeyRows.size())) : 0;
            double y = 66;
            for (size_t i = 0; i < kKeyRows.size(); ++i, y += 24) {
                const bool waiting = waitingRow == int(i) + 1;
                g.drawString(std::string(kKeyRows[i].label) +
                                 (waiting ? "?????" : Globals::_customBlock_keyNameOfControl(kKeyRows[i].control)),
                             x, y);
            }
            // The loop has left y at 66 + 5 * 24 = 186, the sixth row; the two lines after it
            // stand at 210 and 234. This spacing has to equal the marker's step of 24.
            g.drawString(std::string("DOUBLE TAP DASH = ") + (isOff(getGameAttribute("Double Tap Dash")) ? "NO" : "YES"),
                         x, y);
            g.drawString("CONTROLLER SETUP", x, y + 24);
            g.drawString("--BACK--", x, y + 48);
        } else {
            g.setFont(getFont(170));
            g.drawString(_ControlButtonText, x, 100);
            g.setFont(getFont(161));
            if (setupStep() == kShootStep) g.drawString("(ALSO MENU SELECT)", x, 145);
            g.drawString("PRESS ESC TO CANCEL", x, 190);
        }
    }
}

// The limit is the caller's: with "Control Option" at 6, a limit of 8 gives 6 and a limit of 5
// gives 0, so the double-tap row is never taken for a key row.
int SceneEvents_21::rowChosen(int last) const { return wholeNumberIn(_ControlOption, 1, last).value_or(0); }

int SceneEvents_21::setupStep() const {
    return wholeNumberIn(_ControlButtonNumber, 1, int(kSetupSteps.size())).value_or(0);
}

bool SceneEvents_21::anyPressed(std::initializer_list<const char*> controls) {
    return std::any_of(controls.begin(), controls.end(), [](const char* c) { return isKeyPressed(c); });
}

bool SceneEvents_21::anyDown(std::initializer_list<const char*> controls) {
    return std::any_of(controls.begin(), controls.end(), [](const char* c) { return isKeyDown(c); });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(SceneEvents_21)

}  // namespace scripts
