#pragma once
#include <map>
#include <memory>
#include <string>

#include "core/Object.h"
#include "platform/assets/AssetManifest.h"

namespace platform {

class AudioClip;
class BitmapData;

/// Text, binary, image and sound assets by ID or path. An ID listed in the manifest reads from
/// the manifest's path; anything else is taken as a path. Images and sounds are kept in a cache
/// (switchable off, per call or for the library) until removed. A missing or bad asset is logged
/// ("Could not find asset: " + ID, or the decoder's fault) and yields nothing.
class AssetLibrary {
public:
    /// Registers the library "default", reading the manifest file "manifest" of the working
    /// directory when there is one. Later calls do nothing. Throws core::ScriptError when the
    /// manifest exists but cannot be read.
    static void init();
    /// The library registered under `name` ("default" is made on first use); nullptr when none.
    static AssetLibrary* get(const std::string& name = "default");
    static void registerLibrary(const std::string& name, std::shared_ptr<AssetLibrary> lib);
    /// Forgets every library with its caches; the next `init` reads the manifest again.
    static void reset();

    /// `root` is prefixed to every path ("" for the working directory).
    explicit AssetLibrary(std::string root = "", AssetManifest manifest = {});

    /// The file an ID reads from.
    std::string resolve(const std::string& id) const;
    bool exists(const std::string& id) const;

    /// The text of an asset; the empty text when it is missing.
    std::string getText(const std::string& id);
    /// The bytes of an asset; null when it is missing.
    std::shared_ptr<const std::string> getBytes(const std::string& id);
    /// A PNG image as bitmap data; null when missing or not a PNG.
    core::Ref<BitmapData> getImage(const std::string& id, bool useCache = true);
    /// A sound decoded into memory; null when missing or bad.
    core::Ref<AudioClip> getSound(const std::string& id, bool useCache = true);
    /// A sound streamed from disk while it plays (never cached); null when missing or bad.
    core::Ref<AudioClip> getMusic(const std::string& id);

    void setCacheEnabled(bool on) { cacheEnabled_ = on; }
    bool cacheEnabled() const { return cacheEnabled_; }
    /// Drops a cached image or sound (a sound is not closed: players may still hold it).
    void removeFromCache(const std::string& id);
    void clearCache();
    size_t cacheSize() const { return images_.size() + sounds_.size(); }

    const AssetManifest& manifest() const { return manifest_; }

private:
    bool read(const std::string& id, std::string& out);

    std::string root_;
    AssetManifest manifest_;
    bool cacheEnabled_ = true;
    std::map<std::string, core::Ref<BitmapData>> images_;
    std::map<std::string, core::Ref<AudioClip>> sounds_;
};

}  // namespace platform
