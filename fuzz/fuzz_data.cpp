// libFuzzer target of the game data readers. The input's first byte chooses which data file it
// replaces (0 game, 1 resources, 2 scenes, 3 behaviours, 4 the font description, 5 a scene's
// colour-background element; high bit: simple-collision mode), the next two give the size of
// every image the fake asset library returns (0 to 255), the rest is the file's text. The other
// files are the compiled content of the working directory (run it from the build folder). The
// data is then read and every atlas loaded, released and loaded again. Reader failures are
// thrown texts; anything else (a crash, another exception) is a fault.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ScriptError.h"
#include "engine/core/Engine.h"
#include "engine/io/BackgroundReader.h"
#include "engine/io/Data.h"
#include "engine/models/Atlas.h"
#include "engine/models/Font.h"
#include "engine/models/GameModel.h"
#include "platform/xml/XmlDocument.h"

#include "ContentHarness.h"

using namespace plindex;

namespace {

const char* kFiles[] = {"assets/data/game.xml", "assets/data/resources.xml", "assets/data/scenes.xml",
                        "assets/data/behaviors.xml", "assets/graphics/2x/font-27.fnt"};

std::map<std::string, std::string>& contentFiles() {
    static std::map<std::string, std::string> files = [] {
        std::map<std::string, std::string> m;
        for (const char* f : kFiles) m[f] = fuzzharness::readFile(f);
        return m;
    }();
    return files;
}

std::map<std::string, std::string> current;

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    fuzzharness::setUp(
        [](const std::string& path) {
            auto it = current.find(path);
            return it == current.end() ? std::string() : it->second;
        },
        2, "2x");
    fuzzharness::FuzzAssets::preload = [](core::StrMap& assets) { assets.set("27.fnt", current[kFiles[4]]); };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUp();
    if (size < 3) return 0;
    current = contentFiles();
    int which = (data[0] & 0x7F) % 6;
    fuzzharness::imageW = data[1];
    fuzzharness::imageH = data[2];
    Engine::NO_PHYSICS = (data[0] & 0x80) != 0;
    std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    if (which == 5) {
        // A scene's colour background element, read directly.
        try {
            auto el = platform::XmlDocument::parse(text, "scene").firstElement();
            BackgroundReader().read(0, 0, el.name(), "", el);
        } catch (const core::ScriptError&) {
        }
        return 0;
    }
    current[kFiles[which]] = text;
    Data::reset();
    try {
        auto d = Data::get();
        auto m = GameModel::get();
        m->loadScenes();
        std::vector<int> ids;
        m->atlases.forEach([&](int32_t id, const core::Ref<Atlas>&) { ids.push_back(id); });
        for (int id : ids) {
            d->loadAtlas(id);
            d->unloadAtlas(id);
            d->loadAtlas(id);
        }
    } catch (const core::ScriptError&) {
    }
    Data::reset();
    Font::defaultFont.reset();
    return 0;
}
