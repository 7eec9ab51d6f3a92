#pragma once
// Creation by name for classes whose by-name constructor takes other arguments than the C++ one
// (an engine handle the class reaches by itself, a script's array or map to take apart).
#include <functional>
#include <span>
#include <utility>

#include "core/Convert.h"
#include "core/Object.h"

namespace plindex {

/// A factory that converts the arguments to A... (left-out ones as null, as every call by name)
/// and hands them to `make`; pass it to `ClassBuilder::factory` with `sizeof...(A)` as its arity.
template <class... A, class F>
std::function<core::Ref<core::Object>(std::span<const core::Value>)> madeFrom(F make) {
    return [make](std::span<const core::Value> args) -> core::Ref<core::Object> {
        return core::detail::applyArgs<A...>(args, make, std::index_sequence_for<A...>{});
    };
}

/// What a script made by name that can come to keep itself through what the script hands it (an
/// actor its own scripts and collisions hold): the engine lets go of what it holds at its
/// clean-up, as it does for its own. `release` runs then on the object if it still lives.
void releaseAtCleanup(const core::Ref<core::Object>& object, void (*release)(core::Object&));
/// Runs the releases of all that is registered and forgets them: the engine's clean-up and the
/// runtime's reset.
void releaseMadeByName();

}  // namespace plindex
