#pragma once
#include <array>

#include "core/Closure.h"
#include "core/Convert.h"
#include "physics/common/P2FunctionRef.h"

/// A physics callback given by name is a closure, called with the arguments converted; a null
/// callback answers the result type's zero. It lives for the call it is passed to.
template <class R, class... A>
struct core::Conv<physics::P2FunctionRef<R(A...)>> {
    struct Param {
        core::Value fn;
        R operator()(A... args) const {
            const std::array<core::Value, sizeof...(A)> values{core::ConvOf<A>::to(args)...};
            core::Value result;
            if (core::Closure* f = fn.closure()) result = f->call(std::span<const core::Value>(values));
            if constexpr (!std::is_void_v<R>) return core::ConvOf<R>::from(result);
        }
        operator physics::P2FunctionRef<R(A...)>() const { return physics::P2FunctionRef<R(A...)>(*this); }
    };
    static Param fromParam(const core::Value& v) { return Param{v}; }
};
