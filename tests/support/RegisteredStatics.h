#pragma once
// Every static field that the class registry reaches by name, read into text (tests of the
// runtime reset).
#include <map>
#include <string>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/Registry.h"
#include "core/StrMap.h"

namespace testsupport {

/// A value as text, containers by their contents and objects by their class, so that two reads
/// agree when the state agrees even if an object was made anew.
inline std::string describeValue(const core::Value& v, int depth = 0) {
    using core::Kind;
    if (depth > 4) return "...";
    switch (v.kind()) {
        case Kind::Array: {
            std::string s = "[";
            for (const core::Value& item : v.array()->items) s += describeValue(item, depth + 1) + ",";
            return s + "]";
        }
        case Kind::Map: {
            std::string s = "{";
            v.map()->map.forEach(
                [&](const std::string& key, const core::Value& item) { s += key + ":" + describeValue(item, depth + 1) + ","; });
            return s + "}";
        }
        case Kind::IntMap: {
            std::string s = "#{";
            v.as<core::IntMap>()->table.forEach(
                [&](int32_t key, const core::Value& item) { s += std::to_string(key) + ":" + describeValue(item, depth + 1) + ","; });
            return s + "}";
        }
        case Kind::Object: {
            const core::ClassInfo* c = v.object()->classInfo();
            return "object " + (c ? c->name : std::string("?"));
        }
        case Kind::Closure:
            return "closure";
        default:
            return std::string(v.isString() ? "'" : "") + v.toText();
    }
}

/// "dotted.Class.name" to the described value of every static field of every registered class.
inline std::map<std::string, std::string> registeredStatics() {
    std::map<std::string, std::string> out;
    for (const core::ClassInfo* c : core::Registry::classes())
        for (const core::Member& m : c->statics)
            if (m.type == core::Member::Type::Field && m.get) out[c->name + "." + m.name] = describeValue(m.get(nullptr));
    return out;
}

}  // namespace testsupport
