#pragma once
#include <string>
#include <vector>

#include "core/IntMap.h"
#include "core/Shared.h"
#include "engine/io/AbstractReader.h"
#include "physics/common/math/P2Vec2.h"

namespace core {
class IntMap;
}

namespace physics {
class P2Shape;
class P2EdgeShape;
}  // namespace physics

namespace plindex {

class Animation;
class Hitbox;
class Sprite;
struct AnimationFixture;

/// A shape built from a shape text: a physics shape, or for a wireframe its closed chain of edges
/// with the outline's width and height (physics units).
struct ShapeResult {
    std::shared_ptr<physics::P2Shape> shape;
    std::vector<std::shared_ptr<physics::P2EdgeShape>> edges;
    double width = 0;
    double height = 0;
    bool isWireframe = false;
};

/// Reads "sprite" elements into `Sprite`s with their animations and both kinds of collision shapes;
/// also the engine's shape-text builder and vertex-order helpers.
class SpriteReader : public AbstractReader {
    VOSTRIK_CLASS(SpriteReader)
    SpriteReader() = default;
    bool accepts(const std::string& type) override { return type == "sprite"; }
    core::Ref<Resource> read(int ID, int atlasID, const std::string& type, const std::string& name,
                             const platform::XmlElement& xml) override;
    virtual core::Ref<Animation> readAnimation(const platform::XmlElement& xml, Sprite& parent);
    /// Hit boxes (frame pixels) of the "poly" boxes of an animation element.
    virtual core::IntMapOf<Hitbox> readSimpleShapes(const platform::XmlElement& xml,
                                                               double imgWidth, double imgHeight);
    /// Fixture definitions of every shape element; imgWidth/imgHeight: one frame in pixels.
    virtual core::IntTable<AnimationFixture> readShapes(const platform::XmlElement& xml, double imgWidth,
                                                   double imgHeight);

    /// The shape of a shape text. x, y: offset in physics units ("polyregion" only); imgWidth,
    /// imgHeight: pixel size of the image the shape is centred on.
    static ShapeResult createShape(const std::string& shapeType, const std::vector<std::string>& shapeData,
                                   double x = 0, double y = 0, double imgWidth = -1, double imgHeight = -1);
    /// True when the first non-zero winding of consecutive triples is positive (or all are zero).
    static bool CheckVertexDirection(const std::vector<physics::P2Vec2>& vertices);
    /// Reverses the vertices when they run the wrong way; returns the check's result.
    static bool EnsureCorrectVertexDirection(std::vector<physics::P2Vec2>& vertices);
    static void ReverseVertices(std::vector<physics::P2Vec2>& vertices);
    /// max(0, largest x) - min(10000000, smallest x); likewise on y.
    static double getWidth(const std::vector<physics::P2Vec2>& vertices);
    static double getHeight(const std::vector<physics::P2Vec2>& vertices);

    /// By name: `readAnimation` on a sprite held by reference.
    core::Ref<Animation> readAnimationByName(const platform::XmlElement& xml, const core::Ref<Sprite>& parent);
    /// By name: `readShapes` as a table of fixture definitions (each keeps its shape alive).
    core::Ref<core::IntMap> readShapesByName(const platform::XmlElement& xml, double imgWidth, double imgHeight);
    /// By name: `createShape` on an array of texts; the shape, for a wireframe the table
    /// {0: the edges, 1: width, 2: height}, null for any other kind.
    static core::Value createShapeByName(const std::string& shapeType, const core::Value& shapeData, double x,
                                         double y, double imgWidth, double imgHeight);

    /// Most vertices a shape text may declare (larger counts are bad data).
    static constexpr int MAX_SHAPE_VERTICES = 1024;
};

}  // namespace plindex
