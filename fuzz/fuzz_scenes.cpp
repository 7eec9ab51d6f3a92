// libFuzzer target of the scene readers. The input's first byte chooses what it replaces (bit 0:
// the scene file, bit 1: the binary tile-layer file; both: the rest is split at its first zero
// byte) and, in its high bit, simple-collision mode; the second byte picks the compiled scene
// whose other file is kept. The game data is the compiled content of the working directory (run
// it from the build folder). The scene is read and each tile layer drawn over the whole scene.
// Reader failures are thrown texts; anything else (a crash, another exception) is a fault.
#include <cstdint>
#include <string>

#include "core/ScriptError.h"
#include "engine/core/Engine.h"
#include "engine/io/Data.h"
#include "engine/models/Scene.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/TileLayer.h"

#include "ContentHarness.h"

using namespace plindex;

namespace {

const int kScenes[] = {23, 24, 38, 44, 0, 7};

using fuzzharness::readFile;

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    fuzzharness::setUp(readFile, 1, "1x");
    Engine::screenWidth = 480;
    Engine::screenHeight = 320;
    Data::get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUp();
    if (size < 2) return 0;
    const int which = data[0] & 3;
    Engine::NO_PHYSICS = (data[0] & 0x80) != 0;
    const int id = kScenes[data[1] % std::size(kScenes)];
    const std::string base = "assets/data/scene-" + std::to_string(id);
    std::string xml = readFile(base + ".xml"), scn = readFile(base + ".scn");
    std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    if (which == 1) {
        xml = rest;
    } else if (which == 2) {
        scn = rest;
    } else if (which == 3) {
        size_t zero = rest.find('\0');
        xml = rest.substr(0, zero);
        scn = zero == std::string::npos ? std::string() : rest.substr(zero + 1);
    }
    auto scene = std::make_shared<Scene>(id, "Fuzz");
    try {
        scene->loadFrom(xml, base + ".xml", &scn);
        if (scene->layers)
            scene->layers->forEach([](int32_t, const core::Ref<RegularLayer>& l) {
                if (auto layer = std::dynamic_pointer_cast<Layer>(l)) layer->tiles->draw(0, 0);
            });
    } catch (const core::ScriptError&) {
    }
    scene->unload();
    return 0;
}
