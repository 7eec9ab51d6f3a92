#pragma once
#include <string>
#include <unordered_map>

#include "core/Value.h"

namespace core {
class StrMap;
}

namespace platform {

/// Writes values in the text serialization used by save files and the asset manifest: one tag
/// letter per value, texts percent-encoded (plain ASCII output) and repeated texts written as
/// references to their first appearance. Throws core::ScriptError for values the format cannot
/// carry (closures, objects other than arrays and maps) and for output beyond its size limit.
class ValueSerializer {
public:
    /// The default output limit: the largest save file the program reads back.
    static constexpr size_t kDefaultMaxSize = size_t(64) << 20;

    explicit ValueSerializer(size_t maxSize = kDefaultMaxSize) : maxSize_(maxSize) {}

    /// Appends one value.
    void write(const core::Value& v);
    /// Appends a record with named fields ("o" ... "g"): the form of a save file's data.
    void writeObject(const core::StrMap& fields);
    const std::string& text() const { return out_; }

    /// One value on its own.
    static std::string serialize(const core::Value& v, size_t maxSize = kDefaultMaxSize);
    /// A data record on its own.
    static std::string serializeObject(const core::StrMap& fields, size_t maxSize = kDefaultMaxSize);

private:
    void writeText(const std::string& s, const core::Ref<core::Object>& shared = nullptr);
    void writeNumber(double d);
    void checkSize() const;

    std::string out_;
    size_t maxSize_;
    std::unordered_map<std::string, size_t> cache_;  ///< text -> index of its first appearance
    /// Shared text objects already written -> their index, so that a text referred to many times
    /// is looked up without hashing its content again.
    std::unordered_map<core::Ref<core::Object>, size_t> shared_;
    int depth_ = 0;
};

}  // namespace platform
