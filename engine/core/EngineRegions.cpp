// The scene's regions and terrain regions: building them from the scene's definitions, the two
// tables by ID, look-up, removal and the membership test.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/IntMap.h"
#include "core/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneSource.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Group.h"
#include "engine/models/scene/Region.h"
#include "engine/models/scene/SceneRecords.h"
#include "engine/models/scene/ShapedRegion.h"
#include "engine/models/scene/Terrain.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

namespace {
/// A region or terrain region keeps an ID of at most the highest an actor may hold, so that the
/// next ID counted on from the highest keeps to an int.
void requireTableID(int ID, const char* what) {
    if (ID > ActorTables::kHighestID)
        throw std::out_of_range(std::string("a ") + what + " of the scene has an ID of at most " +
                                std::to_string(ActorTables::kHighestID) + ", not " + std::to_string(ID));
}

/// The scene's definitions in table order with their shape lists, each checked as the region or
/// terrain made of it checks it (a shape of another kind behind a polygon, a world that is
/// stepping), so that a refusal comes before the first one is made.
template <class Def>
std::vector<std::pair<core::Ref<Def>, ShapeList>> checkedDefs(const IntTableRef<Def>& defs,
                                                              const physics::P2World* world,
                                                              const char* operation, const char* what) {
    std::vector<std::pair<core::Ref<Def>, ShapeList>> checked;
    if (!defs) return checked;
    defs->forEach([&checked, what](int32_t, const core::Ref<Def>& def) {
        if (!def) return;
        requireTableID(def->ID, what);
        checked.emplace_back(def, def->shapeList());
    });
    if (Engine::NO_PHYSICS || checked.empty()) return checked;
    double width = 0, height = 0;
    for (const auto& entry : checked) shaped::polygonSize(entry.second, width, height);
    Actor::requireWorldOpen(world, operation);
    return checked;
}
}  // namespace

void Engine::loadRegions() {
    auto facts = std::static_pointer_cast<SceneSource::SceneFacts>(sceneFacts_);
    const auto defs =
        checkedDefs(facts ? facts->regions : nullptr, physicsBridge.world.get(), "Engine.loadRegions", "region");
    regions = std::make_shared<ObjectTable<Region>>();
    for (const auto& [def, shapes] : defs) {
        auto r = std::make_shared<Region>(def->x, def->y, shapes, def->simpleBounds);
        r->name = def->name;
        if (!NO_PHYSICS)
            r->placeAt(def->x * physicsScale + r->regionWidth / 2, def->y * physicsScale + r->regionHeight / 2);
        r->ID = def->ID;
        addRegion(r);
    }
}

void Engine::loadTerrainRegions() {
    auto facts = std::static_pointer_cast<SceneSource::SceneFacts>(sceneFacts_);
    const auto defs = checkedDefs(NO_PHYSICS || !facts ? nullptr : facts->terrainRegions,
                                  physicsBridge.world.get(), "Engine.loadTerrainRegions", "terrain region");
    terrainRegions = core::IntMap::make();
    for (const auto& [def, shapes] : defs) {
        auto t = std::make_shared<Terrain>(def->x, def->y, shapes, def->groupID, def->fillColor);
        t->name = def->name;
        t->placeAt(def->x * physicsScale + t->regionWidth / 2, def->y * physicsScale + t->regionHeight / 2);
        t->ID = def->ID;
        addTerrainRegion(t);
    }
}

core::Ref<Region> Engine::createRegion(double x, double y, ShapeList shapes, bool offset) {
    auto r = std::make_shared<Region>(x, y, std::move(shapes), nullptr);
    if (offset) r->setLocation(x * physicsScale, y * physicsScale);
    addRegion(r);
    return r;
}

namespace {
/// Without physics a region is sized by its bounds alone, in pixels like a scene file's regions;
/// (x, y) pixels is its top-left corner.
core::Ref<Region> simpleRegion(Engine& e, double x, double y, double w, double h) {
    const double s = Engine::physicsScale;
    auto r = std::make_shared<Region>(x / s, y / s, ShapeList{}, std::make_shared<platform::Rectangle>(0, 0, w, h));
    e.addRegion(r);
    return r;
}

ShapeList boxShape(double w, double h) {
    auto box = std::make_shared<physics::P2PolygonShape>();
    box->setAsBox(w * 0.5, h * 0.5);
    return {box};
}

ShapeList circleShape(double r) {
    return {std::make_shared<physics::P2CircleShape>(r)};
}
}  // namespace

