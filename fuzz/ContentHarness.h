#pragma once
// What the fuzz targets of the game data, scene and sprite readers share: files read whole, a fake
// asset library, and the engine set up on the game data a target gives (the compiled content of
// the working directory, or texts of its own) with its log silenced. Include it in one file of a target: it registers the fake library's class.
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "core/IntMap.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/io/AssetLoader.h"
#include "engine/io/Data.h"
#include "platform/display/BitmapData.h"

namespace fuzzharness {

/// The whole of a file; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Size in pixels of the grey image that every image request is answered with.
inline int imageW = 64, imageH = 64;

/// The game's asset loader while fuzzing: preloads what `preload` puts in, and names scene 7.
class FuzzAssets : public plindex::AssetLoader {
    VOSTRIK_CLASS(FuzzAssets)
    FuzzAssets() = default;
    static inline std::function<void(core::StrMap&)> preload;
    void loadResources(core::Ref<core::StrMap> assets) override {
        if (preload) preload(*assets);
    }
    void loadScenes(core::Ref<core::IntMap> scenes) override { scenes->table.set(7, core::Value("Loading Scene")); }
};

VOSTRIK_REGISTER(FuzzAssets, "fuzz.FuzzAssets", "com.plindex.AssetLoader") {
    c.constructor<>();
}

/// Boots the registry, silences the log and points the game data at `text` (data files by path),
/// `FuzzAssets` and the grey images, at `scale` with the image set `imageBase`. Call it once.
inline void setUp(std::function<std::string(const std::string&)> text, double scale, const std::string& imageBase) {
    core::Registry::boot();
    core::setLogSink([](const core::LogLine&) {});
    plindex::Data::loaderFactory = [] { return std::make_shared<FuzzAssets>(); };
    plindex::Data::textSource = std::move(text);
    plindex::Data::imageSource = [](const std::string&) {
        return core::Value(std::make_shared<platform::BitmapData>(imageW, imageH, true, 0xFF808080));
    };
    plindex::Engine::SCALE = scale;
    plindex::Engine::IMG_BASE = imageBase;
}

}  // namespace fuzzharness
