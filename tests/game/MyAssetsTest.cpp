/*
 * Checks the game's settings class by going through the registry with class and member names. The
 * settings are statics and can be read without an instance, whereas the default controls reach the
 * shared control map of Input only when an instance is constructed.
 */
#include <gtest/gtest.h>

#include "core/Array.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/input/Input.h"
#include "game/MyAssets.h"

TEST(MyAssets, SettingsReadByNameAsTheEngineReadsThem) {
    EXPECT_EQ(core::Registry::getStatic("scripts.MyAssets", "stageWidth").toInt(), 480);
    EXPECT_EQ(core::Registry::getStatic("scripts.MyAssets", "initSceneID").toInt(), 7);
    EXPECT_EQ(core::Registry::getStatic("scripts.MyAssets", "gameImageBase").toText(), "2x");
    EXPECT_TRUE(core::Registry::getStatic("scripts.MyAssets", "startInFullScreen").toBool());
    EXPECT_DOUBLE_EQ(core::Registry::getStatic("scripts.MyAssets", "maxScale").toFloat(), 4.0);
    for (const char* id : {"whirlID", "whirlID1", "ioswhirlID", "ioswhirlID1", "cpmstarID", "newgroundsID", "newgroundsKey"}) {
        core::Value v = core::Registry::getStatic("scripts.MyAssets", id);
        EXPECT_TRUE(v.isString()) << id;
        EXPECT_EQ(v.toText(), "") << id;
    }
}

TEST(MyAssets, ConstructionDefinesTheDefaultControlsReplacingEarlierBindings) {
    // Two keys are bound beforehand, so the length of 1 found later shows that construction
    // replaces the list and does not append to it.
    plindex::Input::define("G Jump", core::Value(core::Array::make({core::Value(99), core::Value(98)})));
    auto assets = core::Registry::create("scripts.MyAssets");
    ASSERT_TRUE(assets);
    // Fetched after construction, so it shows the bindings the constructor wrote.
    auto controls = plindex::Input::getControlMap();
    core::Array* jump = controls->get("G Jump").array();
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->length(), 1);
    EXPECT_EQ(jump->get(0).toInt(), 38);
    EXPECT_EQ(controls->get("G Dash 2").array()->get(0).toInt(), 118);
    EXPECT_EQ(controls->get("Shift").array()->get(0).toInt(), 16);
}
