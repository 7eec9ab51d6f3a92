/*
 * Builds a Sprite from an XML element, and for each child an animation with two separate sets of
 * collision shapes taken from the same shape elements: whole-pixel hit boxes and physics fixtures.
 * Control runs from read to readAnimation, which works out the size of one frame and hands it to
 * readSimpleShapes and readShapes; the latter builds its geometry through createShape. Bad shape
 * data leaves createShape as a ScriptError, to which readShapes adds the element and animation.
 * The registration at the end exposes the same builders to scripts through wrappers that convert
 * script values.
 */
#include "engine/io/SpriteReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/io/DataParse.h"
#include "engine/physics/PhysicsNatives.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/collision/Hitbox.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/common/P2Settings.h"
#include "physics/dynamics/P2FixtureDef.h"
#include "platform/xml/XmlElement.h"
#include "platform/xml/XmlNative.h"

namespace plindex {

using physics::P2Vec2;

namespace {

// An index past the end gives a shared empty text, so a shape text with too few numbers is handled
// by the number parsing instead of reading outside the list. The empty string is static because a
// reference to it is returned.
const std::string& item(const std::vector<std::string>& data, size_t i) {
    static const std::string empty;
    return i < data.size() ? data[i] : empty;
}

/// Largest minus smallest coordinate on one axis; the largest starts at 0 and the smallest at
/// 10000000, so an empty list gives -10000000.
double extent(const std::vector<P2Vec2>& v, double P2Vec2::*axis) {
    // Coordinates that are all negative are measured up to 0 because of this start value: -5 and
    // -2 give 0 - (-5) = 5, while 3 and 8 give 8 - 3 = 5.
    double hi = 0, lo = 10000000;
    for (auto& p : v) {
        hi = std::max(hi, p.*axis);
        lo = std::min(lo, p.*axis);
    }
    return hi - lo;
}

}  // namespace

core::Ref<Resource> SpriteReader::read(int ID, int atlasID, const std::string&, const std::string& name,
                                       const platform::XmlElement& xml) {
    int width = DataParse::toInt(xml.att("width"));
    int height = DataParse::toInt(xml.att("height"));
    int defaultAnimation = xml.has("defaultAnimation") ? DataParse::toInt(xml.att("defaultAnimation")) : 0;
    // The sprite is created before its animations because readAnimation takes the sprite's ID and
    // atlas ID from it.
    auto sprite = std::make_shared<Sprite>(ID, atlasID, name, width, height, defaultAnimation);
    for (auto& child : xml.children()) {
        // The table key and the animation's own ID come from the same attribute, which
        // readAnimation reads again for itself.
        int id = DataParse::toInt(child.att("id"));
        replaceIn(sprite->animations, id, readAnimation(child, *sprite));
    }
    return sprite;
}

// Takes only the ID and atlas ID from the parent and does not add the result to it; storing the
// animation is left to the caller.
core::Ref<Animation> SpriteReader::readAnimation(const platform::XmlElement& xml, Sprite& parent) {
    int id = DataParse::toInt(xml.att("id"));
    std::string name = xml.att("name");
    int width = DataParse::toInt(xml.att("width"));
    int height = DataParse::toInt(xml.att("height"));
    double originX = DataParse::toFloat(xml.att("originx"));
    double originY = DataParse::toFloat(xml.att("originy"));
    int numFrames = DataParse::toInt(xml.att("numframes"));
    // An actor made from the sprite cuts a tile for every frame declared.
    const std::string what =
        xml.name() + " " + std::to_string(id) + " of sprite " + std::to_string(parent.ID);
    checkFrameCount(xml, what, "declares", numFrames);
    int across = DataParse::toInt(xml.att("across"));
    int down = DataParse::toInt(xml.att("down"));
    // One operand is widened first so that the division keeps fractions: 100 pixels over 3 columns
    // give 33.33, not 33. It also means that 0 columns give an infinite or NaN frame size instead
    // of an integer division by zero; createShape refuses a circle in such a frame.
    double frameWidth = double(width) / across;
    double frameHeight = double(height) / down;
    auto simpleShapes = readSimpleShapes(xml, frameWidth, frameHeight);
    auto physicsShapes = readShapes(xml, frameWidth, frameHeight);
    bool looping = DataParse::toBoolean(xml.att("loop"));
    bool sync = DataParse::toBoolean(xml.att("sync"));
    // The durations need not match the count: the clock runs through the ones listed.
    const auto pieces = DataParse::split(xml.att("durations"), ",");
    checkFrameCount(xml, what, "lists", int64_t(pieces.size()));
    std::vector<int> durations;
    for (auto& d : pieces) durations.push_back(DataParse::floorTo10(DataParse::toInt(d)));
    return Animation::create(id, name, parent.ID, std::move(simpleShapes), std::move(physicsShapes), looping,
                             sync, width, height, originX, originY, std::move(durations), numFrames, across,
                             down, parent.atlasID);
}

// The frame size is left unnamed because hit boxes stay in the pixel coordinates of the shape
// text, with no centring and no conversion to physics units.
core::IntMapOf<Hitbox> SpriteReader::readSimpleShapes(const platform::XmlElement& xml, double, double) {
    auto out = core::IntMapOf<Hitbox>::make();
    for (auto& el : xml.children()) {
        int id = DataParse::toInt(el.att("id"));
        int gid = DataParse::toInt(el.att("gid"));
        bool sensor = DataParse::toBoolean(el.att("sensor"));
        auto data = DataParse::split(el.att("data"), ",");
        // Only a "poly" that declares exactly four vertices becomes a hit box. Other shape
        // elements are passed over without an error here, and readShapes handles them on its own
        // pass.
        if (el.name() != "poly" || DataParse::toInt(item(data, 0)) != 4) continue;
        // The maxima start at 0, so a box lying wholly at negative coordinates is measured up to
        // 0: x from -30 to -10 gives a width of 30.
        int minX = 10000000, minY = 10000000, maxX = 0, maxY = 0;
        for (size_t k = 0; k < 4; ++k) {
            int x = DataParse::toInt(item(data, 1 + 2 * k)), y = DataParse::toInt(item(data, 2 + 2 * k));
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
        // Worked out wide: corners at both ends of the int range give a size no int holds.
        auto side = [&](int64_t size, const char* measure) {
            // Testing the upper end is enough: each vertex feeds both the minimum and the maximum,
            // so the difference cannot be negative.
            if (size > std::numeric_limits<int>::max())
                dataError(el, el.name() + " " + std::to_string(id) + " of animation " + xml.attOr("id", "?") +
                                  ": is " + std::to_string(size) + " pixels " + measure + ", more than " +
                                  std::to_string(std::numeric_limits<int>::max()));
            return int(size);
        };
        const int width = side(int64_t(maxX) - minX, "wide"), height = side(int64_t(maxY) - minY, "high");
        // The size comes from the extremes but the corner is the first vertex listed, so the two
        // agree when the text starts at the smallest x and y. For 4,10,20,42,20,42,52,10,52 this
        // passes 32, 32, 10, 20. The flag after them is the opposite of the sensor attribute.
        auto box = std::make_shared<Hitbox>(width, height, DataParse::toInt(item(data, 1)),
                                            DataParse::toInt(item(data, 2)), !sensor, gid);
        replaceIn(out, id, box);
    }
    return out;
}

core::IntTable<AnimationFixture> SpriteReader::readShapes(const platform::XmlElement& xml, double imgWidth,
                                                     double imgHeight) {
    core::IntTable<AnimationFixture> out;
    for (auto& el : xml.children()) {
        int id = DataParse::toInt(el.att("id"));
        bool sensor = DataParse::toBoolean(el.att("sensor"));
        auto data = DataParse::split(el.att("data"), ",");
        ShapeResult shape;
        try {
            shape = createShape(el.name(), data, 0, 0, imgWidth, imgHeight);
        } catch (const core::ScriptError& e) {
            // createShape knows neither the element's ID nor its animation, so its message is
            // completed here with both.
            dataError(el, el.name() + " " + std::to_string(id) + " of animation " + xml.attOr("id", "?") +
                              ": " + e.what());
        }
        AnimationFixture fixture;
        fixture.def = std::make_shared<physics::P2FixtureDef>();
        // A wireframe or an unknown element name produces no single shape; the fixture is then
        // still stored, with a null shape, and the wireframe's edges are not carried over.
        fixture.shape = shape.shape;
        // The definition is given the bare pointer, so the owning reference has to stay beside it
        // in the fixture.
        fixture.def->shape = fixture.shape.get();
        fixture.def->density = DataParse::toFloat(el.att("density"));
        fixture.def->friction = DataParse::toFloat(el.att("fric"));
        fixture.def->restitution = DataParse::toFloat(el.att("rest"));
        fixture.def->isSensor = sensor;
        fixture.def->groupID = DataParse::toInt(el.att("gid"));
        replaceIn(out, id, std::move(fixture));
    }
    return out;
}

// Picks the builder by shape name and divides pixel values by the physics scale. The offset
// matters only to "polyregion", and the image size only to circles and polygons. Bad data is
// thrown as a ScriptError without saying which element it came from.
ShapeResult SpriteReader::createShape(const std::string& shapeType, const std::vector<std::string>& data,
                                      double x, double y, double imgWidth, double imgHeight) {
    const double ps = Engine::physicsScale;
    ShapeResult result;
    if (shapeType == "circle") {
        double radius = DataParse::toFloat(item(data, 0));
        double cx = DataParse::toFloat(item(data, 1)), cy = DataParse::toFloat(item(data, 2));
        auto circle = std::make_shared<physics::P2CircleShape>(radius / ps);
        // The two numbers work as the corner of the circle's bounding box: taking off half the
        // free space turns that corner into the centre's distance from the frame centre. With
        // radius 16 in a frame 64 wide, x = 16 gives 16 - (64 - 32) / 2 = 0, the middle, and x = 0
        // gives -16.
        circle->m_p =
            P2Vec2((cx - (imgWidth - 2 * radius) * 0.5) / ps, (cy - (imgHeight - 2 * radius) * 0.5) / ps);
        // A missing or unreadable number (or a frame size of zero) would put a NaN or infinite
        // circle into the physics world.
        if (!std::isfinite(circle->m_radius) || !std::isfinite(circle->m_p.x) ||
            !std::isfinite(circle->m_p.y))
            throw core::ScriptError(
                "is not a circle (radius and centre must be numbers, in a frame of some size)");
        result.shape = circle;
        return result;
    }
    if (shapeType == "poly" || shapeType == "polyregion") {
        bool region = shapeType == "polyregion";
        int n = std::max(0, DataParse::toInt(item(data, 0)));
        // Checked before any vertex is read, so a huge count cannot drive the loops and lists
        // below.
        if (n > MAX_SHAPE_VERTICES)
            throw core::ScriptError("declares " + std::to_string(n) + " vertices, more than " +
                                    std::to_string(MAX_SHAPE_VERTICES));
        std::vector<double> xs, ys;
        for (int k = 0; k < n; ++k) {
            // After the count the numbers come in pairs, so vertex 3 is found at positions 7 and
            // 8.
            xs.push_back(DataParse::toFloat(item(data, size_t(1 + 2 * k))));
            ys.push_back(DataParse::toFloat(item(data, size_t(2 + 2 * k))));
        }
        // A "poly" is measured from the image origin, a "polyregion" from its own smallest
        // coordinate. For x from 10 to 42 the first has minX 0 and w 42, the second minX 10 and w
        // 32.
        double maxX = 0, maxY = 0, minX = region ? 10000000 : 0, minY = region ? 10000000 : 0;
        for (int k = 0; k < n; ++k) {
            minX = std::min(minX, xs[size_t(k)]);
            minY = std::min(minY, ys[size_t(k)]);
            maxX = std::max(maxX, xs[size_t(k)]);
            maxY = std::max(maxY, ys[size_t(k)]);
        }
        double w = maxX - minX, h = maxY - minY;
        // Must be taken before the centring below changes minX. In the region formula the original
        // minimum then cancels out and the centring shift remains; taken afterwards, the shift
        // would cancel too.
        double baseX = minX - Engine::toPixelUnits(x), baseY = minY - Engine::toPixelUnits(y);
        // Centring on the image, kept in pixels: the same placement as converting it to physics
        // units for shapes at non-negative coordinates, and a consistent one for the others.
        if (imgWidth > w) minX += std::abs(imgWidth - w) * 0.5;
        // In a frame 64 wide, a "poly" with x from 10 to 42 gets a shift of (64 - 42) / 2 = 11, so
        // x = 10 ends at 10 - 21 - 11 = -22, its distance from the frame centre at 32. The default
        // image size of -1 adds no shift.
        if (imgHeight > h) minY += std::abs(imgHeight - h) * 0.5;
        std::vector<P2Vec2> vertices;
        for (int k = 0; k < n; ++k) {
            double vx = xs[size_t(k)], vy = ys[size_t(k)];
            if (region)
                vertices.emplace_back((vx - w / 2 - minX + baseX) / ps, (vy - h / 2 - minY + baseY) / ps);
            else
                vertices.emplace_back((vx - w / 2 - minX) / ps, (vy - h / 2 - minY) / ps);
        }
        // The polygon is built with a positive first turn, so a shape text may list its vertices
        // in either direction.
        if (!CheckVertexDirection(vertices)) ReverseVertices(vertices);
        // The polygon's own assertion is turned into a ScriptError, the one type readShapes
        // catches to add its context.
        try {
            result.shape = std::make_shared<physics::P2PolygonShape>(
                physics::P2PolygonShape::asArray(vertices, double(vertices.size())));
        } catch (const physics::P2AssertionError&) {
            throw core::ScriptError("is not a polygon (" + std::to_string(n) + " vertices)");
        }
        return result;
    }
    if (shapeType == "wireframe") {
        // The count stays a double, so 3.5 reads four vertices, while zero, a negative number or
        // NaN fails the loop test at once and leaves no vertices and no edges.
        double n = DataParse::toFloat(item(data, 0));
        if (n > MAX_SHAPE_VERTICES)
            throw core::ScriptError("declares " + item(data, 0) + " vertices, more than " +
                                    std::to_string(MAX_SHAPE_VERTICES));
        std::vector<P2Vec2> vertices;
        while (double(vertices.size()) < n) {
            size_t k = vertices.size();
            // Wireframe points are only scaled; neither the offset nor the image size moves them.
            vertices.emplace_back(DataParse::toFloat(item(data, 1 + 2 * k)) / ps,
                                  DataParse::toFloat(item(data, 2 + 2 * k)) / ps);
            if (!std::isfinite(vertices.back().x) || !std::isfinite(vertices.back().y))
                throw core::ScriptError("vertex " + std::to_string(k) + " is not a pair of numbers");
        }
        result.isWireframe = true;
        result.width = getWidth(vertices);
        result.height = getHeight(vertices);
        size_t L = vertices.size();
        // The loop's point objects themselves: edge i's second point is edge i + 1's first, and
        // the ghost vertices are the neighbouring points.
        std::vector<std::shared_ptr<P2Vec2>> points;
        for (const P2Vec2& v : vertices) points.push_back(std::make_shared<P2Vec2>(v));
        // With four points, edge 0 runs from 0 to 1 with neighbours 3 and 2, and edge 3 closes the
        // loop from 3 to 0 with neighbours 2 and 1. The text should not repeat its first point at
        // the end, as the closing edge would then have no length. Adding L before subtracting 1
        // keeps the unsigned index from wrapping at i = 0.
        for (size_t i = 0; i < L; ++i) {
            auto e = std::make_shared<physics::P2EdgeShape>(points[i], points[(i + 1) % L]);
            e->m_v0 = physics::P2ShapePoint(points[(i + L - 1) % L]);
            e->m_v3 = physics::P2ShapePoint(points[(i + 2) % L]);
            e->m_hasVertex0 = true;
            e->m_hasVertex3 = true;
            result.edges.push_back(e);
        }
        return result;
    }
    // An unknown shape name is no error: the result has a null shape and is not marked as a
    // wireframe.
    return result;
}

bool SpriteReader::CheckVertexDirection(const std::vector<P2Vec2>& v) {
    if (v.size() < 3) return true;
    for (size_t i = 2; i < v.size(); ++i) {
        const P2Vec2 &a = v[i - 2], &b = v[i - 1], &c = v[i];
        // Cross product of two consecutive sides: (0,0), (10,0), (10,10) gives 10 * 10 - 0 * 0 =
        // 100, and the same points backwards give -100. Zero means the three points lie in line,
        // so the next triple is tried.
        double w = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        // The first real turn decides for the whole outline, which is reliable for convex shapes;
        // a concave one may turn the other way at that corner. A NaN turn counts as positive.
        if (w != 0) return !(w < 0);
    }
    return true;
}

// False means that the list was wrong on entry and has now been reversed, not that it is still
// wrong.
bool SpriteReader::EnsureCorrectVertexDirection(std::vector<P2Vec2>& v) {
    bool ok = CheckVertexDirection(v);
    if (!ok) ReverseVertices(v);
    return ok;
}

void SpriteReader::ReverseVertices(std::vector<P2Vec2>& v) {
    size_t L = v.size();
    // The test for an empty list comes first because L - 1 would wrap around on an unsigned zero.
    // Five vertices swap 0 with 4 and 1 with 3, and the middle one stays.
    for (size_t j = 0; L > 0 && j < L - 1 - j; ++j) std::swap(v[j], v[L - 1 - j]);
}

double SpriteReader::getWidth(const std::vector<P2Vec2>& v) {
    return extent(v, &P2Vec2::x);
}

double SpriteReader::getHeight(const std::vector<P2Vec2>& v) {
    return extent(v, &P2Vec2::y);
}

core::Ref<Animation> SpriteReader::readAnimationByName(const platform::XmlElement& xml,
                                                      const core::Ref<Sprite>& parent) {
    // readAnimation takes a reference, so a null sprite has to be stopped before it is
    // dereferenced.
    if (!parent) throw core::ScriptError("Null Object Reference");
    return readAnimation(xml, *parent);
}

core::Ref<core::IntMap> SpriteReader::readShapesByName(const platform::XmlElement& xml, double imgWidth,
                                                       double imgHeight) {
    // Each definition holds its shape as one given a shape by name does.
    return fixtureMap(readShapes(xml, imgWidth, imgHeight));
}

core::Value SpriteReader::createShapeByName(const std::string& shapeType, const core::Value& shapeData, double x,
                                            double y, double imgWidth, double imgHeight) {
    std::vector<std::string> data;
    // A value that is not an array leaves the list empty. Null elements become empty texts instead
    // of being dropped, which keeps the later numbers at their positions.
    if (const core::Array* a = shapeData.array())
        for (const core::Value& v : a->items) data.push_back(v.isNull() ? std::string() : v.toText());
    ShapeResult r = createShape(shapeType, data, x, y, imgWidth, imgHeight);
    if (!r.isWireframe) return core::Conv<std::shared_ptr<physics::P2Shape>>::to(r.shape);
    auto edges = core::Array::make();
    for (const auto& e : r.edges) edges->push(core::Conv<std::shared_ptr<physics::P2EdgeShape>>::to(e));
    auto out = core::IntMap::make();
    out->table.set(0, core::Value(edges));
    out->table.set(1, core::Value(r.width));
    out->table.set(2, core::Value(r.height));
    return core::Value(out);
}

namespace {
/// A vertex function reached by name, on an array of vector handles: it works on a copy of their
/// values, which are then written back, so a reordering moves values and the handles stay put.
/// Elements that are no vector are left out.
template <auto Fn>
auto onVertices(const core::Value& list) {
    std::vector<P2Vec2*> handles;
    std::vector<P2Vec2> values;
    if (const core::Array* a = list.array())
        for (const core::Value& v : a->items)
            if (P2Vec2* p = core::Conv<P2Vec2*>::from(v)) {
                // Both lists grow together, so values[i] belongs to handles[i] even when elements
                // in between were skipped.
                handles.push_back(p);
                values.push_back(*p);
            }
    auto writeBack = [&] {
        // Reversing handles A, B, C that hold 1, 2, 3 leaves A with 3 and C with 1. A vector
        // listed twice ends up with the value of its later place.
        for (size_t i = 0; i < handles.size(); ++i) *handles[i] = values[i];
    };
    // A void result cannot be kept in a variable, hence the two branches; in both, the values are
    // written back after the call and before returning.
    if constexpr (std::is_void_v<decltype(Fn(values))>) {
        Fn(values);
        writeBack();
    } else {
        auto result = Fn(values);
        writeBack();
        return result;
    }
}
}  // namespace

// Scripts see the plain names, but several lead to the ByName variants or to onVertices, which
// accept script values. The list after "createShape" repeats the default arguments from the
// header, since a function pointer carries none; the two have to be kept in step.
VOSTRIK_REGISTER(SpriteReader, "com.plindex.io.SpriteReader", "com.plindex.io.AbstractReader") {
    c.constructor<>()
        .method<&SpriteReader::accepts>("accepts")
        .method<&SpriteReader::readAnimationByName>("readAnimation")
        .method<&SpriteReader::readSimpleShapes>("readSimpleShapes")
        .method<&SpriteReader::readShapesByName>("readShapes")
        .staticMethod<&SpriteReader::createShapeByName>("createShape", {0, 0, -1, -1})
        .staticMethod<&onVertices<&SpriteReader::CheckVertexDirection>>("CheckVertexDirection")
        .staticMethod<&onVertices<&SpriteReader::EnsureCorrectVertexDirection>>("EnsureCorrectVertexDirection")
        .staticMethod<&onVertices<&SpriteReader::ReverseVertices>>("ReverseVertices")
        .staticMethod<&onVertices<&SpriteReader::getWidth>>("getWidth")
        .staticMethod<&onVertices<&SpriteReader::getHeight>>("getHeight");
}

}  // namespace plindex
