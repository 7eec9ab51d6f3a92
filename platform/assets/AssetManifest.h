#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The list of every asset the program ships: ID, path and type ("TEXT", "BINARY", "IMAGE",
/// "SOUND", "MUSIC", "FONT"), stored in the text serialization of values as an array of maps
/// {"id", "path", "type"}.
class AssetManifest {
public:
    struct Entry {
        std::string id;
        std::string path;
        std::string type;
    };

    /// Parses a manifest text; throws core::ScriptError naming `source` and the bad entry.
    static AssetManifest parse(std::string_view text, const std::string& source = "manifest");
    /// Reads a manifest file; throws core::ScriptError when it cannot be read or parsed.
    static AssetManifest load(const std::string& path);
    /// The serialized form (what `parse` reads).
    std::string serialize() const;

    /// Adds or replaces the entry of that ID.
    void add(Entry e);
    /// The entry of that ID; nullptr when none.
    const Entry* find(std::string_view id) const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace platform
