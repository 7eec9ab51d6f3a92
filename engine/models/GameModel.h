#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/Class.h"
#include "core/IntMap.h"
#include "core/Shared.h"
#include "core/StrMap.h"

namespace physics {
class P2PolygonShape;
}
namespace platform {
class XmlElement;
class Point;
}  // namespace platform

namespace plindex {

class Atlas;
class AutotileFormat;
class CollisionGroupDef;
class GroupDef;
class Scene;

/// The game-wide model of "assets/data/game.xml" and the scene list: groups and which collide,
/// collision shapes, atlases, autotile formats, initial game attributes. One instance.
class GameModel : public core::Object {
    VOSTRIK_CLASS(GameModel)
    /// Builds the model from the root element of the game file.
    explicit GameModel(const platform::XmlElement& root);
    ~GameModel() override;

    static constexpr int INHERIT_ID = -1000;
    static constexpr int REGION_ID = -2;
    static constexpr int PLAYER_ID = 0;
    static constexpr int TERRAIN_ID = 1;
    static constexpr int DOODAD_ID = 2;
    static constexpr int ACTOR_ID = 3;

    std::string name;
    int width = 0;
    int height = 0;
    int actualWidth = 0;
    int actualHeight = 0;
    int scale = 0;
    int defaultSceneID = 0;
    // The tables scripts read by name are the shared containers themselves, so a script's change
    // to one is kept.
    /// Data groups in document order, then the five built-in groups.
    core::ArrayOf<GroupDef> groups;
    /// Group ID to an array of the IDs of its partners, in pair order, duplicates kept.
    core::IntMapOf<core::Array> groupsCollidesWith;
    core::ArrayOf<CollisionGroupDef> collisionGroups;
    core::Ref<core::StrMap> gameAttributes;
    /// Polygons of the "collisions" element (coordinates times 3.1), by ID; shared with scripts.
    core::Ref<core::IntMap> shapes = core::IntMap::make();
    core::IntMapOf<Atlas> atlases;
    /// Null until `loadScenes` runs.
    core::IntMapOf<Scene> scenes;
    core::IntMapOf<AutotileFormat> autotileFormats;

    /// The singleton, built from `Data`'s game file root on the first call.
    static core::Ref<GameModel> get();
    static core::Ref<GameModel> instance;
    /// Row a, column b: groups a and b collide. Square, one row (an array of flags) per group ID
    /// from 0 to the largest. Scripts read these very arrays, and the contact filter and mask
    /// collision read them through `collides`, so a cell a script sets counts at once.
    static core::ArrayOf<core::Array> collisionMap;
    /// `collisionMap[a][b]`, false for IDs outside the matrix or a row that is no array.
    static bool collides(int a, int b);
    /// Drops the singleton (tests and tools that read several game files).
    static void reset();

    virtual void loadScenes();
    virtual core::IntMapOf<Scene> readScenes(const platform::XmlElement& list);
    virtual core::Ref<core::IntMap> readShapes(const platform::XmlElement& list);
    /// The polygon `shapes` holds under the ID; null when none (or no polygon) is there.
    std::shared_ptr<physics::P2PolygonShape> shape(int id) const;
    virtual core::IntMapOf<Atlas> readAtlases(const platform::XmlElement& list);
    virtual core::IntMapOf<AutotileFormat> readAutotileFormats(const platform::XmlElement& list);
    /// "x,y" as integers (a missing or non-numeric part gives 0).
    virtual core::Ref<platform::Point> readPoint(const std::string& text);
    virtual std::vector<core::Ref<GroupDef>> readGroups(const platform::XmlElement& list);
    virtual std::vector<core::Ref<CollisionGroupDef>> readCollisionGroups(const platform::XmlElement& list);
    static core::Ref<core::StrMap> readGameAttributes(const platform::XmlElement& list);

private:
    void buildCollisionTables(const platform::XmlElement& cgroups);
};

}  // namespace plindex
