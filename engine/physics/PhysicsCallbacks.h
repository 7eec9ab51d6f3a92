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

#include <iterator>
#include <type_traits>

#include "core/Array.h"
#include "core/Native.h"

namespace plindex {

/// The array that stands for a list inside a physics object: while a script holds it, the same
/// one for that object and member.
core::Ref<core::Array> physicsListView(const void* holder, const char* member);

/// A list held inside `holder` (a native object) as a script reads it: the same array at every
/// read, brought in line with the list; objects in it are handles on the list's own elements,
/// kept alive with their holder when a script holds it.
template <class H, class Range>
core::Value listView(H& holder, const char* member, Range& items) {
    core::Ref<core::Array> view = physicsListView(&holder, member);
    view->clear();
    core::NativeBox* box = core::findNativeBox(&holder, &core::nativeClassInfo<H>());
    for (auto& item : items) {
        using E = std::remove_cvref_t<decltype(item)>;
        if constexpr (core::isNative<E>) {
            if (box) view->push(core::box(std::shared_ptr<E>(box->keep(), &item)));
            else view->push(core::box(&item));
        } else {
            view->push(core::ConvOf<E>::to(item));
        }
    }
    return core::Value(view);
}

}  // namespace plindex
