/*
 * Loads the game's XML, assets and scene names in one run and keeps them in a shared instance.
 * `get` creates the object, publishes it, obtains the asset loader and runs loadAll, which parses
 * the files before it sets up readers, behaviours, resources and scenes. Each resource element
 * goes to the first reader that accepts its name. Files and the loader come through replaceable
 * static functions, so replacements must be in place before the first `get`. Afterwards loadAtlas
 * and unloadAtlas switch the graphics of the loaded resources.
 */
#include "engine/io/Data.h"

#include "core/Log.h"
#include "core/Registry.h"
#include "platform/xml/XmlNative.h"
#include "engine/core/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/io/AbstractReader.h"
#include "engine/io/ActorTypeReader.h"
#include "engine/io/AssetLoader.h"
#include "engine/io/BackgroundReader.h"
#include "engine/io/BehaviorReader.h"
#include "engine/io/DataParse.h"
#include "engine/io/FontReader.h"
#include "engine/io/SoundReader.h"
#include "engine/io/SpriteReader.h"
#include "engine/io/TilesetReader.h"
#include "engine/models/Atlas.h"
#include "engine/models/GameModel.h"
#include "engine/models/Resource.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Sprite.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/BitmapData.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlError.h"

namespace plindex {

core::Ref<Data> Data::instance;
core::Ref<AssetLoader> Data::theLoader;

namespace {

// Without an asset library the result is an empty string, which the loading code treats as a
// missing file.
std::string readText(const std::string& path) {
    auto* lib = platform::AssetLibrary::get();
    return lib ? lib->getText(path) : std::string();
}

/// An image through the asset library, without its cache (null when it cannot be read).
core::Value readImage(const std::string& path) {
    auto* lib = platform::AssetLibrary::get();
    core::Ref<core::Object> obj = lib ? lib->getImage(path, false) : nullptr;
    return core::Value(std::dynamic_pointer_cast<platform::BitmapData>(obj));
}

core::Ref<AssetLoader> makeLoader() {
    // The cast gives null when the created object is not an AssetLoader; `get` turns a null loader
    // into an error.
    return std::dynamic_pointer_cast<AssetLoader>(core::Registry::create("scripts.MyAssets"));
}

}  // namespace

// Defaults for the three replaceable sources; resetSources puts the same functions back.
std::function<std::string(const std::string&)> Data::textSource = readText;
std::function<core::Ref<AssetLoader>()> Data::loaderFactory = makeLoader;
std::function<core::Value(const std::string&)> Data::imageSource = readImage;

std::string Data::graphicPath(const std::string& file) {
    return "assets/graphics/" + Engine::IMG_BASE + "/" + file;
}

Data::Data() : resourceMap(core::StrMap::make()), resourceAssets(core::StrMap::make()) {
    // Only the text is fetched here; loadAll parses it later. An empty text throws from the
    // constructor, before `get` has published an instance.
    gameText_ = textSource("assets/data/game.xml");
    if (gameText_.empty()) {
        core::log("Data", 1, "assets/data/game.xml is missing or empty: the game cannot start without it");
        throw core::ScriptError(
            "Data - Could not load game. Check your logs for a possible cause (likely a bad MP3 file).");
    }
}

Data::~Data() = default;

core::Ref<Data> Data::get() {
    if (instance) return instance;
    auto data = std::make_shared<Data>();
    // The instance is published before loading because code run during the load may need it:
    // AssetList reports its progress through Data::instance. Every failure below must therefore
    // clear it again, or the next `get` would return a half-loaded object.
    instance = data;
    auto loader = loaderFactory ? loaderFactory() : nullptr;
    if (!loader) {
        instance.reset();
        throw core::ScriptError("Data - Could not create the asset loader scripts.MyAssets");
    }
    theLoader = loader;
    data->loader = loader;
    try {
        data->loadAll();
    } catch (const platform::XmlError& e) {
        // The thrown text stays the reader's own; the log says where it happened.
        core::log("Data", 0, e.describe());
        instance.reset();
        throw;
    } catch (...) {
        // Any other exception gets the same cleanup, and the bare throw passes it on with its type
        // intact.
        instance.reset();
        throw;
    }
    return data;
}

void Data::resetSources() {
    textSource = readText;
    loaderFactory = makeLoader;
    imageSource = readImage;
}

// Also drops the game model and the animation list, so the next `get` starts afresh. Replaced
// sources stay in force; resetSources undoes those.
void Data::reset() {
    instance.reset();
    theLoader.reset();
    GameModel::reset();
    Animation::allAnimations.clear();
}

platform::XmlElement Data::parseFile(const std::string& path, const std::string& text) {
    auto root = platform::XmlDocument::parse(text, path).firstElement();
    // A document that parses but holds no element is reported as an error, so callers never
    // receive a null root.
    if (root.isNull()) throw platform::XmlError::placed(path + " has no root element", path, 0);
    return root;
}

void Data::loadAll() {
    gameXML = parseFile("assets/data/game.xml", gameText_);
    // The raw text is released once parsed, so loadAll is meant for one run per object.
    gameText_.clear();
    // Pairs each path with the member that receives its root element. The files are read in this
    // order, and the first empty one stops the load.
    for (auto [path, slot] : {std::pair{"assets/data/resources.xml", &resourceListXML},
                              std::pair{"assets/data/scenes.xml", &sceneListXML},
                              std::pair{"assets/data/behaviors.xml", &behaviorListXML}}) {
        std::string text = textSource(path);
        if (text.empty()) throw platform::XmlError::placed(std::string(path) + " could not be read", path, 0);
        *slot = parseFile(path, text);
    }
    updatePreloader(5);
    // Readers must exist before loadResources, since readResource finds none in an empty list and
    // would give null for every element.
    loadReaders();
    loadBehaviors();
    updatePreloader(15);
    loadResources();
    updatePreloader(90);
    // The map is created first because the loader fills the one it is handed.
    scenesXML = core::IntMap::make();
    loader->loadScenes(scenesXML);
    updatePreloader(100);
    // Both trees have been turned into objects by now and are released; gameXML and sceneListXML
    // remain available.
    resourceListXML = platform::XmlElement();
    behaviorListXML = platform::XmlElement();
}

void Data::loadReaders() {
    // The order matters if two readers accept the same name: readResource stops at the first.
    readers = {std::make_shared<BackgroundReader>(), std::make_shared<SoundReader>(),
               std::make_shared<TilesetReader>(),    std::make_shared<ActorTypeReader>(),
               std::make_shared<SpriteReader>(),     std::make_shared<FontReader>()};
}

void Data::loadBehaviors() {
    behaviors = std::make_shared<ObjectTable<Behavior>>();
    for (auto& el : behaviorListXML.children()) {
        int id = DataParse::toInt(el.att("id"));
        replaceIn(*behaviors, id, BehaviorReader::readBehavior(el));
    }
}

void Data::loadResources() {
    // Preloaded assets go in before the resources are built, because getGraphicAsset looks here
    // first and would otherwise read the file itself.
    resourceAssets = core::StrMap::make();
    loader->loadResources(resourceAssets);
    updatePreloader(65);
    readResourceXML(resourceListXML);
    resourceMap = core::StrMap::make();
    resources.forEach([&](int, const core::Ref<Resource>& r) {
        // Elements that no reader accepted yield null and get no name entry.
        if (!r) return;
        // The prefix lets a sprite share its name with another resource: a sprite "Hero" is stored
        // as "Sprite_Hero", an actor type "Hero" as "Hero". Two other resources of equal name
        // compete for one key, and the one visited later stays.
        if (std::dynamic_pointer_cast<Sprite>(r))
            resourceMap->set("Sprite_" + r->name, core::Value(r));
        else
            resourceMap->set(r->name, core::Value(r));
    });
}

void Data::readResourceXML(const platform::XmlElement& list) {
    resources.clear();
    for (auto& el : list.children()) {
        int atlasID = 0;
        // Elements without "atlasID" belong to atlas 0.
        if (el.has("atlasID")) atlasID = DataParse::toInt(el.att("atlasID"));
        int id = DataParse::toInt(el.att("id"));
        std::string type = el.name();
        std::string nm = el.att("name");
        replaceIn(resources, id, readResource(id, atlasID, type, nm, el));
    }
}

core::Ref<Resource> Data::readResource(int ID, int atlasID, const std::string& type, const std::string& name,
                                       const platform::XmlElement& xml) {
    for (const core::Ref<AbstractReader>& r : readers)
        if (r && r->accepts(type)) return r->read(ID, atlasID, type, name, xml);
    return nullptr;
}

core::Ref<core::Array> Data::getResourcesOfType(const core::ClassInfo* cls) {
    auto out = core::Array::make();
    resources.forEach([&](int, const core::Ref<Resource>& r) {
        // A null class matches nothing, so the caller gets an empty array rather than null.
        if (r && cls && r->classInfo() && r->classInfo()->isA(cls)) out->push(core::Value(r));
    });
    return out;
}

core::Ref<core::Array> Data::getAllActorTypes() {
    auto out = core::Array::make();
    resources.forEach([&](int, const core::Ref<Resource>& r) {
        if (std::dynamic_pointer_cast<ActorType>(r)) out->push(core::Value(r));
    });
    return out;
}

core::Value Data::getGraphicAsset(const std::string& key, const std::string& path) {
    // `path` matters only while the key is unknown; once an image is stored, later calls return it
    // whatever path they pass.
    if (!resourceAssets->exists(key)) {
        core::Value img = imageSource(path);
        if (img.isNull()) return img;  // nothing stored: the next request tries the file again
        resourceAssets->set(key, img);
    }
    return resourceAssets->get(key);
}

void Data::loadAtlas(int atlasID) {
    core::log("Data", 0, "Load Atlas: " + std::to_string(atlasID));
    auto atlas = GameModel::get()->atlases.get(atlasID);
    // Loading an active atlas again does nothing. Loads are not counted, so a single unloadAtlas
    // ends the effect of several calls.
    if (!atlas || atlas->active) return;
    atlas->active = true;
    // Member IDs without a resource are skipped.
    for (int id : atlas->members.toVector())
        if (auto r = resources.get(id)) r->loadGraphics();
}

void Data::unloadAtlas(int atlasID) {
    core::log("Data", 0, "Unload Atlas: " + std::to_string(atlasID));
    auto atlas = GameModel::get()->atlases.get(atlasID);
    // The mirror of loadAtlas: an unknown or inactive atlas is left alone, so graphics are not
    // unloaded twice in a row.
    if (!atlas || !atlas->active) return;
    atlas->active = false;
    for (int id : atlas->members.toVector())
        if (auto r = resources.get(id)) r->unloadGraphics();
}

// Makes the loaded tables and loading steps available by name; the source functions, reset and
// resetSources are not registered here.
VOSTRIK_REGISTER(Data, "com.plindex.Data", "") {
    c.field("loader", &Data::loader)
        .field("preloader", &Data::preloader)
        .field("readers", &Data::readers)
        .field("gameXML", &Data::gameXML)
        .field("resourceListXML", &Data::resourceListXML)
        .field("sceneListXML", &Data::sceneListXML)
        .field("behaviorListXML", &Data::behaviorListXML)
        .field("scenesXML", &Data::scenesXML)
        .field("resources", &Data::resources)
        .field("resourceMap", &Data::resourceMap)
        .field("resourceAssets", &Data::resourceAssets)
        .field("behaviors", &Data::behaviors)
        .staticField("instance", &Data::instance)
        .staticField("theLoader", &Data::theLoader)
        .method<&Data::updatePreloader>("updatePreloader")
        .method<&Data::loadAll>("loadAll")
        .method<&Data::loadReaders>("loadReaders")
        .method<&Data::loadBehaviors>("loadBehaviors")
        .method<&Data::loadResources>("loadResources")
        .method<&Data::readResourceXML>("readResourceXML")
        .method<&Data::readResource>("readResource")
        .method<&Data::getResourcesOfType>("getResourcesOfType")
        .method<&Data::getAllActorTypes>("getAllActorTypes")
        .method<&Data::getGraphicAsset>("getGraphicAsset")
        .method<&Data::loadAtlas>("loadAtlas")
        .method<&Data::unloadAtlas>("unloadAtlas")
        .staticMethod<&Data::get>("get");
}

}  // namespace plindex
