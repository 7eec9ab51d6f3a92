// Script statics: the tiles of the scene's tile layers and their collision.
#include <cmath>
#include <cstdlib>

#include "core/Array.h"
#include "core/Log.h"
#include "core/StrMap.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/Tileset.h"
#include "engine/script/ScriptMedia.h"
#include "engine/utils/Utils.h"
#include "physics/collision/shapes/P2PolygonShape.h"

namespace plindex {

namespace {

/// The referenced layer when it holds tiles.
core::Ref<Layer> tileLayerOf(int refType, const std::string& ref) {
    auto l = std::dynamic_pointer_cast<Layer>(Script::getLayer(refType, ref));
    return l && l->tiles ? l : nullptr;
}

core::Ref<Tile> tileAt(double row, double col, int refType, const std::string& ref) {
    auto l = tileLayerOf(refType, ref);
    return l ? l->tiles->getTileAt(core::truncToInt(row), core::truncToInt(col)) : nullptr;
}

/// Whether the tile has a collision shape: any collision ID but -1.
bool solid(const Tile* t) {
    return t && t->collisionID != -1;
}

int sceneTileWidth() {
    return Script::engine && Script::engine->scene ? Script::engine->scene->tileWidth : 0;
}
int sceneTileHeight() {
    return Script::engine && Script::engine->scene ? Script::engine->scene->tileHeight : 0;
}
/// The scene pixels of a cell's left and top edges, in doubles: a far column a script names times
/// the tile width is past the int range.
double cellX(int col) {
    return double(col) * sceneTileWidth();
}
double cellY(int row) {
    return double(row) * sceneTileHeight();
}

/// The first tile with a collision shape at the cell, in the interactive layers' order.
core::Ref<Tile> solidTileInAnyLayer(int row, int col) {
    const core::Ref<core::Array>& layers = Script::engine->layerStack.interactiveLayers;
    if (!layers) return nullptr;
    for (const core::Value& v : layers->items)
        if (auto l = v.as<Layer>(); l && l->tiles)
            if (core::Ref<Tile> t = l->tiles->getTileAt(row, col); solid(t.get())) return t;
    return nullptr;
}

/// The key of a dynamic tile at (x, y) scene pixels: numbers in their text form, so 48.0 is "48".
std::string dynamicTileKey(double x, double y, int layerID) {
    return "ID-" + core::numberToText(x) + "-" + core::numberToText(y) + "-" + std::to_string(layerID);
}

/// Ends the terrain actor of the cell's dynamic tile, if it has one.
void dropDynamicTile(const Layer& layer, int row, int col) {
    core::StrMap* tiles = Script::engine->layerStack.dynamicTiles.get();
    if (!tiles) return;
    // The key `createDynamicTile` made from the same position after its trip through physics units.
    const std::string key = dynamicTileKey(Engine::toPixelUnits(Engine::toPhysicalUnits(cellX(col))),
                                           Engine::toPixelUnits(Engine::toPhysicalUnits(cellY(row))), layer.ID);
    if (auto a = tiles->get(key).as<Actor>()) Script::engine->removeActor(a);
    tiles->remove(key);
}

/// A copy of a tile's collision shape (drawn for 32 x 32 pixels) scaled to the scene's tiles; its
/// centroid and normals are those of the scaled outline.
std::shared_ptr<physics::P2PolygonShape> scaledShape(const physics::P2PolygonShape& shape) {
    std::vector<physics::P2Vec2> vertices = shape.getVertices();
    const double sx = 0.03125 * sceneTileWidth(), sy = 0.03125 * sceneTileHeight();
    for (physics::P2Vec2& v : vertices) {
        v.x *= sx;
        v.y *= sy;
    }
    auto copy = std::make_shared<physics::P2PolygonShape>();
    copy->setAsVector(vertices.data(), int(vertices.size()));
    return copy;
}

/// The shape of the dynamic tile a solid tile gets with physics, null when it gets none (physics
/// off, or no shape under its collision ID). Worked out before the cell changes: a world that is
/// stepping makes no dynamic tile, and is refused then with a script error.
std::shared_ptr<physics::P2PolygonShape> dynamicTileShape(const Tile& tile) {
    if (Engine::NO_PHYSICS) return nullptr;
    const std::shared_ptr<physics::P2PolygonShape> shape = GameModel::get()->shape(tile.collisionID);
    if (!shape) {
        core::log("Script", 0, "setTileAt: no collision shape " + std::to_string(tile.collisionID));
        return nullptr;
    }
    Actor::requireWorldOpen(Script::engine->physicsBridge.world.get(), "Script.setTileAt");
    return scaledShape(*shape);
}

/// The cell's collision after a solid tile was put in: a dynamic tile of the shape with physics,
/// the layer's grid cell without.
void addTileCollision(const Layer& layer, const std::shared_ptr<physics::P2PolygonShape>& shape, int row,
                      int col) {
    if (Engine::NO_PHYSICS) {
        if (layer.tiles->grid) layer.tiles->grid->setTile(col, row, true);
        return;
    }
    if (!shape) return;
    Script::createDynamicTile(shape, Engine::toPhysicalUnits(cellX(col)), Engine::toPhysicalUnits(cellY(row)),
                              layer.ID, sceneTileWidth(), sceneTileHeight());
}

/// Takes the cell's collision away: its dynamic tile with physics (a tile the scene placed has
/// none and keeps its collision), the layer's grid cell without.
void removeTileCollision(const Layer& layer, int row, int col) {
    if (Engine::NO_PHYSICS) {
        if (layer.tiles->grid) layer.tiles->grid->setTile(col, row, false);
        return;
    }
    dropDynamicTile(layer, row, col);
}

}  // namespace

core::Ref<TileLayer> Script::getTileLayerAt(int refType, const std::string& ref) {
    auto l = std::dynamic_pointer_cast<Layer>(getLayer(refType, ref));
    return l ? l->tiles : nullptr;
}

int Script::getTilesetIDByName(const std::string& name) {
    auto set = Data::get()->resourceMap->get(name).as<Tileset>();
    return set ? set->ID : -1;
}

int Script::getTilePosition(const core::Value& axis, const core::Value& coordinate) {
    const double size = axis.isNumber() && axis.toFloat() == 0 ? sceneTileWidth() : sceneTileHeight();
    return core::truncToInt(std::floor(coordinate.toFloat() / size));
}

core::Ref<Tile> Script::getTileAt(double row, double col, int refType, const std::string& ref) {
    return tileAt(row, col, refType, ref);
}

bool Script::tileExistsAt(double row, double col, int refType, const std::string& ref) {
    return tileAt(row, col, refType, ref) != nullptr;
}

bool Script::tileCollisionAt(double row, double col, int refType, const std::string& ref) {
    // Type 0 with a negative ID asks every tile layer.
    if (refType == 0 && core::parseLeadingNumber(ref) < 0)
        return engine && solidTileInAnyLayer(core::truncToInt(row), core::truncToInt(col)) != nullptr;
    return solid(tileAt(row, col, refType, ref).get());
}

int Script::getTileIDAt(double row, double col, int refType, const std::string& ref) {
    const core::Ref<Tile> t = tileAt(row, col, refType, ref);
    return t ? t->tileID : -1;
}

int Script::getTileColIDAt(double row, double col, int refType, const std::string& ref) {
    const core::Ref<Tile> t = tileAt(row, col, refType, ref);
    return t ? t->collisionID : -1;
}

std::string Script::getTileDataAt(double row, double col, int refType, const std::string& ref) {
    const core::Ref<Tile> t = tileAt(row, col, refType, ref);
    return t ? t->metadata : std::string();
}

int Script::getTilesetIDAt(double row, double col, int refType, const std::string& ref) {
    const core::Ref<Tile> t = tileAt(row, col, refType, ref);
    const core::Ref<Tileset> set = t ? t->parent.lock() : nullptr;
    return set ? set->ID : -1;
}

core::Ref<Tile> Script::getTileForCollision(core::Ref<Collision> collision, core::Ref<CollisionPoint> point) {
    if (!engine || !collision || !point) return nullptr;
    if (!collision->thisCollidedWithTile && !collision->otherCollidedWithTile) return nullptr;
    auto pixels = [](double v) { return core::truncToInt(std::floor(Engine::toPixelUnits(v) + 0.5)); };
    int nx = pixels(point->normalX), ny = pixels(point->normalY);
    int px = pixels(point->x), py = pixels(point->y);
    // The normal then points from the actor into the tile.
    if (collision->thisCollidedWithTile) {
        nx = -nx;
        ny = -ny;
    }
    // A point on a tile boundary belongs to the tile the normal points to.
    const int w = sceneTileWidth(), h = sceneTileHeight();
    if (nx < 0 && w != 0 && px % w == 0) --px;
    if (ny < 0 && h != 0 && py % h == 0) --py;
    return solidTileInAnyLayer(getTilePosition(core::Value(1), core::Value(py)),
                               getTilePosition(core::Value(0), core::Value(px)));
}

std::string Script::getTileDataForCollision(core::Ref<Collision> collision, core::Ref<CollisionPoint> point) {
    const core::Ref<Tile> t = getTileForCollision(std::move(collision), std::move(point));
    return t ? t->metadata : std::string();
}

void Script::setTileAt(double row, double col, int refType, const std::string& ref, double tilesetID,
                       double tileID) {
    const int r = core::truncToInt(row), c = core::truncToInt(col), id = core::truncToInt(tileID);
    const core::Ref<Layer> layer = tileLayerOf(refType, ref);
    if (!layer) return;
    const core::Ref<Tileset> set = script::resourceAs<Tileset>(core::truncToInt(tilesetID));
    if (!set) {
        core::log("Script", 0, "setTileAt: no tileset " + std::to_string(core::truncToInt(tilesetID)));
        return;
    }
    core::Ref<Tile> tile = id >= 0 && size_t(id) < set->tiles.size() ? set->tiles[size_t(id)] : nullptr;
    const std::shared_ptr<physics::P2PolygonShape> shape =
        solid(tile.get()) ? dynamicTileShape(*tile) : nullptr;
    TileLayer& tiles = *layer->tiles;
    // What the cell held loses its collision first, so no terrain actor is left behind.
    if (solid(tiles.getTileAt(r, c).get())) removeTileCollision(*layer, r, c);
    tiles.setTileAt(r, c, tile);
    if (tile) {
        const core::Ref<core::Array>& animated = engine->layerStack.animatedTiles;
        if (tile->pixels && tile->durations.size() >= 2 && animated && animated->indexOf(core::Value(tile)) < 0)
            animated->push(core::Value(tile));
        if (solid(tile.get())) addTileCollision(*layer, shape, r, c);
    }
    engine->layerStack.tileUpdated = true;
}

void Script::removeTileAt(double row, double col, int refType, const std::string& ref) {
    const int r = core::truncToInt(row), c = core::truncToInt(col);
    const core::Ref<Layer> layer = tileLayerOf(refType, ref);
    if (!layer) return;
    const core::Ref<Tile> tile = layer->tiles->getTileAt(r, c);
    if (!tile) return;
    if (solid(tile.get())) removeTileCollision(*layer, r, c);
    layer->tiles->setTileAt(r, c, nullptr);
    engine->layerStack.tileUpdated = true;
}

void Script::createDynamicTile(std::shared_ptr<physics::P2Shape> shape, double x, double y, int layerID,
                               double width, double height) {
    if (!engine || !shape) return;
    ActorArgs args;
    args.ID = Utils::INTEGER_MAX;
    args.groupID = GameModel::TERRAIN_ID;
    args.x = x;
    args.y = y;
    args.layerID = layerID;
    args.width = width;
    args.height = height;
    args.isStationary = true;
    args.shape = shape.get();
    args.typeID = -1;
    args.autoScale = false;
    const core::Ref<Actor> a = Actor::create(args);
    a->name = "Terrain";
    a->visible = false;
    engine->moveActorToLayer(a, layerID);
    // A terrain actor already filed under the key would be left without an owner: it goes.
    const std::string key = dynamicTileKey(Engine::toPixelUnits(x), Engine::toPixelUnits(y), layerID);
    core::StrMap* tiles = engine->layerStack.dynamicTiles.get();
    if (!tiles) return;
    if (auto old = tiles->get(key).as<Actor>()) engine->removeActor(old);
    tiles->set(key, core::Value(a));
}

}  // namespace plindex
