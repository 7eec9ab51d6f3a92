#pragma once
// Objects reached as a script reaches them: made, called, read and written by name.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Array.h"
#include "core/Registry.h"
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
/// A physics vector made by name.
inline core::Value vec(double x, double y) { return make("physics.common.math.P2Vec2", {x, y}); }

}  // namespace byname
