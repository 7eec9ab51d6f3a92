/*
 * Answers the engine's requests for scenes, atlases, groups, attributes and channels by passing
 * them to the Data and GameModel singletons or to the scene itself. The class keeps no state, so
 * answers reflect those objects at the time of the call. beginGame fetches Data before it has the
 * game model load its scenes, and find gives null while the model has no scene table.
 */
#include "engine/io/DataSceneSource.h"

#include "core/Array.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/io/Data.h"
#include "engine/models/Atlas.h"
#include "engine/models/GameModel.h"
#include "engine/models/GroupDef.h"
#include "engine/models/Scene.h"
#include "engine/models/SoundChannel.h"

namespace plindex {

void DataSceneSource::beginGame() {
    // Called for its effect alone: the first call reads the data files and builds the resources,
    // so they exist before the scenes are loaded.
    Data::get();
    GameModel::get()->loadScenes();
}

std::vector<int> DataSceneSource::activeAtlases() {
    std::vector<int> out;
    GameModel::get()->atlases.forEach([&](int32_t id, const core::Ref<Atlas>& a) {
        if (a && a->active) out.push_back(id);
    });
    return out;
}

core::Ref<Scene> DataSceneSource::find(int sceneID) {
    auto model = GameModel::get();
    if (!model->scenes) return nullptr;
    // -1 asks for the default scene directly. Another ID that is not in the table falls through to
    // the default as well, and the result is null if that is absent too.
    if (sceneID != -1)
        if (auto s = model->scenes.get(sceneID)) return s;
    return model->scenes.get(model->defaultSceneID);
}

void DataSceneSource::load(Scene& scene) {
    scene.load();
}

void DataSceneSource::unload(Scene& scene) {
    scene.unload();
}

SceneSource::SceneFacts DataSceneSource::facts(Scene& scene) {
    // Sizes and gravity are copied, so later changes to the scene's numbers do not show in facts
    // already handed out.
    SceneFacts f;
    f.width = scene.sceneWidth;
    f.height = scene.sceneHeight;
    f.gravityX = scene.gravityX;
    f.gravityY = scene.gravityY;
    f.atlases = scene.atlases.toVector();
    f.retainsAtlases = scene.retainsAtlases;
    f.layers = scene.layers;
    f.animatedTiles = scene.animatedTiles;
    f.colorBackground = scene.colorBackground;
    f.regions = scene.regions;
    f.terrainRegions = scene.terrainRegions;
    return f;
}

bool DataSceneSource::atlasForAllScenes(int atlasID) {
    core::Ref<Atlas> a = GameModel::get()->atlases.get(atlasID);
    // A null atlas answers false.
    return a && a->allScenes;
}

void DataSceneSource::loadAtlas(int atlasID) {
    Data::get()->loadAtlas(atlasID);
}

void DataSceneSource::unloadAtlas(int atlasID) {
    Data::get()->unloadAtlas(atlasID);
}

std::vector<std::pair<int, std::string>> DataSceneSource::groupDefs() {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& def : GameModel::get()->groups)
        if (def) out.emplace_back(def->ID, def->name);
    return out;
}

void DataSceneSource::copyGameAttributes(core::StrMap& into) {
    // Key by key; the values themselves are shared with the game model's attributes.
    GameModel::get()->gameAttributes->map.forEach([&](const std::string& k, const core::Value& v) { into.set(k, v); });
}

void DataSceneSource::createChannels(Engine& e, core::Array& into) {
    // shared_from_this needs the engine to be owned by a shared pointer already, so this cannot
    // run from its constructor.
    core::Value engine(std::static_pointer_cast<core::Object>(e.shared_from_this()));
    for (int i = 0; i < Script::CHANNELS; ++i)
        into.push(core::Value(std::make_shared<SoundChannel>(engine, i)));
}

}  // namespace plindex