core::Ref<Region> Engine::createBoxRegion(double x, double y, double w, double h) {
    if (NO_PHYSICS) return simpleRegion(*this, x, y, w, h);
    const double s = physicsScale;
    return createRegion(x / s, y / s, boxShape(w / s, h / s), true);
}

core::Ref<Region> Engine::createCircularRegion(double x, double y, double r) {
    if (NO_PHYSICS) return simpleRegion(*this, x, y, 2 * r, 2 * r);
    const double s = physicsScale;
    return createRegion(x / s, y / s, circleShape(r / s), true);
}

core::Ref<Terrain> Engine::createTerrainRegion(double x, double y, ShapeList shapes, bool offset, int groupID) {
    auto t = std::make_shared<Terrain>(x, y, std::move(shapes), groupID);
    if (offset) t->setLocation(x * physicsScale, y * physicsScale);
    addTerrainRegion(t);
    return t;
}

core::Ref<Terrain> Engine::createBoxTerrainRegion(double x, double y, double w, double h, int groupID) {
    const double s = physicsScale;
    return createTerrainRegion(x / s, y / s, boxShape(w / s, h / s), true, groupID);
}

core::Ref<Terrain> Engine::createCircularTerrainRegion(double x, double y, double r, int groupID) {
    const double s = physicsScale;
    return createTerrainRegion(x / s, y / s, circleShape(r / s), true, groupID);
}

void Engine::addRegion(core::Ref<Region> region) {
    if (!region || !regions) return;
    requireTableID(region->ID, "region");
    if (region->ID == Region::UNSET_ID) region->ID = nextRegionID();
    regions->set(region->ID, region);
    // Without physics, moving actors find regions through the regions' group, by their hit box.
    if (NO_PHYSICS) {
        if (!region->HITBOX) region->makeHitbox();
        if (auto g = getGroup(GameModel::REGION_ID).as<Group>()) g->addChild(core::Value(region));
    }
}

void Engine::addTerrainRegion(core::Ref<Terrain> terrain) {
    if (!terrain || !terrainRegions) return;
    requireTableID(terrain->ID, "terrain region");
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
    // Its own entries: another region filed under the same ID stays.
    dropEntriesOf(*regions, ID, r);
    r->destroy();
    if (NO_PHYSICS)
        if (auto g = getGroup(GameModel::REGION_ID).as<Group>()) g->removeChild(core::Value(r));
}

void Engine::removeTerrainRegion(int ID) {
    core::Ref<Terrain> t = getTerrainRegion(ID);
    if (!t) return;
    dropEntriesOf(terrainRegions->table, ID, core::Value(t));
    t->destroy();
}

namespace {
/// Moves the object's entries in a table by ID to its new ID; refuses an ID another holds there.
template <class V>
bool refileByID(core::IntTable<V>& table, int before, int after, const V& item, const char* what) {
    if (!holdsEntry(table, before, item)) return false;
    requireTableID(after, what);
    if (table.exists(after))
        throw std::invalid_argument(std::string("another ") + what + " of the scene has the ID " + std::to_string(after));
    refileEntriesOf(table, before, after, item);
    return true;
}
}  // namespace

void Engine::renumber(Actor& a, int ID) {
    const int before = a.ID;
    if (ID == before) return;
    const auto self = std::static_pointer_cast<Actor>(a.shared_from_this());
    const auto region = std::dynamic_pointer_cast<Region>(self);
    const auto terrain = std::dynamic_pointer_cast<Terrain>(self);
    if (region && regions && refileByID<core::Ref<Region>>(*regions, before, ID, region, "region")) {
        a.ID = ID;
    } else if (terrain && terrainRegions &&
               refileByID(terrainRegions->table, before, ID, core::Value(terrain), "terrain region")) {
        a.ID = ID;
    } else {
        actorTables.renumber(a, ID);
    }
    // The regions that hold it hold it under its new ID.
    if (regions)
        regions->forEach([before, ID](int32_t, const core::Ref<Region>& r) {
            if (!r || !r->containedActors || !r->containedActors->table.exists(before)) return;
            while (r->containedActors->table.remove(before)) {
            }
            r->containedActors->table.set(ID, core::Value(ID));
        });
}

bool Engine::isInRegion(core::Ref<Actor> a, core::Ref<Region> region) {
    if (region && regions && regions->exists(region->ID)) return region->containsActor(a);
    core::log("Engine", 3840, "Region does not exist.");
    return false;
}

}  // namespace plindex
