#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/ScriptError.h"
#include "core/Value.h"

namespace core {

/// Conversions between dynamic values and typed C++ values, as members reached by name use them:
/// a null number reads 0, a null boolean false, a text receives the value's text form (null gives
/// the empty text), an object of the wrong class reads null.
template <class T, class = void>
struct Conv;

template <>
struct Conv<Value> {
    static Value from(const Value& v) { return v; }
    static Value fromParam(const Value& v) { return v; }
    static Value to(const Value& v) { return v; }
};
template <>
struct Conv<int> {
    static int from(const Value& v) { return v.toInt(); }
    static int fromParam(const Value& v) { return v.toInt(); }
    static Value to(int i) { return Value(i); }
};
template <>
struct Conv<double> {
    static double from(const Value& v) { return v.toFloat(); }
    static double fromParam(const Value& v) { return v.toFloat(); }
    static Value to(double f) { return Value(f); }
};
template <>
struct Conv<float> {
    static float from(const Value& v) { return float(v.toFloat()); }
    static float fromParam(const Value& v) { return float(v.toFloat()); }
    static Value to(float f) { return Value(double(f)); }
};
template <>
struct Conv<bool> {
    static bool from(const Value& v) { return v.toBool(); }
    static bool fromParam(const Value& v) { return v.toBool(); }
    static Value to(bool b) { return Value(b); }
};
template <>
struct Conv<std::string> {
    static std::string from(const Value& v) { return v.isNull() ? std::string() : v.toText(); }
    static std::string fromParam(const Value& v) { return from(v); }
    static Value to(const std::string& s) { return Value(s); }
};
template <class T>
struct Conv<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    /// Field writes: an object of another class becomes null.
    static Ref<T> from(const Value& v) {
        if constexpr (std::is_same_v<T, Object>) return v.object();
        else return std::dynamic_pointer_cast<T>(v.object());
    }
    /// Typed parameters: an object of another class is a cast error for the caller.
    static Ref<T> fromParam(const Value& v) {
        if (v.isNull()) return nullptr;
        Ref<T> r = from(v);
        if (!r) throw CastError("Cannot cast " + v.toText());
        return r;
    }
    static Value to(const Ref<T>& r) { return r ? Value(r) : Value(); }
};

/// An interface that registered classes implement (a class that is no `Object` and declares
/// `using ScriptInterface = void;`): the object is found by a cross cast.
template <class T>
struct Conv<Ref<T>, std::enable_if_t<!std::is_base_of_v<Object, T> && requires { typename T::ScriptInterface; }>> {
    static Ref<T> from(const Value& v) { return std::dynamic_pointer_cast<T>(v.object()); }
    static Ref<T> fromParam(const Value& v) {
        if (v.isNull()) return nullptr;
        Ref<T> r = from(v);
        if (!r) throw CastError("Cannot cast " + v.toText());
        return r;
    }
    static Value to(const Ref<T>& r) {
        Ref<Object> o = std::dynamic_pointer_cast<Object>(r);
        return o ? Value(o) : Value();
    }
};
/// An object taken by reference: null or an object of another class is a cast error.
template <class T>
struct Conv<T, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static T& fromParam(const Value& v) {
        T* p = dynamic_cast<T*>(v.object().get());
        if (!p) throw CastError("Cannot cast " + v.toText());
        return *p;
    }
};

/// An object taken by pointer: null for null; an object of another class is a cast error.
template <class T>
struct Conv<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static T* fromParam(const Value& v) {
        if (v.isNull()) return nullptr;
        T* p = dynamic_cast<T*>(v.object().get());
        if (!p) throw CastError("Cannot cast " + v.toText());
        return p;
    }
    static Value to(T* p) { return p ? Value(Ref<Object>(p->shared_from_this())) : Value(); }
};

template <class T>
using ConvOf = Conv<std::remove_cvref_t<T>>;

