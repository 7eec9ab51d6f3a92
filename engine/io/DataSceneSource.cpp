#include "engine/io/DataSceneSource.h"

#include <algorithm>

#include "core/Array.h"
#include "core/StrMap.h"
#include "engine/Engine.h"
#include "engine/io/Data.h"
#include "engine/models/Atlas.h"
#include "engine/models/GameModel.h"
#include "engine/models/GroupDef.h"
#include "engine/models/Scene.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/Group.h"
#include "platform/memory/Collector.h"

namespace plindex {

namespace {

std::vector<int> keysOf(const core::IntMap& m) { return m.table.keys(); }

}  // namespace

void DataSceneSource::beginGame(Engine& e) {
    Data::get();
    auto model = GameModel::get();
    model->loadScenes();
    e.loadedAtlases = core::IntMap::make();
    model->atlases.forEach([&](int id, const core::Ref<Atlas>& a) {
        if (a && a->active) e.loadedAtlases->table.set(id, core::Value(id));
    });
}

core::Ref<Scene> DataSceneSource::find(int sceneID) {
    auto model = GameModel::get();
    if (!model->scenes) return nullptr;
    if (auto s = model->scenes->get(sceneID)) return s;
    return model->scenes->get(model->defaultSceneID);
}

void DataSceneSource::load(Engine& e, Scene& scene) {
    scene.load();
    updateAtlases(e, false, {});
}

void DataSceneSource::updateAtlases(Engine& e, bool retains, const std::vector<int>& sceneAtlases) {
    auto model = GameModel::get();
    auto data = Data::get();
    if (!e.loadedAtlases) e.loadedAtlases = core::IntMap::make();
    std::vector<int> loaded = keysOf(*e.loadedAtlases);
    std::vector<int> keep;
    for (int id : loaded) {
        auto a = model->atlases.get(id);
        if (retains || (a && a->allScenes)) keep.push_back(id);
    }
    std::vector<int> toLoad = sceneAtlases;
    if (e.atlasesToLoad)
        for (int id : keysOf(*e.atlasesToLoad)) toLoad.push_back(id);
    if (e.atlasesToUnload)
        for (int id : keysOf(*e.atlasesToUnload)) keep.erase(std::remove(keep.begin(), keep.end(), id), keep.end());
    auto has = [](const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); };
    for (int id : loaded)
        if (!has(keep, id) && !has(toLoad, id)) data->unloadAtlas(id);
    platform::Collector::collect();
    for (int id : toLoad) data->loadAtlas(id);
    auto now = core::IntMap::make();
    for (int id : keep) now->table.set(id, core::Value(id));
    for (int id : toLoad)
        if (!now->table.exists(id)) now->table.set(id, core::Value(id));
    e.loadedAtlases = now;
    e.atlasesToLoad = core::IntMap::make();
    e.atlasesToUnload = core::IntMap::make();
}

void DataSceneSource::unload(Scene& scene) { scene.unload(); }

void DataSceneSource::buildGroups(Engine& e) {
    e.groups = core::IntMap::make();
    e.reverseGroups = core::StrMap::make();
    for (auto& def : GameModel::get()->groups) {
        auto g = std::make_shared<Group>(def->ID, def->name);
        while (e.groups->table.remove(def->ID)) {
        }
        e.groups->table.set(def->ID, core::Value(g));
        e.reverseGroups->set(def->name, core::Value(g));
    }
}

void DataSceneSource::copyGravity(Engine&, Scene&) {
    // A scene's gravity comes with its file; until the scene loader reads it the engine keeps its own.
}

void DataSceneSource::copyGameAttributes(core::StrMap& into) {
    // Lists and maps are copied one level deep, so the game's changes never reach the defaults.
    auto& attrs = *GameModel::get()->gameAttributes;
    attrs.map.forEach([&](const std::string& k, const core::Value& v) {
        if (auto* a = v.array()) {
            into.set(k, core::Value(std::make_shared<core::Array>(a->items)));
        } else if (auto* m = v.map()) {
            auto copy = core::StrMap::make();
            m->map.forEach([&](const std::string& mk, const core::Value& mv) { copy->set(mk, mv); });
            into.set(k, core::Value(copy));
        } else {
            into.set(k, v);
        }
    });
}

void DataSceneSource::createChannels(Engine& e, core::Array& into) {
    core::Value engine(std::static_pointer_cast<core::Object>(e.shared_from_this()));
    for (int i = 0; i < 32; ++i) into.push(core::Value(std::make_shared<SoundChannel>(engine, i)));
}

}  // namespace plindex
