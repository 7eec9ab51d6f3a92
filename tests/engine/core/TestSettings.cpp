// The project settings the engine tests run with (the game's own settings class is not linked
// into this binary): a 480 x 320 stage, physics on, first scene 1, windowed.
#include "core/Registry.h"

namespace enginetest {

class TestSettings : public core::Object {
    VOSTRIK_CLASS(TestSettings)
    static inline int stageWidth = 480, stageHeight = 320, initSceneID = 1, physicsMode = 0;
    static inline double gameScale = 2.0, maxScale = 4.0;
    static inline bool landscape = true, startInFullScreen = false, debugDraw = false, showConsole = false,
                              pixelsnap = false;
};

VOSTRIK_REGISTER(TestSettings, "enginetest.Settings", "") {
    c.staticField("stageWidth", &TestSettings::stageWidth)
        .staticField("stageHeight", &TestSettings::stageHeight)
        .staticField("initSceneID", &TestSettings::initSceneID)
        .staticField("physicsMode", &TestSettings::physicsMode)
        .staticField("gameScale", &TestSettings::gameScale)
        .staticField("maxScale", &TestSettings::maxScale)
        .staticField("landscape", &TestSettings::landscape)
        .staticField("startInFullScreen", &TestSettings::startInFullScreen)
        .staticField("debugDraw", &TestSettings::debugDraw)
        .staticField("showConsole", &TestSettings::showConsole)
        .staticField("pixelsnap", &TestSettings::pixelsnap);
}

void TestSettings_physicsMode(int mode) {
    TestSettings::physicsMode = mode;
}

}  // namespace enginetest
