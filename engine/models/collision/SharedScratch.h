#pragma once
#include "core/Registry.h"
#include "engine/utils/Utils.h"
// Complete: the getters below hand the scratch objects to core::Value, whose constructor asks
// whether they are objects; Utils.h only declares them.
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

/// `_rect`, `_point` and `_point2` by name: the engine utilities' shared scratch objects, which
/// the grid and pixel masks work in rather than in copies of their own.
template <class T>
void describeSharedScratch(core::ClassBuilder<T>& c) {
    c.custom(
         "_rect", [](T&) { return core::Value(Utils::rect); }, nullptr)
        .custom(
            "_point", [](T&) { return core::Value(Utils::point); }, nullptr)
        .custom(
            "_point2", [](T&) { return core::Value(Utils::point2); }, nullptr);
}

}  // namespace plindex
