#pragma once
// Objects reached as a script reaches them: made, called, read and written by name.
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "core/Value.h"

namespace byname {

inline core::Value make(const std::string& cls, std::vector<core::Value> args = {}) {
    return core::Value(core::Registry::create(cls, args));
}
inline core::Value call(const core::Value& o, const char* name, std::vector<core::Value> args = {}) {
    return core::Registry::call(*o.object(), name, args);
}
inline core::Value get(const core::Value& o, const char* name) { return core::Registry::get(*o.object(), name); }
inline void set(const core::Value& o, const char* name, const core::Value& v) {
    core::Registry::set(*o.object(), name, v);
}
/// A script's array of these values.
inline core::Value list(std::vector<core::Value> items) {
    return core::Value(std::make_shared<core::Array>(std::move(items)));
}
/// An ordinary argument of the kind a parameter takes: 0, false, an empty text, the class's own
/// name, the object `objectOf` gives for the parameter's class (null when it takes any object), a
/// function that does nothing (kept by `owner`), an empty array or map, or null for any value.
template <class ObjectOf>
core::Value ordinaryArgument(const core::ParamInfo& p, const core::ClassInfo& self, const core::Ref<core::Array>& owner,
                             ObjectOf&& objectOf) {
    using K = core::ParamInfo::Kind;
    switch (p.kind) {
        case K::Number: return core::Value(0);
        case K::Bool: return core::Value(false);
        case K::Text: return core::Value(std::string());
        case K::ClassName: return core::Value(self.name);
        case K::Object: return objectOf(p.cls ? p.cls() : nullptr);
        case K::Closure: return core::Value(core::closure(owner, 0, [](std::span<const core::Value>) { return core::Value(); }));
        case K::Array: return core::Value(core::Array::make());
        case K::Map: return core::Value(core::StrMap::make());
        case K::Any: break;
    }
    return core::Value();
}
/// A physics vector made by name.
inline core::Value vec(double x, double y) { return make("physics.common.math.P2Vec2", {x, y}); }

}  // namespace byname
