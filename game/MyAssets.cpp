/*
 * Supplies the game's start-up configuration: the default key bindings, the values of the static
 * settings, and the entry points that pass the asset and scene maps to `AssetList`. Constructing
 * the object defines the controls in the engine's input, while `resetStatics` separately sets the
 * configuration back to fixed values. The registration at the end exposes the settings by name.
 */
#include "game/MyAssets.h"

#include "core/Array.h"
#include "core/Registry.h"
#include "engine/input/Input.h"
#include "engine/io/AssetList.h"

namespace scripts {

// The size is written out and must follow the rows: with fewer rows than 31 the rest would be
// pairs with a null name, which the constructor would pass on. Names are unique but codes are not:
// "Left" and "G Left" share 37. The names ending in " 2" are the second bindings that
// `isControlPressed` and `isControlDown` look up, so "G Left 2" must keep the exact spelling of "G
// Left" plus the suffix.
const std::pair<const char*, int> MyAssets::DEFAULT_CONTROLS[31] = {
    {"Up", 38},         {"Down", 40},      {"Left", 37},       {"Right", 39},     {"R", 82},
    {"H", 72},          {"D", 68},         {"P", 80},          {"Shift", 16},     {"X", 88},
    {"F", 70},          {"E", 69},         {"S", 83},          {"W", 87},         {"A", 65},
    {"Space", 32},      {"Enter", 13},     {"Z", 90},          {"G Left", 37},    {"G Right", 39},
    {"G Jump", 38},     {"G Shoot", 32},   {"G Dash", 16},     {"Escape", 27},    {"Menu Up", 112},
    {"Menu Down", 113}, {"G Left 2", 114}, {"G Right 2", 115}, {"G Jump 2", 116}, {"G Shoot 2", 117},
    {"G Dash 2", 118},
};

MyAssets::MyAssets() {
    plindex::Input::enable();
    // Each code is wrapped in a list of one, the form in which `_customBlock_keyNameOfControl`
    // reads a binding; a bare number would be read there as no key.
    for (const auto& [name, key] : DEFAULT_CONTROLS)
        plindex::Input::define(name, core::Value(core::Array::make({core::Value(key)})));
}

// The constructor does not call this. A setting left out here would keep its last value through a
// reset, so a new static needs a line here as well as in the registration.
void MyAssets::resetStatics() {
    landscape = true;
    autorotate = false;
    stretchToFit = false;
    scaleToFit1 = false;
    scaleToFit2 = false;
    scaleToFit3 = true;
    stageWidth = 480;
    stageHeight = 320;
    initSceneID = 7;
    physicsMode = 0;
    gameScale = 2.0;
    gameImageBase = "2x";
    antialias = true;
    pixelsnap = false;
    startInFullScreen = true;
    scaleMode = 5;
    adPositionBottom = true;
    testAds = false;
    whirlID.clear();
    whirlID1.clear();
    ioswhirlID.clear();
    ioswhirlID1.clear();
    cpmstarID.clear();
    newgroundsID.clear();
    newgroundsKey.clear();
    releaseMode = true;
    showConsole = false;
    debugDraw = false;
    always1x = false;
    maxScale = 4.0;
    disableBackButton = false;
}

void MyAssets::loadResources(core::Ref<core::StrMap> assets) {
    // The map is dereferenced for the call, so a null one is skipped and nothing is loaded.
    if (assets) plindex::AssetList::loadResources(*assets);
}

void MyAssets::loadScenes(core::Ref<core::IntMap> scenes) {
    if (scenes) plindex::AssetList::loadScenes(*scenes);
}

VOSTRIK_REGISTER(MyAssets, "scripts.MyAssets", "com.plindex.AssetLoader") {
    using M = MyAssets;
    // Unlike the fields of `Design_19_19_GlobalCustomBlocks`, these are registered without the
    // `false` that refuses writes by name. The reset and the two load functions are not registered
    // here, so they are reached by direct call.
    c.constructor<>()
        .staticField("landscape", &M::landscape)
        .staticField("autorotate", &M::autorotate)
        .staticField("stretchToFit", &M::stretchToFit)
        .staticField("scaleToFit1", &M::scaleToFit1)
        .staticField("scaleToFit2", &M::scaleToFit2)
        .staticField("scaleToFit3", &M::scaleToFit3)
        .staticField("stageWidth", &M::stageWidth)
        .staticField("stageHeight", &M::stageHeight)
        .staticField("initSceneID", &M::initSceneID)
        .staticField("physicsMode", &M::physicsMode)
        .staticField("gameScale", &M::gameScale)
        .staticField("gameImageBase", &M::gameImageBase)
        .staticField("antialias", &M::antialias)
        .staticField("pixelsnap", &M::pixelsnap)
        .staticField("startInFullScreen", &M::startInFullScreen)
        .staticField("scaleMode", &M::scaleMode)
        .staticField("adPositionBottom", &M::adPositionBottom)
        .staticField("testAds", &M::testAds)
        .staticField("whirlID", &M::whirlID)
        .staticField("whirlID1", &M::whirlID1)
        .staticField("ioswhirlID", &M::ioswhirlID)
        .staticField("ioswhirlID1", &M::ioswhirlID1)
        .staticField("cpmstarID", &M::cpmstarID)
        .staticField("newgroundsID", &M::newgroundsID)
        .staticField("newgroundsKey", &M::newgroundsKey)
        .staticField("releaseMode", &M::releaseMode)
        .staticField("showConsole", &M::showConsole)
        .staticField("debugDraw", &M::debugDraw)
        .staticField("always1x", &M::always1x)
        .staticField("maxScale", &M::maxScale)
        .staticField("disableBackButton", &M::disableBackButton);
}

}  // namespace scripts
