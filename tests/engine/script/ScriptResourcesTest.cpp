// Script statics that find resources of the game data and queue atlas changes.
#include <gtest/gtest.h>

#include "core/IntMap.h"
#include "core/Log.h"
#include "core/ScriptError.h"
#include "engine/behavior/Script.h"
#include "engine/models/Font.h"
#include "engine/models/Sound.h"
#include "tests/engine/actor/ActorFixture.h"

using plindex::Script;

namespace {

// Sounds are placed straight into the resource table of the game data and looked up by ID or name,
// and atlas requests are checked in the engine's two queues. A lookup that finds nothing gives
// null, while an ID of the wrong kind throws.
class ScriptResources : public actortest::ActorTest {};

TEST_F(ScriptResources, SoundsAndFontsByIDAndName) {
    core::LogCapture quiet;
    auto data = plindex::Data::get();
    auto jump = std::make_shared<plindex::Sound>(40, "Jump", false, false, 0, 1, "ogg");
    auto jump2 = std::make_shared<plindex::Sound>(41, "Jump", false, false, 0, 1, "ogg");
    data->resources.set(40, jump);
    data->resources.set(41, jump2);
    EXPECT_EQ(Script::getSound(40), jump);
    EXPECT_EQ(Script::getSound(999), nullptr);
    EXPECT_EQ(Script::getSoundByName("Jump"), jump) << "the first of that name";
    EXPECT_EQ(Script::getSoundByName("jump"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(Script::getSoundByName("Jum"), nullptr);
    // A resource of another kind is a cast error, by ID, for sounds and fonts alike.
    try {
        // The ID exists but belongs to something other than a sound, so the call must throw and
        // the next line is reached only if it does not.
        Script::getSound(actortest::kSpriteID);
        ADD_FAILURE() << "no cast error";
    } catch (const core::CastError& e) {
        EXPECT_STREQ(e.what(), "Invalid Cast");
    }
    // ID 40 is the sound stored above, so asking for it as a font fails in the same way.
    EXPECT_THROW(Script::getFont(40), core::CastError);
    EXPECT_EQ(Script::getFont(999), nullptr);
}

TEST_F(ScriptResources, AtlasRequestsWaitForTheNextSceneLoad) {
    EXPECT_FALSE(Script::atlasIsLoaded(3)) << "no such atlas";
    // Asking twice leaves one entry, since the queue is keyed by atlas ID. The atlas still counts
    // as not loaded while it waits.
    Script::loadAtlas(3);
    Script::loadAtlas(3);
    Script::unloadAtlas(4);
    EXPECT_EQ(engine->atlasesToLoad->table.size(), 1u) << "one entry per atlas";
    EXPECT_TRUE(engine->atlasesToLoad->table.exists(3));
    EXPECT_TRUE(engine->atlasesToUnload->table.exists(4));
    EXPECT_FALSE(Script::atlasIsLoaded(3));
}

}  // namespace
