/*
 * Converts between the serialized asset list and a vector in which each ID occurs once. load
 * passes the file's text to parse, which checks each item and stores it through add; serialize
 * writes the entries back in vector order. A bad item throws, so no partly filled manifest is
 * returned.
 */
#include "platform/assets/AssetManifest.h"

#include <fstream>
#include <sstream>

#include "core/Array.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "platform/serialize/ValueParser.h"
#include "platform/serialize/ValueSerializer.h"

namespace platform {

AssetManifest AssetManifest::parse(std::string_view text, const std::string& source) {
    core::Value v;
    try {
        v = ValueParser::parse(text);
    } catch (const core::ScriptError& e) {
        throw core::ScriptError(source + ": " + e.what());
    }
    if (!v.isArray()) throw core::ScriptError(source + ": the manifest is not a list of assets");
    AssetManifest m;
    const auto& items = v.array()->items;
    for (size_t i = 0; i < items.size(); ++i) {
        // A null map is not rejected here: the first text call then finds no "id" and throws.
        core::StrMap* e = items[i].map();
        auto text = [&](const char* key) -> std::string {
            core::Value f = e ? e->get(key) : core::Value();
            if (!f.isString() || f.str().empty()) {
                throw core::ScriptError(source + ": asset " + std::to_string(i) + " has no " + key);
            }
            return f.str();
        };
        // Braces evaluate left to right, so an item lacking several keys is reported for the first
        // of id, path, type.
        m.add({text("id"), text("path"), text("type")});
    }
    return m;
}

AssetManifest AssetManifest::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw core::ScriptError(path + ": cannot open the asset manifest");
    std::ostringstream buf;
    buf << in.rdbuf();
    return parse(buf.str(), path);
}

std::string AssetManifest::serialize() const {
    auto list = core::Array::make();
    for (const Entry& e : entries_) {
        auto m = core::StrMap::make();
        m->set("id", e.id);
        m->set("path", e.path);
        m->set("type", e.type);
        list->push(m);
    }
    return ValueSerializer::serialize(list);
}

// A replaced entry keeps its position: adding a, b, a leaves a, b, with a holding the later data.
void AssetManifest::add(Entry e) {
    for (Entry& old : entries_) {
        if (old.id == e.id) {
            old = std::move(e);
            return;
        }
    }
    entries_.push_back(std::move(e));
}

// The pointer aims into the vector, so a later add may invalidate it or change what it shows.
const AssetManifest::Entry* AssetManifest::find(std::string_view id) const {
    for (const Entry& e : entries_) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

}  // namespace platform
