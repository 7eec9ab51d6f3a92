/*
 * Builds closures and fills in left-out call arguments. The factories store either a callable or a
 * raw invoker with its target, and `Closure::callBound` takes the invoker whenever one is set.
 * Only that path goes through `DefaultArgs`, which brings the arguments to the full parameter
 * count before calling.
 */
#include "core/Closure.h"

#include <array>
#include <stdexcept>

namespace core {

DefaultArgs::DefaultArgs(size_t arity, std::vector<Value> values) : arity_(arity), values_(std::move(values)) {
    if (values_.size() > arity_)
        throw std::logic_error("More default arguments than parameters: " + std::to_string(values_.size()) +
                               " for " + std::to_string(arity_));
}

namespace {
/// The arguments with the defaults of the last `values.size()` parameters filled in.
void fillDefaults(std::span<Value> out, std::span<const Value> args, const std::vector<Value>& values) {
    // Cannot wrap below zero, as the constructor rejects more defaults than parameters. With 3
    // parameters and 1 default `first` is 2, so passing only `a` gives `a`, null, default.
    const size_t first = out.size() - values.size();
    for (size_t i = 0; i < out.size(); ++i) {
        const bool given = i < args.size() && !args[i].isNull();
        out[i] = given || i < first ? (i < args.size() ? args[i] : Value()) : values[i - first];
    }
}
}  // namespace

std::vector<Value> DefaultArgs::filled(std::span<const Value> args) const {
    std::vector<Value> out(arity_);
    fillDefaults(out, args, values_);
    return out;
}

Value DefaultArgs::call(Invoker inv, void* self, std::span<const Value> args) const {
    auto fill = [&](std::span<Value> out) { fillDefaults(out, args, values_); };
    // Arguments past the last parameter are ignored by the invoker, so only `arity_` are passed.
    if (arity_ <= 8) {
        // Up to 8 values stay on the stack, sparing a vector allocation per call.
        std::array<Value, 8> buf;
        fill(std::span<Value>(buf.data(), arity_));
        return inv(self, std::span<const Value>(buf.data(), arity_));
    }
    std::vector<Value> buf(arity_);
    fill(buf);
    return inv(self, buf);
}

Ref<Closure> Closure::make(Fn fn) {
    auto c = std::shared_ptr<Closure>(new Closure());
    c->fn_ = std::move(fn);
    // The closure's own address is the key, so it must exist first; no two live closures share it.
    c->id_ = fnId(static_cast<const Closure*>(c.get()));
    return c;
}

Ref<Closure> Closure::make(Ref<Object> self, FnId key, Fn fn, Bind bind) {
    auto c = std::shared_ptr<Closure>(new Closure());
    c->bindTo(std::move(self), bind);
    c->id_ = key;
    c->fn_ = std::move(fn);
    return c;
}

Ref<Closure> Closure::fromInvoker(Ref<Object> self, void* target, FnId id, Invoker inv, const DefaultArgs* defaults,
                                  Bind bind) {
    auto c = std::shared_ptr<Closure>(new Closure());
    c->bindTo(std::move(self), bind);
    c->target_ = target;
    c->id_ = id;
    c->invoker_ = inv;
    c->defaults_ = defaults;
    return c;
}

void Closure::bindTo(Ref<Object> self, Bind bind) {
    // Read before `self` is moved from, and kept after a weakly bound object dies, so equality and
    // hash stay stable.
    selfKey_ = self.get();
    // A null object is not marked weak, or every call would find it gone and return null without
    // running the function.
    if (bind == Bind::Weak && self) {
        weak_ = true;
        weakSelf_ = self;
    } else {
        self_ = std::move(self);
    }
}

}  // namespace core
