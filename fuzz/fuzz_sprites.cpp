// libFuzzer target of the sprite reader. The input's first two bytes give the size of every
// image the fake asset library returns (0 to 255); the rest is the text of sprite elements, read
// as the game's resource list (its animations, hit boxes and physics shapes). The rest of the
// game is a small one of its own: atlas 0, loaded from the start, holds resources 0 to 3, and
// atlas 1, not loaded, resources 4 to 7; each atlas is then loaded, released and loaded again.
// Reader failures are thrown texts; anything else (a crash, another exception) is a fault.
#include <cstdint>
#include <string>

#include "core/ScriptError.h"
#include "engine/io/Data.h"

#include "ContentHarness.h"

using namespace plindex;

namespace {

const char* kSpriteGame = R"(<game name="Sprites" width="480" height="320" awidth="960" aheight="640" scale="2">
  <collisions/>
  <atlases>
    <atlas id="0" name="Loaded" members="0,1,2,3," allScenes="true"/>
    <atlas id="1" name="Later" members="4,5,6,7," allScenes="false"/>
  </atlases>
  <autotileFormats/><groups/><cgroups/><attributes/>
</game>)";

std::string spriteList;

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    fuzzharness::setUp(
        [](const std::string& path) -> std::string {
            if (path == "assets/data/game.xml") return kSpriteGame;
            if (path == "assets/data/resources.xml") return spriteList;
            if (path == "assets/data/scenes.xml") return "<scenes/>";
            if (path == "assets/data/behaviors.xml") return "<behaviors/>";
            return "";
        },
        2, "2x");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUp();
    if (size < 2) return 0;
    fuzzharness::imageW = data[0];
    fuzzharness::imageH = data[1];
    spriteList = "<resources>" + std::string(reinterpret_cast<const char*>(data + 2), size - 2) + "</resources>";
    Data::reset();
    try {
        auto d = Data::get();
        for (int atlas : {0, 1}) {
            d->loadAtlas(atlas);
            d->unloadAtlas(atlas);
            d->loadAtlas(atlas);
        }
    } catch (const core::ScriptError&) {
    }
    Data::reset();
    return 0;
}
