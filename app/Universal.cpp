/*
 * Puts the game's root display object on the stage, fits it to the window or screen and starts the
 * engine with it. Adding the object raises its added-to-stage event, which leads through onAdded
 * to init; init then sets up services, the screen and the engine, in that order. The fit takes its
 * settings from MyAssets and the game file, and leaves its results in Engine's statics, in
 * MyAssets and in the object's own position and scale. Engine::engine doubles as the sign that a
 * game is running, so it must be null when start-up begins.
 */
#include "app/Universal.h"

#include <optional>
#include <vector>

#include "app/ApplicationMain.h"
#include "core/Closure.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/ScreenSetup.h"
#include "game/MyAssets.h"
#include "platform/app/Application.h"
#include "platform/app/Backend.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/geom/Rectangle.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlElement.h"

using plindex::Engine;
using scripts::MyAssets;

Universal::Universal() {
    // The handle is kept because init needs it to unsubscribe. The event itself is not passed on:
    // onAdded gets a null value and ignores it.
    addedListener_ =
        on(platform::Event::ADDED_TO_STAGE, [this](platform::Event&) { onAdded(core::Value()); });
}

void Universal::main() {
    if (!ApplicationMain::running()) throw core::ScriptError("Universal.main needs the running application");
    // Both checks come before the stage is touched, so a refused call changes nothing.
    if (Engine::engine) throw core::ScriptError("Universal.main: the game is already running");
    platform::Stage& stage = ApplicationMain::app().stage();
    stage.align = platform::Stage::ALIGN_TOP_LEFT;
    stage.scaleMode = platform::Stage::SCALE_NO_SCALE;
    ApplicationMain::app().root()->addChild(std::make_shared<Universal>());
}

void Universal::onAdded(const core::Value&) {
    init();
}

// Scripts can also call this by name, without going through main or the event, so it makes its own
// checks.
void Universal::init() {
    if (!stage()) throw core::ScriptError("Universal is not on the stage");
    // One game at a time: a second engine would take the place of the one whose scene runs.
    if (Engine::engine) throw core::ScriptError("Universal.init: the game is already running");
    initServices();
    // Unsubscribed before the engine exists, so that adding the object to the stage again does not
    // start a second game.
    removeEventListener(platform::Event::ADDED_TO_STAGE, addedListener_);
    if (MyAssets::startInFullScreen) {
        // The switch is requested first because initScreen reads the stage's current size.
        stage()->setDisplayState(platform::Stage::STATE_FULL_SCREEN_INTERACTIVE);
        initScreen(true);
    } else {
        initScreen(false);
    }
    // shared_from_this needs an object already owned by a shared_ptr, as main's make_shared
    // provides.
    Engine::create(std::static_pointer_cast<platform::Sprite>(shared_from_this()));
}

void Universal::initScreen(bool fullScreen) {
    platform::Stage* st = stage();
    if (!st) throw core::ScriptError("Universal is not on the stage");
    if (DisplayObject* holder = parent()) {
        // Clears the parent's offset and scale, so that it adds none to the fit computed below.
        holder->x = holder->y = 0;
        holder->scaleX = holder->scaleY = 1;
    }
    Engine::stage = std::static_pointer_cast<platform::Stage>(st->shared_from_this());

    const std::string path = "assets/data/game.xml";
    platform::AssetLibrary* assets = platform::AssetLibrary::get();
    // A missing asset library gives empty text and is treated like a missing game file.
    const std::string text = assets ? assets->getText(path) : std::string();
    // Without the game file the screen keeps its default scales; loading the game data then
    // says what is missing.
    const std::optional<platform::XmlDocument> doc =
        text.empty() ? std::nullopt : std::optional(platform::XmlDocument::parse(text, path));

    plindex::ScreenSetup::Inputs in;
    in.stageWidth = MyAssets::stageWidth;
    in.stageHeight = MyAssets::stageHeight;
    in.landscape = MyAssets::landscape;
    in.gameScale = MyAssets::gameScale;
    in.gameImageBase = MyAssets::gameImageBase;
    in.maxScale = MyAssets::maxScale;
    in.stretchToFit = MyAssets::stretchToFit;
    in.scaleToFit1 = MyAssets::scaleToFit1;
    in.scaleToFit2 = MyAssets::scaleToFit2;
    in.scaleToFit3 = MyAssets::scaleToFit3;
    in.enabled = doc ? plindex::ScreenSetup::readEnabledScales(doc->firstElement()) : std::vector<bool>();
    in.fullScreen = fullScreen;
    in.stageCurrentWidth = st->stageWidth();
    in.stageCurrentHeight = st->stageHeight();
    // The stage size stands in for the resolution when there is no back end: a 960 by 640 stage is
    // then passed on as a 960 by 640 screen.
    int rx = st->stageWidth(), ry = st->stageHeight();
    if (platform::Backend* b = st->backend()) {
        b->screenResolution(rx, ry);
        in.dpi = b->screenDPI();
    }
    in.resolutionX = rx;
    in.resolutionY = ry;
    in.scaleX = scaleX;
    in.scaleY = scaleY;
    in.x = x;
    in.y = y;

    const plindex::ScreenSetup::Result r = plindex::ScreenSetup::compute(in);
    Engine::SCALE = r.scale;
    Engine::IMG_BASE = r.imgBase;
    // The device flags only accumulate: one that is already true stays true whatever this result
    // says.
    Engine::isStandardIOS = Engine::isStandardIOS || r.isStandardIOS;
    Engine::isExtendedIOS = Engine::isExtendedIOS || r.isExtendedIOS;
    Engine::isIPhone6 = Engine::isIPhone6 || r.isIPhone6;
    Engine::isIPhone6Plus = Engine::isIPhone6Plus || r.isIPhone6Plus;
    Engine::isTabletIOS = Engine::isTabletIOS || r.isTabletIOS;
    scaleX = r.scaleX;
    scaleY = r.scaleY;
    x = r.x;
    y = r.y;
    scrollRect = std::make_shared<platform::Rectangle>(0, 0, r.clipWidth, r.clipHeight);
    // The computed size replaces the configured one, so a later call starts from these values, as
    // it does from the scale and position set above.
    MyAssets::stageWidth = r.stageWidth;
    MyAssets::stageHeight = r.stageHeight;
}

VOSTRIK_REGISTER(Universal, "Universal", "platform.display.Sprite") {
    c.constructor<>()
        .method<&Universal::onAdded>("onAdded")
        .method<&Universal::init>("init")
        .method<&Universal::onKeyDown>("onKeyDown")
        .method<&Universal::initServices>("initServices")
        .method<&Universal::initScreen>("initScreen")
        .staticMethod<&Universal::main>("main");
}
