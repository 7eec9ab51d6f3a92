#pragma once
// Helpers shared by the script statics' own .cpp files (not included by headers).
#include <memory>

#include "core/ScriptError.h"
#include "core/Value.h"
#include "engine/core/Engine.h"
#include "engine/io/Data.h"
#include "engine/models/Resource.h"

namespace plindex::script {

/// The game data's resource under ID as a T: null when there is none; a resource of another kind
/// is the cast error scripts see for a wrong class.
template <class T>
core::Ref<T> resourceAs(int ID) {
    const core::Ref<Resource> r = Data::get()->resources.get(ID);
    if (!r) return nullptr;
    auto t = std::dynamic_pointer_cast<T>(r);
    if (!t) throw core::CastError("Invalid Cast");
    return t;
}

/// A scene-pixel length at the drawing scale, truncated toward zero.
inline int scaled(double v) {
    return core::truncToInt(v * Engine::SCALE);
}

}  // namespace plindex::script
