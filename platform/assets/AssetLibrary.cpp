/*
 * Turns asset IDs into file paths and loads the files as text, bytes, images or sounds, with the
 * libraries held in one process-wide map by name. get makes "default" on demand through init;
 * other names must be registered first. Everything but music passes through read, which logs a
 * failure and returns false, while getMusic hands the path to a stream. Decoded images and sounds
 * are cached by ID. Neither the map nor the caches are locked, so use from several threads needs
 * outside locking.
 */
#include "platform/assets/AssetLibrary.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Log.h"
#include "core/ScriptError.h"
#include "platform/audio/AudioClip.h"
#include "platform/display/BitmapData.h"

namespace platform {

namespace {

std::map<std::string, std::shared_ptr<AssetLibrary>>& libraries() {
    static std::map<std::string, std::shared_ptr<AssetLibrary>> libs;
    return libs;
}

bool initDone = false;

void missing(const std::string& id) {
    core::log("Assets", 1, "Could not find asset: " + id);
}

}  // namespace

void AssetLibrary::init() {
    if (initDone) return;
    AssetManifest m;
    std::error_code ec;
    if (std::filesystem::exists("manifest", ec)) m = AssetManifest::load("manifest");
    registerLibrary("default", std::make_shared<AssetLibrary>("", std::move(m)));
    // Set last, so that a manifest that throws leaves init able to run again.
    initDone = true;
}

void AssetLibrary::reset() {
    libraries().clear();
    initDone = false;
}

AssetLibrary* AssetLibrary::get(const std::string& name) {
    auto& libs = libraries();
    auto it = libs.find(name);
    if (it == libs.end() && name == "default") {
        init();
        it = libs.find(name);
    }
    // The map holds the shared ownership: this raw pointer can dangle after reset or after the
    // name is registered again.
    return it == libs.end() ? nullptr : it->second.get();
}

void AssetLibrary::registerLibrary(const std::string& name, std::shared_ptr<AssetLibrary> lib) {
    libraries()[name] = std::move(lib);
}

AssetLibrary::AssetLibrary(std::string root, AssetManifest manifest)
    : root_(std::move(root)), manifest_(std::move(manifest)) {
    // "data" becomes "data/" so that resolve can simply concatenate. An empty root stays empty, as
    // a slash would turn relative paths into absolute ones.
    if (!root_.empty() && root_.back() != '/') root_ += '/';
}

std::string AssetLibrary::resolve(const std::string& id) const {
    const AssetManifest::Entry* e = manifest_.find(id);
    return root_ + (e ? e->path : id);
}

bool AssetLibrary::exists(const std::string& id) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(resolve(id), ec);
}

bool AssetLibrary::read(const std::string& id, std::string& out) {
    std::string path = resolve(id);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        missing(id);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    // An empty file sets the fail bit on buf, not on in, so it counts as read and yields empty
    // text.
    if (!in || in.bad()) {
        core::log("Assets", 2, "Could not read asset: " + id);
        return false;
    }
    out = buf.str();
    return true;
}

std::string AssetLibrary::getText(const std::string& id) {
    // read assigns its output only on success, so s stays empty after a failure.
    std::string s;
    read(id, s);
    return s;
}

std::shared_ptr<const std::string> AssetLibrary::getBytes(const std::string& id) {
    std::string s;
    if (!read(id, s)) return nullptr;
    return std::make_shared<const std::string>(std::move(s));
}

// Callers served from the cache share one BitmapData, so a change made to it is seen by the
// others. With caching off for the call, the image is neither looked up nor stored.
core::Ref<BitmapData> AssetLibrary::getImage(const std::string& id, bool useCache) {
    const bool cache = useCache && cacheEnabled_;
    if (cache) {
        auto it = images_.find(id);
        if (it != images_.end()) return it->second;
    }
    std::string bytes;
    if (!read(id, bytes)) return nullptr;
    core::Ref<BitmapData> img;
    try {
        img = BitmapData::fromPngBytes(bytes, resolve(id));
    } catch (const core::ScriptError& e) {
        core::log("Assets", 3, e.what());
        return nullptr;
    }
    if (cache && img) images_[id] = img;
    return img;
}

core::Ref<AudioClip> AssetLibrary::getSound(const std::string& id, bool useCache) {
    const bool cache = useCache && cacheEnabled_;
    if (cache) {
        auto it = sounds_.find(id);
        // A closed clip is not handed out again; the asset is loaded afresh and replaces it in the
        // cache.
        if (it != sounds_.end() && !it->second->closed()) return it->second;
    }
    std::string bytes;
    if (!read(id, bytes)) return nullptr;
    core::Ref<AudioClip> clip = AudioClip::fromBytes(std::move(bytes), resolve(id));
    if (cache && clip) sounds_[id] = clip;
    return clip;
}

core::Ref<AudioClip> AssetLibrary::getMusic(const std::string& id) {
    if (!exists(id)) {
        missing(id);
        return nullptr;
    }
    return AudioClip::openStream(resolve(id));
}

void AssetLibrary::removeFromCache(const std::string& id) {
    images_.erase(id);
    sounds_.erase(id);
}

void AssetLibrary::clearCache() {
    images_.clear();
    sounds_.clear();
}

}  // namespace platform
