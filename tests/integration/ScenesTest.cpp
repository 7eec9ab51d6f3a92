// Every scene of the compiled content entered in the running program, headless and in the GL
// window: its size, layers, tiles and regions checked against the zone map and the scene list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "app/ApplicationMain.h"
#include "core/Array.h"
#include "core/ScriptError.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/Data.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "game/MyAssets.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioDevice.h"
#include "platform/gl/GLBackend.h"
#include "platform/headless/HeadlessBackend.h"
#include "physics/dynamics/P2World.h"
#include "tests/integration/ProgramFixture.h"
#include "tests/integration/ZoneMap.h"

using plindex::Engine;
using zonemap::kRooms;
using zonemap::Room;

namespace {

// The other scenes of the scene list and their sizes.
struct Shell {
    int id;
    const char* name;
    int width, height;
};
const Shell kShells[] = {
    {0, "Level Template", 640, 480}, {7, "Loading Scene", 480, 320}, {21, "Main Menu", 480, 320},
    {22, "Second Loading Scene", 480, 320}, {49, "Trailer End", 480, 320}, {64, "Game End", 480, 320},
    {65, "Steam BG 1", 480, 320}, {66, "Steam BG 2", 480, 320}, {67, "Steam BG 3", 480, 320},
    {68, "Steam BG 4", 480, 320}, {69, "Steam BG 5", 480, 320},
};

/// The GL window on a clock that moves only when told to, as the headless back end's does.
class ManualClockGL : public platform::GLBackend {
public:
    double clock = 0;
    double nowMs() override { return clock; }
    void sleepUntil(double ms) override { clock = std::max(clock, ms); }
};

/// The program started on the headless back end, or in the GL window when `inWindow` says so.
class Scenes : public ProgramTest {
protected:
    virtual bool inWindow() const { return false; }
    void SetUp() override {
        ProgramTest::SetUp();
        if (HasFatalFailure()) return;
        if (!inWindow()) {
            headless = start();
            return;
        }
        if (!platform::GLBackend::displayAvailable()) GTEST_SKIP() << "no display";
        window = new ManualClockGL();
        ApplicationMain::makeBackend = [this] { return std::unique_ptr<platform::Backend>(window); };
        ApplicationMain::contentFolder = std::filesystem::current_path().string();
        try {
            ApplicationMain::start();
        } catch (const core::ScriptError& e) {
            GTEST_SKIP() << e.what();  // a display without a usable GL context
        }
    }
    /// One frame 16 ms after the previous one.
    void frame() {
        if (window)
            window->clock += 16;
        else
            headless->advance(16);
        ApplicationMain::app().frame();
    }
    /// Switches to the scene and runs frames until it is entered and, with `draw`, drawn (the
    /// loading scenes move on in their first step, so they are looked at as they are entered).
    Engine& enter(int id, bool draw = true) {
        Engine& e = *Engine::engine;
        for (int i = 0; i < 100 && e.isTransitioning(); ++i) frame();
        e.switchScene(id, nullptr, nullptr);
        for (int i = 0; i < 10 && (!e.scene || e.scene->ID != id); ++i) frame();
        if (draw) frame();
        return e;
    }
    static core::Ref<plindex::TileLayer> tilesOf(Engine& e) {
        auto l = std::dynamic_pointer_cast<plindex::Layer>(e.layerStack.layersByName->get("Tiles").as<plindex::RegularLayer>());
        return l ? l->tiles : nullptr;
    }
    platform::HeadlessBackend* headless = nullptr;
    ManualClockGL* window = nullptr;
};

/// The scene list's checks, run headless and in the window.
class EveryScene : public Scenes, public testing::WithParamInterface<bool> {
protected:
    bool inWindow() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Backends, EveryScene, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Window" : "Headless"; });

}  // namespace

TEST_P(EveryScene, EveryRoomLoadsWithItsSizeLayersAndTiles) {
    for (const Room& r : kRooms) {
        SCOPED_TRACE(r.name);
        Engine& e = enter(r.id);
        ASSERT_TRUE(e.scene && e.scene->ID == r.id);
        EXPECT_EQ(e.scene->name, r.name);
        const int cellsX = r.x1 - r.x0 + 1, cellsY = r.y1 - r.y0 + 1;
        EXPECT_EQ(Engine::sceneWidth, 640 * cellsX);
        EXPECT_EQ(Engine::sceneHeight, 480 * cellsY);
        EXPECT_EQ(e.layerStack.interactiveLayers->length(), 2);
        EXPECT_EQ(e.layerStack.backgroundLayers->length(), 1);
        auto tiles = tilesOf(e);
        ASSERT_TRUE(tiles);
        ASSERT_EQ(tiles->numCols, 40 * cellsX);
        ASSERT_EQ(tiles->numRows, 30 * cellsY);
        EXPECT_GT(tiles->drawnCells, 0) << "the first frame draws the room's tiles";
    }
}

TEST_P(EveryScene, EveryOtherSceneLoadsAsASmallShell) {
    for (const Shell& s : kShells) {
        SCOPED_TRACE(s.name);
        Engine& e = enter(s.id, false);
        ASSERT_TRUE(e.scene && e.scene->ID == s.id);
        EXPECT_EQ(e.scene->name, s.name);
        EXPECT_EQ(Engine::sceneWidth, s.width);
        EXPECT_EQ(Engine::sceneHeight, s.height);
        EXPECT_EQ(e.layerStack.interactiveLayers->length(), 2);
        ASSERT_TRUE(tilesOf(e));
        EXPECT_EQ(tilesOf(e)->numCols, s.width / 16);
    }
    auto scenes = plindex::GameModel::get()->scenes;
    ASSERT_TRUE(scenes);
    EXPECT_EQ(int(scenes.size()), int(std::size(kRooms) + std::size(kShells))) << "the whole scene list";
}

TEST_F(Scenes, PlacedContentComesWithTheScene) {
    Engine& e = enter(23);
    ASSERT_TRUE(e.scene->regions);
    auto start = e.scene->regions->get(0);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->name, "Start");
    EXPECT_DOUBLE_EQ(start->x, 9.6);
    EXPECT_DOUBLE_EQ(e.gravityY, 70);
}
