/*
 * Runs the engine's data loading on files held in memory instead of on disk. SetUp points the
 * static hooks of Data at one shared set of fake files, which a test fills before it calls load or
 * model. The hooks look the files up at each call, so later changes to the set are seen by later
 * reads.
 */
#include "engine/data/DataFixture.h"

#include "core/Registry.h"
#include "engine/io/AssetLoader.h"
#include "engine/models/Font.h"
#include "engine/models/actor/Animation.h"

namespace datatest {

FakeFiles& files() {
    static FakeFiles f;
    return f;
}

/// The test game's asset loader.
class TestAssets : public plindex::AssetLoader {
    VOSTRIK_CLASS(TestAssets)
    TestAssets() = default;
    void loadResources(core::Ref<core::StrMap> assets) override {
        for (auto& [k, v] : files().preload) assets->set(k, v);
    }
    void loadScenes(core::Ref<core::IntMap> scenes) override {
        for (auto& [id, name] : files().scenes) scenes->table.set(id, core::Value(name));
    }
};

VOSTRIK_REGISTER(TestAssets, "datatest.TestAssets", "com.plindex.AssetLoader") {
    c.constructor<>();
}

void DataFixture::SetUp() {
    // Assigns into the one shared object, so nothing a former test put there remains and
    // references to it stay valid.
    files() = FakeFiles();
    plindex::Engine::SCALE = 1;
    plindex::Engine::IMG_BASE = "1x";
    plindex::Data::loaderFactory = [] { return std::make_shared<TestAssets>(); };
    plindex::Data::textSource = [](const std::string& path) {
        auto it = files().texts.find(path);
        // A path no test supplied reads as empty text and raises no error.
        return it == files().texts.end() ? std::string() : it->second;
    };
    plindex::Data::imageSource = [](const std::string& path) {
        // Noted before the lookup, so reads of images that do not exist are listed too.
        files().imageReads.push_back(path);
        auto it = files().images.find(path);
        if (it == files().images.end()) return core::Value();
        return core::Value(
            std::make_shared<platform::BitmapData>(it->second.first, it->second.second, true, 0xFF336699));
    };
    setFiles(kGame);
}

void DataFixture::TearDown() {
    files() = FakeFiles();
}

void DataFixture::setFiles(const std::string& game, const std::string& resources, const std::string& scenes,
                           const std::string& behaviors) {
    files().texts["assets/data/game.xml"] = game;
    files().texts["assets/data/resources.xml"] = resources;
    files().texts["assets/data/scenes.xml"] = scenes;
    files().texts["assets/data/behaviors.xml"] = behaviors;
}

core::Ref<plindex::Data> DataFixture::load() {
    return plindex::Data::get();
}

core::Ref<plindex::GameModel> DataFixture::model(const std::string& game) {
    // Replaces all four files, the other three with their default texts, so resources or scenes
    // set earlier are lost.
    setFiles(game);
    load();
    return plindex::GameModel::get();
}

}  // namespace datatest
