// Every scene of the compiled content entered in the running program, headless and in the GL
// window: its size, layers, tiles and regions checked against the zone map and the scene list;
// its behaviours, event sheet and placed actors made and run for a few steps without a fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/ApplicationMain.h"
#include "core/Array.h"
#include "core/Log.h"
#include "core/ScriptError.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorInstance.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/AssetList.h"
#include "engine/io/Data.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/scene/ActorInstance.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "game/MyAssets.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioDevice.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/GLBackend.h"
#include "platform/headless/HeadlessBackend.h"
#include "physics/dynamics/P2World.h"
#include "support/ManualClockGL.h"
#include "tests/integration/ProgramFixture.h"
#include "tests/support/ZoneMap.h"

using plindex::Engine;
using zonemap::kRooms;
using testsupport::ManualClockGL;
using zonemap::Room;

namespace {

// The other scenes of the scene list and their sizes.
struct Shell {
    int id;
    const char* name;
    int width, height;
};
const Shell kShells[] = {
    {0, "Level Template", 640, 480}, {7, "Loading Scene", 480, 320}, {21, "Main Menu", 1280, 320},
    {22, "Second Loading Scene", 480, 320}, {49, "Trailer End", 480, 320}, {64, "Game End", 480, 320},
    {65, "Steam BG 1", 480, 320}, {66, "Steam BG 2", 480, 320}, {67, "Steam BG 3", 480, 320},
    {68, "Steam BG 4", 480, 320}, {69, "Steam BG 5", 480, 320},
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
            window->advance(16);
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

TEST_P(EveryScene, EveryOtherSceneLoadsAsAShellOfItsSize) {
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

namespace {

/// Log lines of a scene running as it should: scene switches, the achievements service's notices
/// and the game functions' own prints. Anything else (a script class missing, a handler that
/// threw, a resource or layer not found) is a fault of the content or the scripts.
bool expectedLine(const core::LogLine& l) {
    if (l.source == "Engine") return l.message.rfind("Switching to scene ", 0) == 0;
    if (l.source == "Achievements") return l.message.find("Could not") == std::string::npos;
    if (l.source == "Audio") return l.message.rfind("No audio output", 0) == 0;
    return l.source == "Game Functions";
}

}  // namespace

TEST_P(EveryScene, EverySceneRunsWithItsActorsBehavioursAndEventSheet) {
    core::LogCapture log;
    auto data = plindex::Data::get();
    std::vector<int> ids;
    plindex::GameModel::get()->scenes.forEach([&](int32_t id, const auto&) { ids.push_back(id); });
    ASSERT_EQ(ids.size(), 51u);
    for (int id : ids) {
        log.clear();
        Engine& e = enter(id, false);
        ASSERT_TRUE(e.scene && e.scene->ID == id) << "scene " << id << " was not entered";
        const std::string where = "scene " + std::to_string(id) + " \"" + e.scene->name + "\"";

        // Its behaviours and its event sheet, each a script of its registered class, initialised.
        int sheets = 0;
        ASSERT_TRUE(e.scene->behaviorValues && e.behaviors) << where;
        e.scene->behaviorValues->map.forEach([&](const std::string& key, const core::Value& v) {
            auto bi = v.as<plindex::BehaviorInstance>();
            auto def = bi ? data->behaviors->get(bi->behaviorID) : nullptr;
            ASSERT_TRUE(def) << where << ": behaviour " << key << " has no definition";
            auto b = e.behaviors->find(def->name);
            ASSERT_TRUE(b) << where << ": behaviour \"" << def->name << "\" is not attached";
            EXPECT_TRUE(b->cls && b->script && b->script->scriptInit)
                << where << ": \"" << def->name << "\" runs no initialised script of class " << def->classname;
            if (b->isEvent) ++sheets;
        });
        EXPECT_EQ(sheets, 1) << where << ": its event sheet";
        // Its placed actors, with their types' behaviours.
        if (e.scene->actors)
            e.scene->actors->forEach([&](int32_t aid, const core::Ref<plindex::ActorInstance>& ai) {
                auto a = e.getActor(aid);
                ASSERT_TRUE(a && a->typeID == ai->actorID)
                    << where << ": placed actor " << aid << " of type " << ai->actorID << " is missing";
                if (a->behaviors)
                    for (const core::Value& v : a->behaviors->behaviors->items)
                        if (auto b = v.as<plindex::Behavior>()) {
                            EXPECT_TRUE(b->cls && b->script)
                                << where << ": actor " << aid << " has no script for \"" << b->name << "\"";
                        }
            });

        // A third of a second of play: its scripts run (a loading scene moves on meanwhile).
        for (int i = 0; i < 19; ++i) frame();
        if (window) window->setCaptureFrames(true);  // the last frame read back as it is shown
        frame();
        for (const core::LogLine& l : log.lines()) EXPECT_TRUE(expectedLine(l)) << where << ": " << l.text();
        if (window) {
            std::set<uint32_t> colours;
            auto shot = window->screenshot();
            for (int y = 0; y < shot->height(); y += 8)
                for (int x = 0; x < shot->width(); x += 8) colours.insert(shot->getPixel(x, y));
            EXPECT_GE(colours.size(), 3u) << where << ": the window shows no picture";
            window->setCaptureFrames(false);
        }
    }
}

TEST_P(EveryScene, TheStartUpCachesEveryFileOfTheAssetList) {
    std::ifstream list(plindex::AssetList::PATH);
    std::string kind, file, key;
    int files = 0;
    auto assets = plindex::Data::get()->resourceAssets;
    ASSERT_TRUE(assets);
    for (std::string line; std::getline(list, line);) {
        std::istringstream words(line);
        if (!(words >> kind >> file >> key) || (kind != "image" && kind != "text")) continue;
        ++files;
        EXPECT_FALSE(assets->get(key).isNull()) << file << " under " << key;
    }
    EXPECT_EQ(files, 103);
}
