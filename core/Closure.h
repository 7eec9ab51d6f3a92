#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>

#include "core/Convert.h"

namespace core {

/// How a closure holds the object it is bound to: `Strong` keeps it alive; `Weak` does not, and
/// once the object is gone the closure calls nothing and returns null.
enum class Bind : unsigned char { Strong, Weak };

/// A function value bound to its object. Two closures are equal when they bind the same function
/// (or the same explicit key) to the same object, so a method read twice by name, bound twice, or
/// made twice with `closure(this, &T::m)` compares equal; a closure made from a free-standing
/// callable is equal only to itself.
class Closure final : public Object {
public:
    using Fn = std::function<Value(std::span<const Value>)>;

    /// A closure around any callable; its identity is the closure object itself.
    static Ref<Closure> make(Fn fn);
    /// A closure with an explicit identity (bound object, key).
    static Ref<Closure> make(Ref<Object> self, FnId key, Fn fn, Bind bind = Bind::Strong);
    static Ref<Closure> make(Ref<Object> self, const void* fnKey, Fn fn) {
        return make(std::move(self), fnId(fnKey), std::move(fn));
    }
    /// Binds a member function of T (derived from `Object`) to an object; arguments are converted
    /// from dynamic values, missing ones read as null.
    template <auto Method, class T>
    static Ref<Closure> bind(const Ref<T>& self, Bind bind = Bind::Strong) {
        using Traits = detail::FnTraits<decltype(Method)>;
        return fromInvoker(std::static_pointer_cast<Object>(self),
                           static_cast<typename Traits::Class*>(self.get()), fnId(Method),
                           &Traits::template call<Method>, nullptr, bind);
    }
    /// Binds a free or static function.
    template <auto Function>
    static Ref<Closure> bindStatic() {
        using Traits = detail::FnTraits<decltype(Function)>;
        return fromInvoker(nullptr, nullptr, fnId(Function), &Traits::template call<Function>);
    }
    /// A closure over a raw invoker with an explicit identity (used by the class registry);
    /// `defaults` (owned by the caller, outliving the closure) fill left-out trailing arguments.
    static Ref<Closure> fromInvoker(Ref<Object> self, void* target, FnId id, Invoker inv,
                                    const DefaultArgs* defaults = nullptr, Bind bind = Bind::Strong);

    Value call(std::span<const Value> args) const {
        if (weak_) {
            Ref<Object> alive = weakSelf_.lock();
            return alive ? callBound(args) : Value();
        }
        return callBound(args);
    }
    Value call(std::initializer_list<Value> args) const {
        return call(std::span<const Value>(args.begin(), args.size()));
    }
    bool sameFunction(const Closure& o) const { return id_ == o.id_ && selfKey_ == o.selfKey_; }
    size_t identityHash() const { return id_.hash() * 31 + std::hash<const void*>()(selfKey_); }
    /// The bound object (null when unbound, or weakly bound and gone).
    Ref<Object> self() const { return weak_ ? weakSelf_.lock() : self_; }
    /// True when weakly bound to an object that is gone.
    bool expired() const { return weak_ && weakSelf_.expired(); }
    std::string toString() const override { return "<function>"; }

private:
    Closure() : Object(ObjectKind::Closure) {}
    void bindTo(Ref<Object> self, Bind bind);
    Value callBound(std::span<const Value> args) const {
        if (!invoker_) return fn_(args);
        return defaults_ ? defaults_->call(invoker_, target_, args) : invoker_(target_, args);
    }

    Ref<Object> self_;               // keeps the bound object alive (strong binding)
    std::weak_ptr<Object> weakSelf_;  // weak binding
    bool weak_ = false;
    const void* selfKey_ = nullptr;  // identity of the bound object
    FnId id_;                        // identity of the function
    void* target_ = nullptr;         // the object the invoker receives
    Invoker invoker_ = nullptr;
    const DefaultArgs* defaults_ = nullptr;
    Fn fn_;
};

namespace detail {
template <class F, class R, class C, class... A>
Closure::Fn typedFn(F&& f, R (C::*)(A...) const) {
    return [f = std::forward<F>(f)](std::span<const Value> args) { return invokeConverted<R, A...>(args, f); };
}
template <class F, class R, class C, class... A>
Closure::Fn typedFn(F&& f, R (C::*)(A...)) {
    return [f = std::forward<F>(f)](std::span<const Value> args) mutable {
        return invokeConverted<R, A...>(args, f);
    };
}
/// A callable as a closure body: one taking the raw arguments as they are, any other with its
/// parameters converted from dynamic values.
template <class F>
Closure::Fn toFn(F&& f) {
    using D = std::decay_t<F>;
    if constexpr (std::is_invocable_r_v<Value, D&, std::span<const Value>>) return Closure::Fn(std::forward<F>(f));
    else return typedFn(std::forward<F>(f), &D::operator());
}
template <class T>
Ref<Object> selfOf(T* self) {
    return self ? std::static_pointer_cast<Object>(static_cast<Object*>(self)->shared_from_this()) : nullptr;
}
template <class T>
Ref<Object> selfOf(const Ref<T>& self) {
    return std::static_pointer_cast<Object>(self);
}
}  // namespace detail

/// A member function (const or not) bound to `self` (a `T*` such as `this`, outside its
/// constructor, or a `Ref<T>`). Equal to every other closure of the same function and object,
/// including the method read by name, so a listener added with it is removed with it.
template <class S, class M>
    requires std::is_member_function_pointer_v<M> && std::is_base_of_v<Object, typename detail::FnTraits<M>::Class>
Ref<Closure> closure(const S& self, M method, Bind bind = Bind::Strong) {
    using Traits = detail::FnTraits<M>;
    auto* target = static_cast<typename Traits::Self*>(&*self);
    return Closure::make(
        detail::selfOf(self), fnId(method),
        [target, method](std::span<const Value> args) { return Traits::invoke(target, method, args); }, bind);
}
/// A callable bound to `self` with an explicit identity: closures with the same object and key
/// are equal (the key is any small trivially copyable value: an enumerator, a number, a pointer).
/// The callable takes typed parameters converted from dynamic values, or `std::span<const Value>`.
template <class S, class K, class F>
    requires (!std::is_member_function_pointer_v<F> && !std::is_same_v<std::decay_t<F>, Bind>)
Ref<Closure> closure(const S& self, K key, F&& fn, Bind bind = Bind::Strong) {
    return Closure::make(detail::selfOf(self), fnId(key), detail::toFn(std::forward<F>(fn)), bind);
}

}  // namespace core
