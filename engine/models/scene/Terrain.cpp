/*
 * Implements a solid terrain region as an actor with a static body. Construction measures the
 * shapes, creates the body, adds the fixtures and finally places the centre, in that order. Later
 * moves go through `placeAt`, and size changes go through `setRegionSize`, which swaps the
 * fixtures and then places the actor again. Body and fixture work is left to the `shaped` helpers,
 * which also cope with a missing body.
 */
#include "engine/models/scene/Terrain.h"

#include <exception>

#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/models/MadeByName.h"
#include "engine/models/scene/ShapeListConv.h"
#include "engine/models/scene/ShapedRegion.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"

namespace plindex {

Terrain::Terrain(double x, double y, ShapeList shapes, int group, int fill) : fillColor(fill) {
    ID = UNSET_ID;
    // Must be set before `makeBody`, which copies the group from the actor into the body.
    groupID = group;
    layerID = Engine::engine ? Engine::engine->getTopLayer() : 0;
    alwaysSimulate = true;
    isTerrainRegion = true;
    // Keeps the first shape, which also decides below whether this is a polygon or a circle
    // terrain.
    copy = shapes.empty() ? nullptr : shapes[0];
    // The size first: a list it refuses leaves no body behind in the world.
    const bool polygons = shaped::polygonSize(shapes, regionWidth, regionHeight);
    shaped::makeBody(*this, x, y);
    const shaped::FixtureSettings solid{false, 1.0, 0, 0.1, groupID};
    if (polygons) {
        // No shape can be null here: `polygonSize` has checked that each one is a polygon.
        for (const auto& s : shapes) shaped::addFixture(*this, *s, solid);
    } else if (auto circle = std::dynamic_pointer_cast<physics::P2CircleShape>(copy)) {
        // Only the first circle is used. A first shape of any other kind gets no fixture and
        // leaves the size at 0.
        isCircle = true;
        regionWidth = regionHeight = Engine::toPixelUnits(circle->m_radius * 2);
        shaped::addFixture(*this, *circle, solid);
    }
    // The original size is what `resetSize` returns to, so it is recorded after the circle case
    // has set its diameter.
    originalWidth = cacheWidth = regionWidth;
    originalHeight = cacheHeight = regionHeight;
    // The body was made in physics units, while placement takes pixels, hence the conversion.
    shaped::placeCentre(*this, Engine::toPixelUnits(x), Engine::toPixelUnits(y), regionWidth, regionHeight);
}

// Adds half the size to turn a corner into a centre: x = 100 with a width of 40 places the centre
// at 120.
void Terrain::setLocation(double x, double y) {
    placeAt(x + regionWidth / 2, y + regionHeight / 2);
}

void Terrain::placeAt(double x, double y) {
    shaped::placeCentre(*this, x, y, regionWidth, regionHeight);
}

// A null actor leaves the terrain where it is. The computed point is used as the centre, so it
// goes to `placeAt` and not to `setLocation`.
void Terrain::follow(core::Ref<Actor> a) {
    if (a) placeAt(a->realX + a->cacheWidth / 2, a->realY + a->cacheHeight / 2);
}

void Terrain::resetSize() {
    setRegionSize(originalWidth, originalHeight);
}

void Terrain::setRegionDiameter(double d) {
    setRegionSize(d, d);
}

// A circle takes its radius from the width alone.
void Terrain::setRegionSize(double width, double height) {
    const double oldW = regionWidth, oldH = regionHeight;
    // The top-left corner it keeps, in whole pixels as `getX` and `getY` give it.
    const double left = getX(), top = getY();
    const double w = Engine::toPhysicalUnits(width), h = Engine::toPhysicalUnits(height);
    std::unique_ptr<physics::P2Shape> shape;
    if (isCircle) {
        shape = std::make_unique<physics::P2CircleShape>(w / 2);
    } else {
        auto box = std::make_unique<physics::P2PolygonShape>();
        // The box takes half extents, measured from its centre.
        box->setAsBox(w / 2, h / 2);
        shape = std::move(box);
    }
    // A resized terrain stays solid, with the settings it was made with.
    std::exception_ptr failure;
    // False without a body or fixtures, and then the stored size stays as it was.
    if (shaped::replaceFixtures(*this, *shape, {false, 1.0, 0, 0.1, groupID}, failure)) {
        regionWidth = cacheWidth = Engine::toPixelUnits(w);
        regionHeight = cacheHeight = Engine::toPixelUnits(h);
    }
    setLocation(left + (regionWidth - oldW) / 2, top + (regionHeight - oldH) / 2);
    // Rethrown last, so the size and place already match the new fixture when the caller sees the
    // error.
    if (failure) std::rethrow_exception(failure);
}

VOSTRIK_REGISTER(Terrain, "com.plindex.models.Terrain", "com.plindex.models.Actor") {
    // By name the engine comes first; a terrain belongs to the one engine there is.
    c.factory(madeFrom<core::Value, double, double, ShapeList, int, int>(
                  [](const core::Value&, double x, double y, ShapeList shapes, int groupID, int fillColor) {
                      return Actor::madeByName(
                          std::make_shared<Terrain>(x, y, std::move(shapes), groupID, fillColor));
                  }),
              6)
        .field("isCircle", &Terrain::isCircle)
        .field("fillColor", &Terrain::fillColor)
        .field("copy", &Terrain::copy)
        .field("originalWidth", &Terrain::originalWidth)
        .field("originalHeight", &Terrain::originalHeight)
        .field("regionWidth", &Terrain::regionWidth)
        .field("regionHeight", &Terrain::regionHeight)
        .constant("UNSET_ID", Terrain::UNSET_ID)
        .method<&Terrain::getWidth>("getWidth")
        .method<&Terrain::getHeight>("getHeight")
        .method<&Terrain::getFillColor>("getFillColor")
        .method<&Terrain::setLocation>("setLocation")
        .method<&Terrain::follow>("follow")
        .method<&Terrain::resetSize>("resetSize")
        .method<&Terrain::setRegionDiameter>("setRegionDiameter")
        .method<&Terrain::setRegionSize>("setRegionSize");
}

}  // namespace plindex
