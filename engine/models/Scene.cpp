/*
 * Fills a scene from its XML file and its binary tile-layer file, and drops the contents again on
 * unload. load() fetches the bytes of both files and hands them to loadFrom, which parses the XML
 * and reads its sections in turn; the raw tile layers come before the layer list, which is built
 * from them. Placed actors are checked against Data's resources and atlas IDs against the game
 * model, so those must be available first. Small adapters near the end let scripts call the layer
 * readers with plain values.
 */
#include "engine/models/Scene.h"
#include "core/Registry.h"

#include <algorithm>
#include <cmath>

#include "core/Array.h"
#include "core/StrMap.h"
#include "engine/behavior/BehaviorInstance.h"
#include "engine/io/ActorTypeReader.h"
#include "engine/io/ByteCursor.h"
#include "engine/io/Data.h"
#include "engine/io/DataParse.h"
#include "engine/models/Atlas.h"
#include "engine/models/Background.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/scene/ActorInstance.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "engine/physics/PhysicsNatives.h"
#include "engine/utils/PolyDecompBayazit.h"
#include "physics/collision/shapes/P2Shape.h"
#include "physics/dynamics/joints/P2JointDef.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlError.h"
#include "platform/xml/XmlNative.h"

namespace plindex {

void Scene::load() {
    const std::string base = "assets/data/scene-" + std::to_string(ID);
    auto* lib = platform::AssetLibrary::get();
    // Without an asset library the result is null too, so that case ends in the same error as a
    // missing file.
    std::shared_ptr<const std::string> xml = lib ? lib->getBytes(base + ".xml") : nullptr;
    if (!xml) throw core::ScriptError(base + ".xml: the scene file of scene " + std::to_string(ID) + " is missing");
    // Unlike the scene file, this one may be absent at this point: null is then passed on to
    // readRawLayers.
    std::shared_ptr<const std::string> scn = lib ? lib->getBytes(base + ".scn") : nullptr;
    loadFrom(*xml, base + ".xml", scn.get());
}

void Scene::loadFrom(const std::string& xmlText, const std::string& file, const std::string* scnBytes) {
    platform::XmlDocument doc = platform::XmlDocument::parse(xmlText, file);
    platform::XmlElement root = doc.firstElement();
    if (root.isNull()) throw platform::XmlError("the scene file has no root element", file, 0);
    const int depth = DataParse::toInt(root.att("depth"));
    sceneWidth = DataParse::toInt(root.att("width"));
    sceneHeight = DataParse::toInt(root.att("height"));
    tileWidth = DataParse::toInt(root.att("tilew"));
    tileHeight = DataParse::toInt(root.att("tileh"));
    gravityX = DataParse::toFloat(root.att("gravx"));
    gravityY = DataParse::toFloat(root.att("gravy"));
    // A new array for each load, so entries from an earlier load do not carry over.
    animatedTiles = core::Array::make();
    actors = readActors(root.child("actors"));
    behaviorValues = ActorTypeReader::readBehaviors(root.child("snippets"));
    const std::string eventText = root.attOr("eventsnippetid", "");
    if (!eventText.empty()) {
        // An ID of 0 or more adds a behavior without values under the attribute's text as written,
        // so "12" is stored under "12". A negative ID is remembered but adds nothing, and an
        // absent one leaves eventID as it was.
        eventID = DataParse::toInt(eventText);
        if (eventID >= 0)
            behaviorValues->set(eventText, core::Value(std::make_shared<BehaviorInstance>(eventID, core::StrMap::make())));
    }
    joints = readJoints(root.child("joints"));
    regions = readRegions(root.child("regions"));
    terrainRegions = readTerrainRegions(root.child("terrainRegions"));
    wireframes = readWireframes(root.child("terrain"));
    // This name goes along with the bytes and opens no file here: "assets/data/scene-3.xml"
    // becomes "assets/data/scene-3.scn". The length test keeps the subtraction from wrapping
    // around on short names, and a name with another ending is used unchanged.
    std::string scnFile = file;
    if (scnFile.size() > 4 && scnFile.compare(scnFile.size() - 4, 4, ".xml") == 0)
        scnFile.replace(scnFile.size() - 4, 4, ".scn");
    IntTableRef<TileLayer> tiles = readRawLayers(scnBytes, depth, scnFile);
    layers = readAllLayers(root.child("layers"), *tiles);
    platform::XmlElement atlasList = root.findChild("atlases");
    // A scene without an "atlases" element retains atlases as well. Its own list is then left
    // empty, so an empty list alone does not tell the two cases apart; check the flag first.
    retainsAtlases = atlasList.isNull() || DataParse::toBoolean(atlasList.att("retainAtlases"));
    atlases = retainsAtlases ? std::vector<int>() : readAtlases(atlasList);
}

// The tables become null, not empty, so code that reads them needs another load() first. Sizes,
// gravity, eventID and the atlas list keep their last values.
void Scene::unload() {
    colorBackground = nullptr;
    actors = nullptr;
    behaviorValues = nullptr;
    layers = nullptr;
    wireframes.clear();
    joints = nullptr;
    regions = nullptr;
    terrainRegions = nullptr;
    animatedTiles = nullptr;
}

// Keyed by the placement's "aid", not by the actor type's "id", so many actors of one type can
// stand side by side. Placements that readActorInstance turns down are skipped, and the table can
// be shorter than the list.
IntTableRef<ActorInstance> Scene::readActors(const platform::XmlElement& list) {
    auto out = std::make_shared<ObjectTable<ActorInstance>>();
    for (auto& e : list.children())
        if (core::Ref<ActorInstance> a = readActorInstance(e)) replaceIn<core::Ref<ActorInstance>>(*out, DataParse::toInt(e.att("aid")), a);
    return out;
}

core::Ref<ActorInstance> Scene::readActorInstance(const platform::XmlElement& e) {
    const int aid = DataParse::toInt(e.att("aid"));
    const int x = DataParse::toInt(e.att("x")), y = DataParse::toInt(e.att("y"));
    double sx = 1, sy = 1;
    try {
        // The order matters when reading fails: if sx throws, sy is not tried and both stay 1; if
        // just sy throws, an sx of 2 gives a scale of 2 by 1.
        sx = DataParse::toFloat(e.att("sx"));
        sy = DataParse::toFloat(e.att("sy"));
    } catch (const platform::XmlError&) {
        // A missing scale keeps what was read before it.
    }
    const int z = DataParse::toInt(e.att("z")), angle = DataParse::toInt(e.att("a"));
    const int group = DataParse::toInt(e.att("group")), typeID = DataParse::toInt(e.att("id"));
    const bool customized = DataParse::toBoolean(e.att("c"));
    // The placement's own behavior values are read only when it is marked as customized; otherwise
    // null is passed on.
    core::Ref<core::StrMap> values = customized ? ActorTypeReader::readBehaviors(e.child("snippets")) : nullptr;
    // A zero on either axis resets both, so 0 by 3 becomes 1 by 1.
    if (sx == 0 || sy == 0) sx = sy = 1;
    const core::Ref<Resource> resource = Data::get()->resources.get(typeID);
    // The resource table holds other kinds of assets too, so the cast gives null both for an
    // unknown ID and for something such as a font.
    auto type = std::dynamic_pointer_cast<ActorType>(resource);
    if (!type) return nullptr;  // a placed actor of no actor type is left out
    auto inst = std::make_shared<ActorInstance>(aid, x, y, sx, sy, z, angle, group, typeID, std::move(values), customized);
    // The group from the element went to the constructor, but groupID follows the actor type.
    inst->groupID = type->groupID;
    return inst;
}

// Lists the atlases particular to this scene; those marked for all scenes are left out. With
// "2,5," and atlas 5 marked that way, the result is just 2. Empty pieces are skipped, so an ending
// comma is optional here.
std::vector<int> Scene::readAtlases(const platform::XmlElement& list) {
    std::vector<int> out;
    const std::string members = list.att("members");
    if (members.empty()) return out;
    auto model = GameModel::get();
    for (const std::string& piece : DataParse::split(members, ",")) {
        if (piece.empty()) continue;
        const int id = DataParse::toInt(piece);
        core::Ref<Atlas> atlas = model->atlases.get(id);
        // The next line uses atlas without another check, so this relies on dataError not
        // returning.
        if (!atlas) dataError(list, "atlases lists atlas " + std::to_string(id) + ", which the game does not define");
        if (!atlas->allScenes) out.push_back(id);
    }
    return out;
}

// Only whole tiles count: a width of 650 with tiles of 32 gives 20 columns. A tile width of 0 or
// less gives 0 instead of a division by zero, and a negative scene width is raised to 0.
int Scene::numCols() const {
    return tileWidth > 0 ? std::max(0, core::truncToInt(std::floor(double(sceneWidth) / tileWidth))) : 0;
}

// The same rule for the height: 100 with tiles of 32 gives 3 rows.
int Scene::numRows() const {
    return tileHeight > 0 ? std::max(0, core::truncToInt(std::floor(double(sceneHeight) / tileHeight))) : 0;
}

namespace {
/// The scene's tile-layer file, for the messages of a read by name.
std::string layerFileOf(const Scene& s) { return "assets/data/scene-" + std::to_string(s.ID) + ".scn"; }
/// `readRawLayers` by name, given the tile-layer file's bytes as text.
IntTableRef<TileLayer> readRawLayersOf(Scene& s, const std::string& bytes, int depth) {
    return s.readRawLayers(&bytes, depth, layerFileOf(s));
}
/// `readRawLayer` by name, given the bytes of one layer block as text (the block at their start).
core::Ref<TileLayer> readRawLayerOf(Scene& s, const std::string& bytes, int length) {
    // The cursor starts at the first byte and lives for this one call, so each call by name reads
    // a single block from its own text.
    ByteCursor in(bytes, layerFileOf(s));
    return s.readRawLayer(in, length);
}
/// `readAllLayers` by name, given the tile layers `readRawLayers` made (none: an empty table).
IntTableRef<RegularLayer> readAllLayersOf(Scene& s, const platform::XmlElement& layerList,
                                          IntTableRef<TileLayer> tiles) {
    // readAllLayers takes a reference, so a null from a script has to be replaced before it is
    // dereferenced below.
    if (!tiles) tiles = std::make_shared<ObjectTable<TileLayer>>();
    return s.readAllLayers(layerList, *tiles);
}
}  // namespace

// The three layer readers are registered through the adapters above, because their C++ forms take
// a byte pointer, a cursor or a table reference. loadFrom, numCols and numRows have no entry here.
VOSTRIK_REGISTER(Scene, "com.plindex.models.Scene", "") {
    c.constructor<int, std::string>()
        .field("ID", &Scene::ID)
        .field("name", &Scene::name)
        .field("sceneWidth", &Scene::sceneWidth)
        .field("sceneHeight", &Scene::sceneHeight)
        .field("tileWidth", &Scene::tileWidth)
        .field("tileHeight", &Scene::tileHeight)
        .field("gravityX", &Scene::gravityX)
        .field("gravityY", &Scene::gravityY)
        .field("eventID", &Scene::eventID)
        .field("colorBackground", &Scene::colorBackground)
        .field("layers", &Scene::layers)
        .field("actors", &Scene::actors)
        .field("atlases", &Scene::atlases)
        .field("wireframes", &Scene::wireframes)
        .field("joints", &Scene::joints)
        .field("regions", &Scene::regions)
        .field("terrainRegions", &Scene::terrainRegions)
        .field("shapeList", &Scene::shapeList)
        .field("behaviorValues", &Scene::behaviorValues)
        .field("retainsAtlases", &Scene::retainsAtlases)
        .field("animatedTiles", &Scene::animatedTiles)
        .field("currX", &Scene::currX)
        .field("currY", &Scene::currY)
        .field("currW", &Scene::currW)
        .field("currH", &Scene::currH)
        .staticCustom(
            "MAX_VERTICES", [] { return core::Value(Scene::MAX_VERTICES); }, nullptr)
        .method<&Scene::getID>("getID")
        .method<&Scene::load>("load")
        .method<&Scene::unload>("unload")
        .method<&Scene::readRegions>("readRegions")
        .method<&Scene::readRegion>("readRegion")
        .method<&Scene::readTerrainRegions>("readTerrainRegions")
        .method<&Scene::readTerrainRegion>("readTerrainRegion")
        .method<&Scene::addPolygonRegion>("addPolygonRegion")
        .method<&Scene::addPolygonTerrain>("addPolygonTerrain")
        .method<&Scene::readJoints>("readJoints")
        .method<&Scene::readJoint>("readJoint")
        .method<&Scene::readWireframes>("readWireframes")
        .methodOf<&readAllLayersOf>("readAllLayers")
        .methodOf<&readRawLayersOf>("readRawLayers")
        .methodOf<&readRawLayerOf>("readRawLayer")
        .method<&Scene::readAtlases>("readAtlases")
        .method<&Scene::readActors>("readActors")
        .method<&Scene::readActorInstance>("readActorInstance");
}

}  // namespace plindex
