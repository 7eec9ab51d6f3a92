// The scene's regions and terrain regions: building them from the scene's definitions, the two
// tables by ID, look-up, removal and the membership test.
#include "core/IntMap.h"
#include "core/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneSource.h"
#include "engine/models/scene/Region.h"
#include "engine/models/scene/SceneRecords.h"
#include "engine/models/scene/Terrain.h"

namespace plindex {

void Engine::loadRegions() {
    regions = std::make_shared<ObjectTable<Region>>();
    auto facts = std::static_pointer_cast<SceneSource::SceneFacts>(sceneFacts_);
    if (!facts || !facts->regions) return;
    facts->regions->forEach([this](int32_t, const core::Ref<RegionDef>& def) {
        if (!def) return;
        auto r = std::make_shared<Region>(def->x, def->y, def->shapes, def->simpleBounds);
        r->name = def->name;
        if (!NO_PHYSICS)
            r->placeAt(def->x * physicsScale + r->regionWidth / 2, def->y * physicsScale + r->regionHeight / 2);
        r->ID = def->ID;
        addRegion(r);
    });
}

void Engine::loadTerrainRegions() {
    terrainRegions = core::IntMap::make();
    auto facts = std::static_pointer_cast<SceneSource::SceneFacts>(sceneFacts_);
    if (NO_PHYSICS || !facts || !facts->terrainRegions) return;
    facts->terrainRegions->forEach([this](int32_t, const core::Ref<TerrainDef>& def) {
        if (!def) return;
        auto t = std::make_shared<Terrain>(def->x, def->y, def->shapes, def->groupID, def->fillColor);
        t->name = def->name;
        t->placeAt(def->x * physicsScale + t->regionWidth / 2, def->y * physicsScale + t->regionHeight / 2);
        t->ID = def->ID;
        addTerrainRegion(t);
    });
}

void Engine::addRegion(core::Ref<Region> region) {
    if (!region || !regions) return;
    if (region->ID == Region::UNSET_ID) region->ID = nextRegionID();
    regions->set(region->ID, region);
}

void Engine::addTerrainRegion(core::Ref<Terrain> terrain) {
    if (!terrain || !terrainRegions) return;
    if (terrain->ID == Terrain::UNSET_ID) terrain->ID = nextTerrainRegionID();
    terrainRegions->table.set(terrain->ID, core::Value(terrain));
}

int Engine::nextRegionID() {
    int highest = -1;
    if (regions)
        regions->forEach([&highest](int32_t, const core::Ref<Region>& r) {
            if (r) highest = std::max(highest, r->ID);
        });
    return highest + 1;
}

int Engine::nextTerrainRegionID() {
    int highest = -1;
    if (terrainRegions)
        terrainRegions->table.forEach([&highest](int32_t, const core::Value& v) {
            if (auto t = v.as<Terrain>()) highest = std::max(highest, t->ID);
        });
    return highest + 1;
}

core::Ref<Region> Engine::getRegion(int ID) {
    return regions ? regions->get(ID) : nullptr;
}

core::Ref<Terrain> Engine::getTerrainRegion(int ID) {
    return terrainRegions ? terrainRegions->table.get(ID).as<Terrain>() : nullptr;
}

void Engine::removeRegion(int ID) {
    core::Ref<Region> r = getRegion(ID);
    if (!r) return;
    while (regions->remove(r->ID)) {
    }
    r->destroy();
}

void Engine::removeTerrainRegion(int ID) {
    core::Ref<Terrain> t = getTerrainRegion(ID);
    if (!t) return;
    while (terrainRegions->table.remove(ID)) {
    }
    t->destroy();
}

bool Engine::isInRegion(core::Ref<Actor> a, core::Ref<Region> region) {
    if (region && regions && regions->exists(region->ID)) return region->containsActor(a);
    core::log("Engine", 3840, "Region does not exist.");
    return false;
}

}  // namespace plindex
