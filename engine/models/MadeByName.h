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

}  // namespace plindex