namespace detail {
template <class... A, size_t... I, class F>
decltype(auto) applyArgs(std::span<const Value> args, F&& f, std::index_sequence<I...>) {
    static const Value none;
    return f(ConvOf<A>::fromParam(I < args.size() ? args[I] : none)...);
}

/// Calls f with the arguments converted to A... and converts its result (void gives null).
template <class R, class... A, class F>
Value invokeConverted(std::span<const Value> args, F&& f) {
    if constexpr (std::is_void_v<R>) {
        applyArgs<A...>(args, f, std::index_sequence_for<A...>{});
        return Value();
    } else {
        return ConvOf<R>::to(applyArgs<A...>(args, f, std::index_sequence_for<A...>{}));
    }
}

template <class F>
struct FnTraits;
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
    using Class = void;
    static constexpr size_t arity = sizeof...(A);
    template <auto Fn>
    static Value call(void*, std::span<const Value> args) {
        return invokeConverted<R, A...>(
            args, [](auto&&... a) -> decltype(auto) { return Fn(std::forward<decltype(a)>(a)...); });
    }
};
template <class R, class C, class S, class... A>
struct MemberFnTraits {
    using Class = C;
    /// The object type the function is called on (`const C` for a const member function).
    using Self = S;
    static constexpr size_t arity = sizeof...(A);
    /// Calls fn on obj with the arguments converted.
    template <class M>
    static Value invoke(Self* obj, M fn, std::span<const Value> args) {
        return invokeConverted<R, A...>(
            args, [obj, fn](auto&&... a) -> decltype(auto) { return (obj->*fn)(std::forward<decltype(a)>(a)...); });
    }
    template <auto Fn>
    static Value call(void* self, std::span<const Value> args) {
        return invoke(static_cast<Self*>(self), Fn, args);
    }
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...)> : MemberFnTraits<R, C, C, A...> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const> : MemberFnTraits<R, C, const C, A...> {};

/// A free function whose first parameter is the object it works on.
template <class F>
struct SelfFnTraits;
template <class R, class S, class... A>
struct SelfFnTraits<R (*)(S&, A...)> {
    using Self = S;
    static constexpr size_t arity = sizeof...(A);
    template <auto Fn>
    static Value call(void* self, std::span<const Value> args) {
        return invokeConverted<R, A...>(args, [self](auto&&... a) -> decltype(auto) {
            return Fn(*static_cast<S*>(self), std::forward<decltype(a)>(a)...);
        });
    }
};

template <class K>
struct TypeTag {
    static inline const char id = 0;
};
}  // namespace detail

/// The identity of a bound function: the type of its key and the key's bits. The key is the
/// function or member-function pointer itself, or any small trivially copyable value chosen as
/// the identity of a lambda (an enumerator, a number, a pointer).
struct FnId {
    const void* type = nullptr;
    uintptr_t bits[2] = {0, 0};
    bool operator==(const FnId&) const = default;
    size_t hash() const { return std::hash<const void*>()(type) ^ (bits[0] * 31 + bits[1]); }
};

template <class K>
    requires std::is_trivially_copyable_v<K> && (sizeof(K) <= 2 * sizeof(uintptr_t))
FnId fnId(K key) {
    FnId id;
    id.type = &detail::TypeTag<K>::id;
    std::memcpy(id.bits, &key, sizeof(K));
    return id;
}

/// Calls a raw entry point with dynamic arguments.
using Invoker = Value (*)(void* self, std::span<const Value> args);

/// Values for a function's trailing parameters, used where a call by name passes null or nothing.
class DefaultArgs {
public:
    /// `values` stand for the last `values.size()` of `arity` parameters.
    DefaultArgs(size_t arity, std::vector<Value> values);
    /// Calls `inv` with the arguments, defaults filled in.
    Value call(Invoker inv, void* self, std::span<const Value> args) const;
    /// The arguments, defaults filled in: `arity` values.
    std::vector<Value> filled(std::span<const Value> args) const;
    size_t arity() const { return arity_; }
    /// The default of parameter `i`; null when it has none.
    Value valueAt(size_t i) const {
        const size_t first = arity_ - values_.size();
        return i >= first && i < arity_ ? values_[i - first] : Value();
    }

private:
    size_t arity_;
    std::vector<Value> values_;
};

}  // namespace core
