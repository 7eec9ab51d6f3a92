// Scenes of the engine's fixture content entered in the running program, headless: what a scene
// file places comes from its data on every visit.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Actor.h"
#include "physics/dynamics/P2World.h"
#include "platform/app/Application.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/integration/ProgramFixture.h"

using plindex::Engine;

namespace {

class FixtureScenes : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (!HasFatalFailure()) headless = start(kFixtureFolder);
    }
    /// Switches to the scene and runs 16 ms frames until it is entered and drawn.
    Engine& enter(int id) {
        Engine& e = *Engine::engine;
        auto frame = [&] {
            headless->advance(16);
            ApplicationMain::app().frame();
        };
        for (int i = 0; i < 100 && e.isTransitioning(); ++i) frame();
        e.switchScene(id, nullptr, nullptr);
        for (int i = 0; i < 10 && (!e.scene || e.scene->ID != id); ++i) frame();
        frame();
        return e;
    }
    platform::HeadlessBackend* headless = nullptr;
};

}  // namespace

TEST_F(FixtureScenes, TheTemplatesJointsComeFromItsDataEveryTimeItIsEntered) {
    int bodies = -1;
    for (int round = 0; round < 3; ++round) {
        Engine& e = enter(0);
        ASSERT_TRUE(e.physicsBridge.world);
        EXPECT_EQ(e.jointTable.joints->table.size(), 3u) << "hinge, stick and slide, round " << round;
        EXPECT_EQ(e.physicsBridge.world->getJointCount(), 3);
        ASSERT_TRUE(e.getActor(1) && e.getActor(1)->body);
        if (bodies < 0) bodies = e.physicsBridge.world->getBodyCount();
        EXPECT_EQ(e.physicsBridge.world->getBodyCount(), bodies) << "nothing of an earlier visit stays";
        enter(7);
    }
}
