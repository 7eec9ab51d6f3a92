#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Class.h"
#include "engine/core/ObjectTable.h"
#include "engine/models/scene/SceneRecords.h"

namespace core {
class Array;
class StrMap;
}  // namespace core

namespace physics {
class P2JointDef;
}  // namespace physics

namespace platform {
class XmlElement;
}  // namespace platform

namespace plindex {

class ActorInstance;
class Background;
class PolyDecompBayazit;
class ByteCursor;
class RegularLayer;
class TileLayer;

/// One scene of the game's scene list. The game model makes one per entry with its ID and name;
/// `load` reads the scene file "assets/data/scene-<ID>.xml" and its tile-layer file
/// "assets/data/scene-<ID>.scn" into the other fields, which the engine then builds the live
/// scene from; `unload` drops them again.
class Scene : public core::Object {
    VOSTRIK_CLASS(Scene)
    Scene(int ID, std::string name) : ID(ID), name(std::move(name)) {}

    int ID;
    std::string name;
    int sceneWidth = 0, sceneHeight = 0;  ///< pixels
    int tileWidth = 0, tileHeight = 0;    ///< pixels
    double gravityX = 0, gravityY = 0;
    int eventID = 0;  ///< behaviour ID of the scene's event sheet
    std::shared_ptr<Background> colorBackground;
    IntTableRef<RegularLayer> layers;
    IntTableRef<ActorInstance> actors;        ///< element ID -> placed actor
    core::Ref<core::StrMap> behaviorValues;   ///< behaviour ID text -> `BehaviorInstance`
    std::vector<int> atlases;                 ///< beyond those loaded for all scenes
    bool retainsAtlases = false;
    std::vector<core::Ref<Wireframe>> wireframes;
    /// Joint ID -> the joint's definition (distance, revolute or line) with the IDs of the placed
    /// actors it joins; no bodies or anchors, which come from the actors when the engine makes it.
    IntTableRef<physics::P2JointDef> joints;
    IntTableRef<RegionDef> regions;
    IntTableRef<TerrainDef> terrainRegions;
    core::Ref<core::Array> animatedTiles;  ///< every animated tile the layers show, once each
    /// Working values of the region being read: its shapes, position (physics units) and size
    /// (pixels).
    ShapeList shapeList;
    double currX = 0, currY = 0, currW = 0, currH = 0;

    static constexpr int MAX_VERTICES = 200;
    /// Most tile cells the tile-layer file may make a scene allocate, over all its layers.
    static constexpr long long MAX_TILE_CELLS = 1LL << 22;

    int getID() const { return ID; }
    /// Reads both scene files; errors name the file and the element or byte offset.
    virtual void load();
    virtual void unload();

    /// Reads the scene file's text and the tile-layer file's bytes (null: none); `load` without the
    /// file access. `file` names the scene file in errors.
    void loadFrom(const std::string& xmlText, const std::string& file, const std::string* scnBytes);

    IntTableRef<RegionDef> readRegions(const platform::XmlElement& regions);
    core::Ref<RegionDef> readRegion(const platform::XmlElement& e);
    IntTableRef<TerrainDef> readTerrainRegions(const platform::XmlElement& terrainRegions);
    core::Ref<TerrainDef> readTerrainRegion(const platform::XmlElement& e);
    /// Turns one convex piece of the polygon decomposer into a polygon shape (at `currX`, `currY`,
    /// of `currW` x `currH`) and appends it to `shapeList`; a piece the shape builder does not
    /// make a polygon of is a cast error.
    void addPolygonRegion(const core::Ref<PolyDecompBayazit>& piece);
    void addPolygonTerrain(const core::Ref<PolyDecompBayazit>& piece);
    IntTableRef<physics::P2JointDef> readJoints(const platform::XmlElement& joints);
    /// The definition of the joint type the element names; null for a name that is no joint type
    /// (logged).
    std::shared_ptr<physics::P2JointDef> readJoint(const platform::XmlElement& e);
    std::vector<core::Ref<Wireframe>> readWireframes(const platform::XmlElement& terrain);
    IntTableRef<RegularLayer> readAllLayers(const platform::XmlElement& layerList, ObjectTable<TileLayer>& tiles);
    /// The tile layers of the tile-layer file (`depth` blocks); none for null bytes.
    IntTableRef<TileLayer> readRawLayers(const std::string* bytes, int depth, const std::string& file);
    core::Ref<TileLayer> readRawLayer(ByteCursor& in, int length);
    std::vector<int> readAtlases(const platform::XmlElement& atlases);
    IntTableRef<ActorInstance> readActors(const platform::XmlElement& actors);
    /// Null when the element's actor type does not exist.
    core::Ref<ActorInstance> readActorInstance(const platform::XmlElement& e);

    /// Cells per row and rows of the tile layers: floors of the scene size by the tile size (0 for a
    /// tile size of 0 or less).
    int numCols() const;
    int numRows() const;

private:
    /// Splits the polygon of a point list into convex pieces, each added to `shapeList`.
    void decomposePolygon(const platform::XmlElement& e, const std::string& points, bool terrain);
};

}  // namespace plindex
