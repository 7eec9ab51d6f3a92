#pragma once
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace core {

template <class Sig>
class InlineFn;

/// A callable like `std::function`, except that a small trivially copyable callable (a lambda
/// capturing a member pointer or a static's address) is stored in place and called through one
/// plain function pointer, so a caller can pass its result straight through (the registry's
/// field reads, the hot case of a read by name). Anything larger goes to a `std::function`.
template <class R, class... A>
class InlineFn<R(A...)> {
public:
    InlineFn() = default;
    InlineFn(std::nullptr_t) {}
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InlineFn>>>
    InlineFn(F&& f) {
        using D = std::decay_t<F>;
        if constexpr (std::is_trivially_copyable_v<D> && sizeof(D) <= sizeof(buf_) &&
                      alignof(D) <= alignof(void*) && !std::is_pointer_v<D>) {
            ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
            call_ = [](const InlineFn& s, A... a) -> R {
                return (*std::launder(reinterpret_cast<const D*>(s.buf_)))(std::forward<A>(a)...);
            };
        } else {
            fn_ = std::function<R(A...)>(std::forward<F>(f));
            if (fn_) call_ = [](const InlineFn& s, A... a) -> R { return s.fn_(std::forward<A>(a)...); };
        }
    }

    explicit operator bool() const { return call_ != nullptr; }
    R operator()(A... a) const { return call_(*this, std::forward<A>(a)...); }

private:
    R (*call_)(const InlineFn&, A...) = nullptr;
    alignas(void*) unsigned char buf_[16] = {};
    std::function<R(A...)> fn_;
};

}  // namespace core
