#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/Class.h"
#include "core/Shared.h"
#include "core/StrMap.h"
#include "engine/core/ObjectTable.h"
#include "platform/xml/XmlElement.h"

namespace plindex {

class AbstractReader;
class AssetLoader;
class Behavior;
class Resource;

/// The game data: reads the four data files at start-up and keeps every behaviour definition and
/// resource for the whole run, by ID and by name, with the shared cache of their assets. It also
/// loads and unloads atlases.
class Data : public core::Object {
    VOSTRIK_CLASS(Data)
    /// Reads the game file's text; throws when it is empty.
    Data();
    ~Data() override;

    core::Ref<AssetLoader> loader;
    core::Value preloader;
    /// The resource readers in dispatch order.
    core::ArrayOf<AbstractReader> readers;
    /// Root elements of the four data files; each is dropped once read.
    platform::XmlElement gameXML;
    platform::XmlElement resourceListXML;
    platform::XmlElement sceneListXML;
    platform::XmlElement behaviorListXML;
    /// Scene ID to name, filled by the asset loader; dropped once the game model has read it.
    core::Ref<core::IntMap> scenesXML;
    /// Resource ID to resource (null for elements no reader accepted).
    core::IntMapOf<Resource> resources = core::IntMapOf<Resource>::make();
    /// Name to resource; sprites under "Sprite_" + name.
    core::Ref<core::StrMap> resourceMap;
    /// The shared asset cache: key (file name without folder and kind prefix) to image or text.
    core::Ref<core::StrMap> resourceAssets;
    /// Behaviour ID to definition.
    IntTableRef<Behavior> behaviors = std::make_shared<ObjectTable<Behavior>>();

    static core::Ref<Data> instance;
    static core::Ref<AssetLoader> theLoader;
    /// The singleton; reads and builds everything on the first call.
    static core::Ref<Data> get();
    /// Forgets the singleton, the game model and the resources' shared state (tests, tools).
    static void reset();
    /// Puts the three sources below back to the program's own (files, asset library, MyAssets).
    static void resetSources();

    /// How data texts are read: the asset library by default; tests put in-memory files here.
    /// Returns the empty text for a file that cannot be read.
    static std::function<std::string(const std::string& path)> textSource;
    /// Makes the asset loader: the class registered as "scripts.MyAssets" unless a test puts in
    /// its own.
    static std::function<core::Ref<AssetLoader>()> loaderFactory;
    /// How cached images are read (path to image value, null when unreadable).
    static std::function<core::Value(const std::string& path)> imageSource;
    /// Path of an image of the active image set: "assets/graphics/" + image set + "/" + file.
    static std::string graphicPath(const std::string& file);

    /// Progress hook; does nothing.
    virtual void updatePreloader(int) {}
    virtual void loadAll();
    virtual void loadReaders();
    virtual void loadBehaviors();
    virtual void loadResources();
    virtual void readResourceXML(const platform::XmlElement& list);
    virtual core::Ref<Resource> readResource(int ID, int atlasID, const std::string& type,
                                             const std::string& name, const platform::XmlElement& xml);
    /// Every resource that is an instance of the registered class, in table order.
    virtual core::Ref<core::Array> getResourcesOfType(const core::ClassInfo* cls);
    virtual core::Ref<core::Array> getAllActorTypes();
    /// The cached asset under key, loading the image at path first when the key is absent.
    virtual core::Value getGraphicAsset(const std::string& key, const std::string& path);
    virtual void loadAtlas(int atlasID);
    virtual void unloadAtlas(int atlasID);

    /// The resource under ID cast to T (null when absent or of another class).
    template <class T>
    core::Ref<T> resource(int ID) const {
        return std::dynamic_pointer_cast<T>(resources.get(ID));
    }

private:
    /// Parses a data file's text and returns its root element.
    platform::XmlElement parseFile(const std::string& path, const std::string& text);
    std::string gameText_;
};

}  // namespace plindex
