#pragma once
#include <functional>
#include <initializer_list>
#include <span>

#include "core/Convert.h"

namespace core {

/// A function value bound to its object. Two closures are equal when they bind the same function
/// to the same object (so a method read twice by name, or bound twice, compares equal); a closure
/// made from a free-standing callable is equal only to itself.
class Closure final : public Object {
public:
    using Fn = std::function<Value(std::span<const Value>)>;

    /// A closure around any callable; its identity is the closure object itself.
    static Ref<Closure> make(Fn fn);
    /// A closure with an explicit identity (bound object, function key).
    static Ref<Closure> make(Ref<Object> self, const void* fnKey, Fn fn);
    /// Binds a member function of T (derived from `Object`) to an object; arguments are converted
    /// from dynamic values, missing ones read as null.
    template <auto Method, class T>
    static Ref<Closure> bind(const Ref<T>& self) {
        using Traits = detail::FnTraits<decltype(Method)>;
        auto c = std::shared_ptr<Closure>(new Closure());
        c->self_ = std::static_pointer_cast<Object>(self);
        c->selfKey_ = self.get();
        c->fnKey_ = &detail::FnTag<Method>::id;
        c->invoker_ = &Traits::template call<Method>;
        c->target_ = static_cast<typename Traits::Class*>(self.get());
        return c;
    }
    /// Binds a free or static function.
    template <auto Function>
    static Ref<Closure> bindStatic() {
        using Traits = detail::FnTraits<decltype(Function)>;
        auto c = std::shared_ptr<Closure>(new Closure());
        c->fnKey_ = &detail::FnTag<Function>::id;
        c->invoker_ = &Traits::template call<Function>;
        return c;
    }
    /// A closure over a raw invoker with an explicit identity (used by the class registry).
    static Ref<Closure> fromInvoker(Ref<Object> self, void* target, const void* fnKey, Invoker inv);

    Value call(std::span<const Value> args) const {
        return invoker_ ? invoker_(target_, args) : fn_(args);
    }
    Value call(std::initializer_list<Value> args) const {
        return call(std::span<const Value>(args.begin(), args.size()));
    }
    bool sameFunction(const Closure& o) const { return fnKey_ == o.fnKey_ && selfKey_ == o.selfKey_; }
    size_t identityHash() const {
        return std::hash<const void*>()(fnKey_) * 31 + std::hash<const void*>()(selfKey_);
    }
    const Ref<Object>& self() const { return self_; }
    std::string toString() const override { return "<function>"; }

private:
    Closure() : Object(ObjectKind::Closure) {}

    Ref<Object> self_;               // keeps the bound object alive
    const void* selfKey_ = nullptr;  // identity of the bound object
    const void* fnKey_ = nullptr;    // identity of the function
    void* target_ = nullptr;         // the object the invoker receives
    Invoker invoker_ = nullptr;
    Fn fn_;
};

}  // namespace core
