/*
 * Keeps one process-wide scene source and fills the gap with a source that knows no scene, on
 * first use or when null is installed, so sceneSource() can always return a reference.
 */
#include "engine/SceneSource.h"

#include "core/StrMap.h"
#include "engine/Engine.h"

namespace plindex {

namespace {
/// The source before the game data layer is wired in: it knows no scene.
class NoDataSource : public SceneSource {
public:
    void beginGame(Engine&) override {}
    core::Ref<Scene> find(int) override { return nullptr; }
    void load(Engine&, Scene&) override {}
    void unload(Scene&) override {}
    void buildGroups(Engine& e) override {
        e.groups = core::IntMap::make();
        e.reverseGroups = core::StrMap::make();
    }
    void copyGravity(Engine&, Scene&) override {}
    void copyGameAttributes(core::StrMap&) override {}
    void createChannels(Engine&, core::Array&) override {}
};

std::shared_ptr<SceneSource>& current() {
    static std::shared_ptr<SceneSource> s;
    return s;
}
std::shared_ptr<SceneSource> makeDefault() {
    return std::make_shared<NoDataSource>();
}
}  // namespace

SceneSource& sceneSource() {
    if (!current()) current() = makeDefault();
    return *current();
}

// The result is null if no source was ever set or asked for. Dropping it may destroy the old
// source, so references taken earlier from sceneSource() must not be used afterwards.
std::shared_ptr<SceneSource> setSceneSource(std::shared_ptr<SceneSource> source) {
    std::shared_ptr<SceneSource> old = current();
    current() = source ? std::move(source) : makeDefault();
    return old;
}

}  // namespace plindex
