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
/// carry (closures, objects other than arrays and maps).
class ValueSerializer {
public:
    /// Appends one value.
    void write(const core::Value& v);
    /// Appends a record with named fields ("o" ... "g"): the form of a save file's data.
    void writeObject(const core::StrMap& fields);
    const std::string& text() const { return out_; }

    /// One value on its own.
    static std::string serialize(const core::Value& v);
    /// A data record on its own.
    static std::string serializeObject(const core::StrMap& fields);

private:
    void writeText(const std::string& s);
    void writeNumber(double d);

    std::string out_;
    std::unordered_map<std::string, size_t> cache_;  ///< text -> index of its first appearance
    int depth_ = 0;
};

}  // namespace platform
