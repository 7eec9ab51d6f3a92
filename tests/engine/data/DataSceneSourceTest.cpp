// The engine's scene source over the game data: start-up atlases, atlas changes at a scene load,
// groups, game attributes and sound channels.
#include <algorithm>

#include "core/Array.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/data/DataFixture.h"
#include "engine/io/DataSceneSource.h"
#include "engine/models/Scene.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/Group.h"

using namespace plindex;
using datatest::DataFixture;

namespace {

// Only atlas 0 is marked allScenes="true", so it alone is active at start; atlases 1 and 2 load
// when a scene or a script asks for them. Scene 7 is the default, and group 4 comes on top of the
// built-in groups.
const char* kGame =
    R"(<game name="T" width="1" height="1" awidth="1" aheight="1" scale="1" defaultSceneID="7">
  <collisions/><autotileFormats/><cgroups/>
  <atlases><a id="0" name="All" members="" allScenes="true"/><a id="1" name="A" members="" allScenes="false"/><a id="2" name="B" members="" allScenes="false"/></atlases>
  <groups><g id="4" name="Enemies"/></groups>
  <attributes><list name="L"><i order="0" value="a"/></list><number name="N" value="1"/></attributes>
</game>)";

// IDs of the atlases now loaded, sorted so that a comparison does not depend on the table's key
// order.
std::vector<int> loaded(Engine& e) {
    auto keys = e.loadedAtlases->table.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace

class DataSceneSourceTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        setFiles(kGame, "<resources/>",
                 R"(<scenes><s id="7" name="Loading"/><s id="21" name="Menu"/></scenes>)");
        engine = std::make_shared<Engine>();
        engine->loadedAtlases = core::IntMap::make();
        engine->atlasesToLoad = core::IntMap::make();
        engine->atlasesToUnload = core::IntMap::make();
        source.beginGame();
        // The source is a member of the fixture, so the shared pointer gets a deleter that does
        // nothing; an ordinary one would delete an object it does not own.
        setSceneSource(std::shared_ptr<SceneSource>(&source, [](SceneSource*) {}));
        // Queues the start-up atlases by ID, here only 0, so the first updateAtlases call in a
        // test is the one that loads them.
        for (int id : source.activeAtlases()) engine->atlasesToLoad->table.set(id, core::Value(id));
        log.clear();
    }
    void TearDown() override {
        // The installed pointer does not own the source, so it has to be taken out while the
        // fixture, and the source in it, still exists.
        setSceneSource(nullptr);
        DataFixture::TearDown();
    }
    // Returns the messages logged since the last call and clears them, so each check sees only the
    // step before it.
    std::vector<std::string> atlasLog() {
        std::vector<std::string> out;
        for (auto& l : log.lines()) out.push_back(l.message);
        log.clear();
        return out;
    }
    core::Ref<Engine> engine;
    DataSceneSource source;
};

TEST_F(DataSceneSourceTest, ScenesByIDWithTheDefaultAsFallback) {
    EXPECT_EQ(source.find(21)->name, "Menu");
    EXPECT_EQ(source.find(99)->name, "Loading");
    EXPECT_EQ(source.find(-1)->name, "Loading");
    EXPECT_EQ(source.activeAtlases(), std::vector<int>{0}) << "queued for the first scene load";
}

TEST_F(DataSceneSourceTest, AtlasesFollowTheSceneAndTheScripts) {
    engine->atlasesToLoad->table.set(1, core::Value(1));
    engine->updateAtlases({}, false);
    EXPECT_EQ(atlasLog(), (std::vector<std::string>{"Load Atlas: 0", "Load Atlas: 1"}));
    EXPECT_EQ(loaded(*engine), (std::vector<int>{0, 1}));

    // Naming only atlas 2 drops 1, which no longer belongs to the scene, while 0 stays because it
    // is for all scenes. The unload is logged before the load.
    engine->updateAtlases({2}, false);
    EXPECT_EQ(atlasLog(), (std::vector<std::string>{"Unload Atlas: 1", "Load Atlas: 2"}));
    EXPECT_EQ(loaded(*engine), (std::vector<int>{0, 2}));

    // With true as the second argument the empty list unloads nothing: 2 stays although the scene
    // does not name it.
    engine->updateAtlases({}, true);
    EXPECT_TRUE(atlasLog().empty());
    EXPECT_EQ(loaded(*engine), (std::vector<int>{0, 2}));

    // An explicit unload request still counts with that flag set, and even for an atlas meant for
    // all scenes.
    engine->atlasesToUnload->table.set(0, core::Value(0));
    engine->updateAtlases({}, true);
    EXPECT_EQ(atlasLog(), std::vector<std::string>{"Unload Atlas: 0"});
    EXPECT_EQ(loaded(*engine), std::vector<int>{2});
}

TEST_F(DataSceneSourceTest, GroupsAttributesAndChannels) {
    auto defs = source.groupDefs();
    // The group of the file comes first, followed by the five built-in ones.
    ASSERT_EQ(defs.size(), 6u);
    EXPECT_EQ(defs[0], (std::pair<int, std::string>{4, "Enemies"}));

    auto attrs = core::StrMap::make();
    source.copyGameAttributes(*attrs);
    // Copied key by key, the values shared: a list is the game model's own.
    EXPECT_EQ(attrs->get("L").object(), GameModel::get()->gameAttributes->get("L").object());
    attrs->set("N", core::Value(2));
    EXPECT_EQ(GameModel::get()->gameAttributes->get("N").toFloat(), 1) << "the keys are the engine's own";

    core::Array channels;
    source.createChannels(*engine, channels);
    ASSERT_EQ(channels.length(), 32);
    EXPECT_EQ(channels.get(31).as<SoundChannel>()->channelNum, 31);

    // The engine keeps its channels; a channel must not keep the engine alive in turn.
    auto channel = channels.get(0).as<SoundChannel>();
    EXPECT_EQ(core::Registry::get(*channel, "engine").object(), engine);
    std::weak_ptr<Engine> watch = engine;
    // From here the engine holds the channels, so a strong reference from a channel back to it
    // would close a cycle and keep it alive after the reset below.
    engine->channels = std::make_shared<core::Array>(channels.items);
    engine.reset();
    EXPECT_TRUE(watch.expired());
    // The local channel outlives the engine, and its engine then reads as null.
    EXPECT_TRUE(core::Registry::get(*channel, "engine").isNull());
}
