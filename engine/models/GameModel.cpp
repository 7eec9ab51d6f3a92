/*
 * Turns the game file's XML into one shared model and answers which groups collide. The first call
 * of get() builds the model from the root element that Data holds. The constructor reads the
 * sections, adds the built-in groups and then derives the collision matrix and the partner lists,
 * which need the groups and pairs read before them. The matrix is static and the physics contact
 * filter asks it, so building another model replaces it for everyone. Scenes wait for a separate
 * loadScenes call, which uses up the scene list.
 */
#include "engine/models/GameModel.h"

#include <algorithm>
#include <cmath>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/io/Data.h"
#include "engine/io/DataParse.h"
#include "engine/io/SpriteReader.h"
#include "engine/models/Atlas.h"
#include "engine/models/CollisionGroupDef.h"
#include "engine/models/GroupDef.h"
#include "engine/models/Scene.h"
#include "engine/models/scene/AutotileFormat.h"
#include "engine/models/scene/Corners.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/common/P2Settings.h"
#include "physics/dynamics/P2ContactFilter.h"
#include "platform/geom/Point.h"
#include "platform/xml/XmlElement.h"
#include "platform/xml/XmlNative.h"

namespace plindex {

core::Ref<GameModel> GameModel::instance;
core::ArrayOf<core::Array> GameModel::collisionMap;

core::Ref<GameModel> GameModel::get() {
    if (!instance) {
        auto data = Data::get();
        // Reading the game data may have built the model already (a resource asking whether its
        // atlas is active): the game file is read once.
        if (instance) return instance;
        // Stored only once built: a failed construction leaves no half-made model behind.
        auto model = std::make_shared<GameModel>(data->gameXML);
        instance = model;
    }
    return instance;
}

// The filter's pointer goes together with the matrix it would read; the next model's constructor
// sets both again. Code that still holds a reference keeps the old model alive, but collides()
// then answers false for every pair until a new matrix is built.
void GameModel::reset() {
    instance.reset();
    collisionMap.clear();
    physics::P2ContactFilter::groupsCollide = nullptr;
}

// The column is checked against the row's own length, not the matrix size, because a script may
// have put a shorter array there. The regions' ID is -2, so a pair with it gives false before any
// row is read.
bool GameModel::collides(int a, int b) {
    const std::vector<core::Value>& rows = collisionMap.shared()->items;
    if (a < 0 || b < 0 || size_t(a) >= rows.size()) return false;
    const core::Array* row = rows[size_t(a)].array();
    return row && size_t(b) < row->items.size() && row->items[size_t(b)].toBool();
}

GameModel::GameModel(const platform::XmlElement& root) : gameAttributes(core::StrMap::make()) {
    // Data's root is cleared once a model has been built from it, so building a second model from
    // that same field stops here.
    if (root.isNull()) throw core::ScriptError("Data - the game file has no root element");
    name = root.att("name");
    width = DataParse::toInt(root.att("width"));
    height = DataParse::toInt(root.att("height"));
    actualWidth = DataParse::toInt(root.att("awidth"));
    actualHeight = DataParse::toInt(root.att("aheight"));
    scale = DataParse::toInt(root.att("scale"));
    // Without the attribute, the default of 0 from the class stays.
    if (root.has("defaultSceneID")) defaultSceneID = DataParse::toInt(root.att("defaultSceneID"));
    shapes = readShapes(root.child("collisions"));
    atlases = readAtlases(root.child("atlases"));
    autotileFormats = readAutotileFormats(root.child("autotileFormats"));
    groups = readGroups(root.child("groups"));
    // The built-in groups must be in the list before buildCollisionTables runs, because the
    // largest ID sets the matrix size. With no data groups the largest is 3, the actors' ID, and
    // the matrix is 4 by 4.
    groups.push_back(std::make_shared<GroupDef>(REGION_ID, "Regions"));
    groups.push_back(std::make_shared<GroupDef>(PLAYER_ID, "Players"));
    groups.push_back(std::make_shared<GroupDef>(TERRAIN_ID, "Terrain"));
    groups.push_back(std::make_shared<GroupDef>(DOODAD_ID, "Doodads"));
    groups.push_back(std::make_shared<GroupDef>(ACTOR_ID, "Actors"));
    auto cgroups = root.child("cgroups");
    collisionGroups = readCollisionGroups(cgroups);
    buildCollisionTables(cgroups);
    gameAttributes = readGameAttributes(root.child("attributes"));
    // When get() builds the model, root refers to this very field, so nothing may read root after
    // this line.
    if (Data::instance) Data::instance->gameXML = platform::XmlElement();
}

GameModel::~GameModel() = default;

void GameModel::buildCollisionTables(const platform::XmlElement& cgroups) {
    // A new table rather than the old one emptied: a second game model replaces it.
    collisionMap = core::ArrayOf<core::Array>();
    // Starting at 0 keeps the regions' negative ID out of the size. If the largest ID is 5, the
    // loop makes six rows of six false cells.
    int m = 0;
    for (const auto& g : groups) m = std::max(m, g->ID);
    std::vector<core::Ref<core::Array>> rows;
    for (int i = 0; i <= m; ++i) {
        // Each row is an array of its own, held by both rows and collisionMap, so a cell set
        // through rows below shows up in the shared matrix.
        rows.push_back(std::make_shared<core::Array>(std::vector<core::Value>(size_t(m) + 1, core::Value(false))));
        collisionMap.push_back(rows.back());
    }
    // Counted before any pairs are added below: only these first entries line up, index by index,
    // with the child elements that the log message names.
    size_t dataPairs = collisionGroups.size();
    // Without physics, each group, the regions included, becomes a partner of the regions. One ID
    // of such a pair is -2, so it reaches the partner lists but skips both the matrix and the
    // message.
    if (Engine::NO_PHYSICS)
        for (const auto& g : groups)
            collisionGroups.push_back(std::make_shared<CollisionGroupDef>(g->ID, REGION_ID));
    auto pairElements = cgroups.children();
    for (size_t i = 0; i < collisionGroups.size(); ++i) {
        int g1 = collisionGroups[i]->group1, g2 = collisionGroups[i]->group2;
        // Both lists have to exist before the pushes at the end of the loop, also for IDs that
        // have no matrix row.
        if (!groupsCollidesWith.exists(g1)) groupsCollidesWith.set(g1, core::Array::make());
        if (!groupsCollidesWith.exists(g2)) groupsCollidesWith.set(g2, core::Array::make());
        bool negative = g1 < 0 || g2 < 0;
        if (!(Engine::NO_PHYSICS && negative)) {
            if (g1 < 0 || g2 < 0 || g1 > m || g2 > m) {
                // No matrix row: the pair is kept for the partner lists but cannot reach the matrix.
                if (i < dataPairs && i < pairElements.size())
                    core::log("GameModel", 0,
                              pairElements[i].source() + ":" + std::to_string(pairElements[i].line()) + ": " +
                                  pairElements[i].name() + " pairs groups " + std::to_string(g1) + " and " +
                                  std::to_string(g2) + ", outside 0 to " + std::to_string(m) +
                                  "; left out of the collision map");
            } else {
                // Both cells are set so that the order of the arguments does not matter: the pair
                // 4 and 7 marks row 4, column 7 and row 7, column 4.
                rows[size_t(g1)]->items[size_t(g2)] = true;
                rows[size_t(g2)]->items[size_t(g1)] = true;
            }
        }
        // A group paired with itself gets its own ID twice: the pair 3 and 3 appends 3, 3 to the
        // list of group 3.
        groupsCollidesWith.get(g1)->push(g2);
        groupsCollidesWith.get(g2)->push(g1);
    }
    // The world's contact filter decides by this table from now on.
    physics::P2ContactFilter::groupsCollide = &GameModel::collides;
}

// Works once per scene list: readScenes clears the list in Data after reading it, and a second
// call then throws.
void GameModel::loadScenes() {
    auto data = Data::get();
    scenes = readScenes(data->sceneListXML);
}

core::IntMapOf<Scene> GameModel::readScenes(const platform::XmlElement& list) {
    if (list.isNull())
        throw core::ScriptError("Data - the scene list was already read or has no root element");
    auto out = core::IntMapOf<Scene>::make();
    for (auto& el : list.children()) {
        int id = DataParse::toInt(el.att("id"));
        // The scene gets just its ID and name here; its contents are read by Scene::load.
        replaceIn(out, id, std::make_shared<Scene>(id, el.att("name")));
    }
    // Cleared after the loop, since list may refer to sceneListXML itself.
    if (Data::instance) {
        Data::instance->scenesXML.reset();
        Data::instance->sceneListXML = platform::XmlElement();
    }
    return out;
}

// Points are separated by "#" and coordinates by a comma, and each coordinate is multiplied by
// 3.1. For example, "0,0#10,0#10,20" gives (0, 0), (31, 0) and (31, 62).
core::Ref<core::IntMap> GameModel::readShapes(const platform::XmlElement& list) {
    auto out = core::IntMap::make();
    for (auto& el : list.children()) {
        std::vector<physics::P2Vec2> pts;
        for (auto& p : DataParse::split(el.att("pts"), "#")) {
            auto xy = DataParse::split(p, ",");
            double x = DataParse::toFloat(xy[0]) * 3.1;
            // A point without a second coordinate gets NaN for y, so it is not mistaken for a
            // point at height 0.
            double y = xy.size() > 1 ? DataParse::toFloat(xy[1]) * 3.1 : std::nan("");
            pts.emplace_back(x, y);
        }
        // Works on the list in place, so it has to run before setAsArray takes the points.
        SpriteReader::EnsureCorrectVertexDirection(pts);
        auto shape = std::make_shared<physics::P2PolygonShape>();
        try {
            shape->setAsArray(pts, double(pts.size()));
        } catch (const physics::P2AssertionError&) {
            // The assertion knows nothing of the game file, so it is turned into an error that
            // names the element, its ID and its points.
            dataError(el, el.name() + " " + el.att("id") + " is not a polygon: \"" + el.att("pts") + "\"");
        }
        // The table holds plain script values, so the polygon is wrapped on the way in and shape()
        // unwraps it again.
        replaceIn(out->table, DataParse::toInt(el.att("id")),
                  core::ConvOf<std::shared_ptr<physics::P2PolygonShape>>::to(shape));
    }
    return out;
}

// Scripts can write to this table, so the stored value is converted at each lookup instead of
// being assumed to be a polygon.
std::shared_ptr<physics::P2PolygonShape> GameModel::shape(int id) const {
    const core::Value* v = shapes ? shapes->table.find(id) : nullptr;
    return v ? core::ConvOf<std::shared_ptr<physics::P2PolygonShape>>::from(*v) : nullptr;
}

core::IntMapOf<Atlas> GameModel::readAtlases(const platform::XmlElement& list) {
    auto out = core::IntMapOf<Atlas>::make();
    for (auto& el : list.children()) {
        int id = DataParse::toInt(el.att("id"));
        std::string nm = el.att("name");
        core::ArrayOf<int> members;
        std::string text = el.att("members");
        if (!text.empty()) {
            // "3,7," splits into "3", "7" and an empty piece; all three are added and the last one
            // is removed, leaving 3 and 7. The ending comma is therefore required: "3,7" would
            // keep just 3.
            for (auto& piece : DataParse::split(text, ",")) members.push_back(DataParse::toInt(piece));
            members.pop_back();  // the list ends with a comma: the piece after it is dropped
        }
        // The "start" attribute counts only when "allScenes" is absent, so an "allScenes" of false
        // wins over a "start" of true.
        bool allScenes = el.has("allScenes") ? DataParse::toBoolean(el.att("allScenes"))
                                             : DataParse::toBoolean(el.att("start"));
        replaceIn(out, id, std::make_shared<Atlas>(id, nm, allScenes, std::move(members)));
    }
    return out;
}

core::IntMapOf<AutotileFormat> GameModel::readAutotileFormats(const platform::XmlElement& list) {
    auto out = core::IntMapOf<AutotileFormat>::make();
    for (auto& el : list.children()) {
        std::string nm = el.att("name");
        int id = DataParse::toInt(el.att("id"));
        int across = DataParse::toInt(el.att("across"));
        int down = DataParse::toInt(el.att("down"));
        // Indexed by flag value, so a neighbour mask leads straight to its corners. Slots that no
        // element names stay null or lie past the end.
        std::vector<core::Ref<Corners>> corners;
        for (auto& c : el.children()) {
            // Missing points are padded with empty text, which readPoint turns into 0,0. Pieces
            // after the fourth are ignored.
            auto pts = DataParse::split(c.att("corners"), " ");
            while (pts.size() < 4) pts.emplace_back();
            // One object serves all the flags of this element, so a change to it through one slot
            // shows in the others.
            auto k = std::make_shared<Corners>(readPoint(pts[0]), readPoint(pts[1]), readPoint(pts[2]),
                                               readPoint(pts[3]));
            auto put = [&](int index) {
                // Flag values are neighbour masks of eight bits; anything else has no slot.
                if (index < 0 || index > 255)
                    dataError(c, c.name() + " of autotile format " + std::to_string(id) + " names flag " +
                                     std::to_string(index) + ", outside 0 to 255");
                // Grows just far enough for this index: flag 5 on an empty list makes six slots,
                // with 0 to 4 null until something fills them.
                if (size_t(index) >= corners.size()) corners.resize(size_t(index) + 1);
                corners[size_t(index)] = k;
            };
            // The flag text mixes single values and ranges: "0,4-6" fills slots 0, 4, 5 and 6. A
            // slot named twice keeps the corners put there last.
            for (auto& piece : DataParse::split(c.att("flag"), ",")) {
                if (piece.find('-') == std::string::npos) {
                    put(DataParse::toInt(piece));
                } else {
                    auto se = DataParse::split(piece, "-");
                    int from = DataParse::toInt(se[0]), to = DataParse::toInt(se[1]);
                    // A reversed range such as "6-4" adds nothing.
                    if (from <= to) {
                        put(from);  // reports a range reaching outside 0 to 255 before walking it
                        put(to);
                        for (int i = from; i <= to; ++i) put(i);
                    }
                }
            }
        }
        replaceIn(out, id, std::make_shared<AutotileFormat>(nm, id, across, down, std::move(corners)));
    }
    return out;
}

core::Ref<platform::Point> GameModel::readPoint(const std::string& text) {
    auto xy = DataParse::split(text, ",");
    return std::make_shared<platform::Point>(DataParse::toInt(xy[0]),
                                             xy.size() > 1 ? DataParse::toInt(xy[1]) : 0);
}

std::vector<core::Ref<GroupDef>> GameModel::readGroups(const platform::XmlElement& list) {
    std::vector<core::Ref<GroupDef>> out;
    for (auto& el : list.children()) {
        int id = DataParse::toInt(el.att("id"));
        // Group IDs index the collision matrix; a huge one would make it enormous.
        if (id > MAX_DATA_INDEX)
            dataError(el, el.name() + " " + std::to_string(id) + " has an ID above " +
                              std::to_string(MAX_DATA_INDEX));
        out.push_back(std::make_shared<GroupDef>(id, el.att("name")));
    }
    return out;
}

// Makes one entry per child, in document order and with duplicates kept. buildCollisionTables
// relies on this to match pair i with child i when it reports a pair.
std::vector<core::Ref<CollisionGroupDef>> GameModel::readCollisionGroups(const platform::XmlElement& list) {
    std::vector<core::Ref<CollisionGroupDef>> out;
    for (auto& el : list.children())
        out.push_back(std::make_shared<CollisionGroupDef>(DataParse::toInt(el.att("g1")),
                                                          DataParse::toInt(el.att("g2"))));
    return out;
}

// The element's name decides the type of the stored value: a "number" with value "3" is kept as a
// floating-point 3, a "text" with the same value as the string "3". Elements with other names are
// skipped without a message.
core::Ref<core::StrMap> GameModel::readGameAttributes(const platform::XmlElement& list) {
    auto out = core::StrMap::make();
    for (auto& el : list.children()) {
        std::string type = el.name();
        if (type == "number") {
            out->set(el.att("name"), DataParse::toFloat(el.att("value")));
        } else if (type == "text") {
            out->set(el.att("name"), el.att("value"));
        } else if (type == "bool" || type == "boolean") {
            out->set(el.att("name"), DataParse::toBoolean(el.att("value")));
        } else if (type == "list") {
            out->set(el.att("name"), readOrderedTexts(el, "list " + el.att("name")));
        } else if (type == "map") {
            out->set(el.att("name"), readKeyedTexts(el));
        }
    }
    return out;
}


// Scripts get the tables and readers by name, but shape, collides and reset have no entry here, so
// changing those signatures concerns C++ callers.
VOSTRIK_REGISTER(GameModel, "com.plindex.models.GameModel", "") {
    c.field("name", &GameModel::name)
        .field("width", &GameModel::width)
        .field("height", &GameModel::height)
        .field("actualWidth", &GameModel::actualWidth)
        .field("actualHeight", &GameModel::actualHeight)
        .field("scale", &GameModel::scale)
        .field("defaultSceneID", &GameModel::defaultSceneID)
        .field("gameAttributes", &GameModel::gameAttributes)
        .field("groups", &GameModel::groups)
        .field("atlases", &GameModel::atlases)
        .field("scenes", &GameModel::scenes)
        .field("autotileFormats", &GameModel::autotileFormats)
        .field("collisionGroups", &GameModel::collisionGroups)
        .field("groupsCollidesWith", &GameModel::groupsCollidesWith)
        .field("shapes", &GameModel::shapes)
        .method<&GameModel::loadScenes>("loadScenes")
        .method<&GameModel::readScenes>("readScenes")
        .method<&GameModel::readShapes>("readShapes")
        .method<&GameModel::readAtlases>("readAtlases")
        .method<&GameModel::readAutotileFormats>("readAutotileFormats")
        .method<&GameModel::readPoint>("readPoint")
        .method<&GameModel::readGroups>("readGroups")
        .method<&GameModel::readCollisionGroups>("readCollisionGroups")
        .constant("INHERIT_ID", GameModel::INHERIT_ID)
        .constant("REGION_ID", GameModel::REGION_ID)
        .constant("PLAYER_ID", GameModel::PLAYER_ID)
        .constant("TERRAIN_ID", GameModel::TERRAIN_ID)
        .constant("DOODAD_ID", GameModel::DOODAD_ID)
        .constant("ACTOR_ID", GameModel::ACTOR_ID)
        .staticField("collisionMap", &GameModel::collisionMap, false)
        .staticField("instance", &GameModel::instance, false)
        .staticMethod<&GameModel::get>("get")
        .staticMethod<&GameModel::readGameAttributes>("readGameAttributes");
}

}  // namespace plindex
