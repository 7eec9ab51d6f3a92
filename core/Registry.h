#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Class.h"
#include "core/Closure.h"
#include "core/InlineFn.h"
#include "core/LiveContainers.h"
#include "core/MemberRef.h"
#include "core/Native.h"

namespace core {

template <class T>
class ArrayOf;
template <class T>
class IntMapOf;
class StrMap;
class ValueMap;
class IntMap;

/// What one parameter of a method reached by name takes, as a caller by name would build it.
struct ParamInfo {
    enum class Kind : unsigned char { Any, Number, Bool, Text, ClassName, Object, Closure, Array, Map };
    Kind kind = Kind::Any;
    const ClassInfo* (*cls)() = nullptr;  ///< an object's registered class; nullptr for any object
};

/// A check asked before a member runs, or is written, by name (see `Registry::gate`): it throws
/// a script error to refuse, before anything changes. `self` is the object (null for a static);
/// `member` the member's name.
using MemberGate = void (*)(Object* self, std::string_view member);

/// One member of a registered class: a field (read and write with conversion), a method
/// (called by name; read as a bound closure) or a property (answered only in property access).
struct Member {
    enum class Type : unsigned char { Field, Method, Property };
    Type type = Type::Field;
    bool isStatic = false;
    std::string name;
    InlineFn<Value(Object*)> get;                      ///< fields and properties (nullptr object for statics)
    InlineFn<void(Object*, const Value&)> set;         ///< empty when not writable by name
    Invoker invoker = nullptr;                         ///< methods
    void* (*adjust)(Object*) = nullptr;                ///< Object* to the declaring class's pointer
    FnId id;                                           ///< identity of the method
    int arity = 0;
    std::span<const ParamInfo> params;                 ///< methods: what each parameter takes
    std::function<void()> restore;  ///< statics of a plain type: puts back the value they had at boot
    /// Fields holding an object (or any value): empties the field, for a run's end to let go of
    /// what scripts filled in by name (see `noteHeldByName`).
    InlineFn<void(Object*)> empty;
    std::shared_ptr<const DefaultArgs> defaults;       ///< values of left-out trailing arguments
    MemberGate gate = nullptr;  ///< asked first at each call or write by name (see `Registry::gate`)
    /// Numbers declared with a range (`fieldIn`, `staticFieldIn`): the lowest and the highest a
    /// write by name takes now; empty for a member without one.
    std::function<std::pair<double, double>()> range;

    Value invoke(Object* self, std::span<const Value> args) const {
        if (gate) gate(self, name);
        void* target = self && adjust ? adjust(self) : nullptr;
        return defaults ? defaults->call(invoker, target, args) : invoker(target, args);
    }
};

/// Text-keyed index that is searched with a `std::string_view` without making a `std::string`.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
using NameIndex = std::unordered_map<std::string, size_t, NameHash, std::equal_to<>>;

/// The registry entry of one class.
struct ClassInfo {
    std::string name;      ///< dotted name, e.g. "com.plindex.models.actor.Actor"
    std::string baseName;  ///< dotted name of the base class, empty for a root class
    const ClassInfo* base = nullptr;
    /// Dotted names of the interfaces the class implements (`ClassBuilder::implements`), and the
    /// interfaces themselves once every class is registered.
    std::vector<std::string> interfaceNames;
    std::vector<const ClassInfo*> interfaces;
    std::function<Ref<Object>(std::span<const Value>)> factory;
    std::function<void()> staticInit;
    std::vector<Member> members;  ///< instance members in declaration order
    std::vector<Member> statics;  ///< static fields and functions in declaration order
    NameIndex memberIndex;    ///< fields and methods (plain access)
    NameIndex propertyIndex;  ///< properties: a property with storage shares its name with a field
    NameIndex staticIndex;
    /// Number of arguments the constructor reached by name takes; -1 when the factory does not
    /// say (or there is none).
    int ctorArity = -1;
    /// What each constructor argument takes, when the factory says.
    std::span<const ParamInfo> ctorParams;
    /// Values of the constructor's left-out trailing arguments.
    std::shared_ptr<const DefaultArgs> ctorDefaults;

    /// An instance member of this class or, failing that, of its bases; properties only when
    /// the access is a property access.
    const Member* findMember(std::string_view n, Access a = Access::Plain) const;
    /// A static of this class only (statics are not inherited by name).
    const Member* findStatic(std::string_view n) const;
    /// True when this class is `other`, derives from it or implements it (by itself or a base).
    bool isA(const ClassInfo* other) const;
};

namespace detail {
template <class T>
struct IsArrayParam : std::false_type {};
template <class T>
struct IsArrayParam<ArrayOf<T>> : std::true_type {};
template <class T>
struct IsArrayParam<const ArrayOf<T>*> : std::true_type {};
template <class T>
struct IsArrayParam<std::vector<T>> : std::true_type {};
template <class T>
struct Pointee {
    using type = T;
};
template <class T>
struct Pointee<T*> {
    using type = T;
};
template <class T>
struct Pointee<Ref<T>> {
    using type = T;
};
template <class T>
const ClassInfo* paramClass() {
    if constexpr (isNative<T>) return &nativeClassInfo<T>();
    else return &T::staticClass();
}
template <class P>
constexpr ParamInfo paramInfo() {
    using K = ParamInfo::Kind;
    using U = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<U, bool>) return {K::Bool};
    else if constexpr (std::is_arithmetic_v<U>) return {K::Number};
    else if constexpr (std::is_same_v<U, std::string>) return {K::Text};
    else if constexpr (std::is_same_v<U, const ClassInfo*>) return {K::ClassName};
    else if constexpr (IsArrayParam<U>::value) return {K::Array};
    else {
        using O = std::remove_cv_t<typename Pointee<U>::type>;
        if constexpr (std::is_same_v<O, Value>) return {K::Any};
        else if constexpr (std::is_same_v<O, Closure>) return {K::Closure};
        else if constexpr (std::is_same_v<O, Array>) return {K::Array};
        else if constexpr (std::is_same_v<O, StrMap> || std::is_same_v<O, ValueMap> || std::is_same_v<O, IntMap>)
            return {K::Map};
        else if constexpr (isNative<O> || requires { O::staticClass(); }) return {K::Object, &paramClass<O>};
        else return {K::Object};
    }
}
/// The parameters of a function reached by name (after the object, for `SelfFn`).
template <class F, bool SelfFn = false>
struct ParamsOf;
template <class... A>
struct ParamTable {
    static constexpr ParamInfo table[sizeof...(A) + 1] = {paramInfo<A>()..., ParamInfo{}};
    static constexpr std::span<const ParamInfo> span{table, sizeof...(A)};
};
template <class R, class... A>
struct ParamsOf<R (*)(A...), false> : ParamTable<A...> {};
template <class R, class S, class... A>
struct ParamsOf<R (*)(S&, A...), true> : ParamTable<A...> {};
template <class R, class C, class... A>
struct ParamsOf<R (C::*)(A...), false> : ParamTable<A...> {};
template <class R, class C, class... A>
struct ParamsOf<R (C::*)(A...) const, false> : ParamTable<A...> {};

/// A function called with its arguments converted, its result handed back as C++ gives it
/// (a reference stays a reference): a member function on its object, or a free function whose
/// first parameter is the object.
template <class F>
struct RawCall;
/// A member function `F` of `S` (`const` for a const one), returning `R` from `A...`.
template <class S, class F, class R, class... A>
struct MemberRawCall {
    using Self = S;
    using Params = ParamsOf<F>;
    static constexpr size_t arity = sizeof...(A);
    template <auto Fn>
    static R call(Self& obj, std::span<const Value> args) {
        return applyArgs<A...>(
            args, [&obj](auto&&... a) -> R { return (obj.*Fn)(std::forward<decltype(a)>(a)...); },
            std::index_sequence_for<A...>{});
    }
};
template <class R, class C, class... A>
struct RawCall<R (C::*)(A...)> : MemberRawCall<C, R (C::*)(A...), R, A...> {};
template <class R, class C, class... A>
struct RawCall<R (C::*)(A...) const> : MemberRawCall<const C, R (C::*)(A...) const, R, A...> {};
template <class R, class S, class... A>
struct RawCall<R (*)(S&, A...)> {
    using Self = S;
    using Params = ParamsOf<R (*)(S&, A...), true>;
    static constexpr size_t arity = sizeof...(A);
    template <auto Fn>
    static R call(Self& obj, std::span<const Value> args) {
        return applyArgs<A...>(
            args, [&obj](auto&&... a) -> R { return Fn(obj, std::forward<decltype(a)>(a)...); },
            std::index_sequence_for<A...>{});
    }
};
}  // namespace detail

namespace detail {
template <class F>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};
}  // namespace detail

/// The refusal of a field that holds an object written with `v` (null or of another class).
std::string objectNotNull(const Value& v);
/// The refusal of a number written by name outside `lo` to `hi`.
std::string outOfRange(const Value& v, double lo, double hi);
namespace detail {
/// A number written by name into a member that takes `lo` to `hi` only (see `fieldIn`): its
/// value as the member's type, or a refusal of anything outside them (for a floating-point member
/// also no number).
template <class F>
F valueIn(const Value& v, F lo, F hi) {
    static_assert(std::is_arithmetic_v<F>);
    const F value = ConvOf<F>::from(v);
    if (!(value >= lo && value <= hi)) throw std::out_of_range(outOfRange(v, double(lo), double(hi)));
    return value;
}
}  // namespace detail

/// Refuses a second registration of one name in a class: throws a text naming both.
[[noreturn]] void registeredTwice(const ClassInfo& cls, const std::string& name);

/// Fills a `ClassInfo` beside its class (see `VOSTRIK_REGISTER`).
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    /// A data member read and written by name with conversion to its type. One that holds an
    /// object keeps one: writing null (or an object of another class) over it is refused.
    template <class F, class C>
    ClassBuilder& field(const char* name, F C::*ptr) {
        return dataField<true>(name, ptr);
    }
    /// A data member holding an object that its class's code also takes to be null: written by
    /// name with null (or an object of another class), it holds null.
    template <class F, class C>
    ClassBuilder& fieldOrNull(const char* name, F C::*ptr) {
        return dataField<false>(name, ptr);
    }
    /// A number member that its class's code counts, loops, sizes, divides or switches with: by
    /// name it takes values from `lo` to `hi` only; anything else is refused and changes nothing.
    template <class F, class C>
    ClassBuilder& fieldIn(const char* name, F C::*ptr, F lo, F hi) {
        dataField<true>(name, ptr);
        Member& m = info_.members.back();
        m.set = [write = std::move(m.set), lo, hi](Object* o, const Value& v) {
            detail::valueIn<F>(v, lo, hi);
            write(o, v);
        };
        m.range = [lo, hi] { return std::pair<double, double>(lo, hi); };
        return *this;
    }
    /// An int member that a table of the class's owner files the object under (an ID): written
    /// by name, `follow(t, n)` moves `t` in that table to `n` and sets the member, or refuses
    /// before anything changes (an ID another object holds there, one past the table's range).
    template <class C>
    ClassBuilder& followed(const char* name, int C::*ptr, void (*follow)(T&, int)) {
        return custom(
            name, [ptr](T& t) { return Value(t.*ptr); },
            [follow](T& t, const Value& v) { follow(t, ConvOf<int>::from(v)); });
    }
    /// A data member that can be read but not written by name.
    template <class F, class C>
    ClassBuilder& readOnly(const char* name, F C::*ptr) {
        Member m;
        m.name = name;
        m.get = [ptr](Object* o) { return read(o, self(o)->*ptr); };
        return add(std::move(m));
    }
    /// A method called by name; reading it gives a closure bound to the object. `defaults` are
    /// the values of its last parameters, used where a caller passes null or leaves them out.
    template <auto Method>
    ClassBuilder& method(const char* name, std::initializer_list<Value> defaults = {}) {
        using C = typename detail::FnTraits<decltype(Method)>::Class;
        return add(methodMember<Method>(name, defaults, [](Object* o) -> void* { return static_cast<C*>(self(o)); }));
    }
    /// A method of the object held in member `Owner` (one of the parts a class is made of),
    /// called by name on the holder as `method` calls its own.
    template <auto Owner, auto Method>
    ClassBuilder& ownedMethod(const char* name, std::initializer_list<Value> defaults = {}) {
        using C = typename detail::FnTraits<decltype(Method)>::Class;
        return add(methodMember<Method>(name, defaults,
                                        [](Object* o) -> void* { return static_cast<C*>(&(self(o)->*Owner)); }));
    }
    /// A method written as a free function `R f(T& self, A...)`, for a member whose by-name form
    /// does more than the class's own function (e.g. keeps what it is given alive).
    template <auto Fn>
    ClassBuilder& methodOf(const char* name, std::initializer_list<Value> defaults = {}) {
        using Traits = detail::SelfFnTraits<decltype(Fn)>;
        static_assert(std::is_same_v<typename Traits::Self, T>, "the first parameter must be the class");
        Member m;
        m.type = Member::Type::Method;
        m.name = name;
        m.invoker = &Traits::template call<Fn>;
        m.adjust = [](Object* o) -> void* { return self(o); };
        m.id = fnId(Fn);
        m.arity = int(Traits::arity);
        m.params = detail::ParamsOf<decltype(Fn), true>::span;
        if (defaults.size())
            m.defaults = std::make_shared<const DefaultArgs>(size_t(m.arity), std::vector<Value>(defaults));
        return add(std::move(m));
    }
    /// A method whose result is an object the called object holds or shares (one of its
    /// members, a vector it keeps): by name the result is a handle on that object itself, not a
    /// copy, so a change made through it reaches the holder. A reference or pointer result is
    /// kept alive by what keeps the called object alive, as a field read is; a `std::shared_ptr`
    /// result by its own ownership. `Fn` is a member function or a free function
    /// `R f(T& self, A...)`; `defaults` as for `method`.
    template <auto Fn>
    ClassBuilder& itself(const char* name, std::initializer_list<Value> defaults = {}) {
        using Call = detail::RawCall<decltype(Fn)>;
        Member m;
        m.type = Member::Type::Method;
        m.name = name;
        m.invoker = &callItself<Fn>;
        // The invoker receives the handle (or object) itself, for what keeps it alive.
        m.adjust = [](Object* o) -> void* { return o; };
        m.id = fnId(Fn);
        m.arity = int(Call::arity);
        m.params = Call::Params::span;
        if (defaults.size())
            m.defaults = std::make_shared<const DefaultArgs>(size_t(m.arity), std::vector<Value>(defaults));
        return add(std::move(m));
    }
    /// A property answered only in property access, through accessor functions.
    ClassBuilder& property(const char* name, std::function<Value(T&)> getter,
                           std::function<void(T&, const Value&)> setter) {
        return add(accessor(Member::Type::Property, name, std::move(getter), std::move(setter)));
    }
    /// A member answered by custom functions (plain access).
    ClassBuilder& custom(const char* name, std::function<Value(T&)> getter,
                         std::function<void(T&, const Value&)> setter) {
        return add(accessor(Member::Type::Field, name, std::move(getter), std::move(setter)));
    }
    /// A static variable read and written by name. One that holds an object keeps one, as a
    /// field does.
    template <class F>
    ClassBuilder& staticField(const char* name, F* ptr, bool writable = true) {
        return staticData<true>(name, ptr, writable);
    }
    /// A number static that its class's code counts, loops or sizes with: by name it takes
    /// values from `lo` to `hi` only.
    template <class F>
    ClassBuilder& staticFieldIn(const char* name, F* ptr, F lo, F hi) {
        static_assert(std::is_arithmetic_v<F>);
        staticData<true>(name, ptr, true);
        Member& m = info_.statics.back();
        m.set = [ptr, lo, hi](Object*, const Value& v) { *ptr = detail::valueIn<F>(v, lo, hi); };
        m.range = [lo, hi] { return std::pair<double, double>(lo, hi); };
        return *this;
    }
    /// As `staticFieldIn`, up to a bound its class's code keeps as it runs (a count of the entries
    /// of a list in use, from 0 to the list's length): `hi()` is asked at each write.
    template <class F>
    ClassBuilder& staticFieldIn(const char* name, F* ptr, F lo, F (*hi)()) {
        static_assert(std::is_arithmetic_v<F>);
        staticData<true>(name, ptr, true);
        Member& m = info_.statics.back();
        m.set = [ptr, lo, hi](Object*, const Value& v) { *ptr = detail::valueIn<F>(v, lo, hi()); };
        m.range = [lo, hi] { return std::pair<double, double>(lo, hi()); };
        return *this;
    }
    /// A static variable holding an object that its class's code also takes to be null.
    template <class F>
    ClassBuilder& staticFieldOrNull(const char* name, F* ptr) {
        return staticData<false>(name, ptr, true);
    }
    /// A static answered by custom functions; an empty getter reads null, an empty setter makes
    /// the static read-only.
    ClassBuilder& staticCustom(const char* name, std::function<Value()> getter,
                               std::function<void(const Value&)> setter) {
        Member m;
        m.isStatic = true;
        m.name = name;
        if (getter) m.get = [getter](Object*) { return getter(); };
        if (setter) m.set = [setter](Object*, const Value& v) { setter(v); };
        return addStatic(std::move(m));
    }
    /// A static function called by name; reading it gives a closure bound to it. `defaults` as
    /// for `method`.
    template <auto Function>
    ClassBuilder& staticMethod(const char* name, std::initializer_list<Value> defaults = {}) {
        Member m = methodMember<Function>(name, defaults, nullptr);
        m.isStatic = true;
        return addStatic(std::move(m));
    }
    /// A static that always reads the same value and cannot be written by name.
    ClassBuilder& constant(const char* name, Value value) {
        Member m;
        m.isStatic = true;
        m.name = name;
        m.get = [value = std::move(value)](Object*) { return value; };
        return addStatic(std::move(m));
    }
    /// Creation by name from an argument array; `arity` is the number of arguments it takes
    /// (-1 when it does not say). `defaults` are the values of its last parameters, handed to
    /// `f` where a caller passes null or leaves them out (only with a known arity).
    ClassBuilder& factory(std::function<Ref<Object>(std::span<const Value>)> f, int arity = -1,
                          std::initializer_list<Value> defaults = {}) {
        info_.ctorArity = arity;
        info_.ctorParams = {};
        info_.ctorDefaults = nullptr;
        if (defaults.size() == 0 || arity < 0) {
            info_.factory = std::move(f);
            return *this;
        }
        auto d = std::make_shared<const DefaultArgs>(size_t(arity), std::vector<Value>(defaults));
        info_.factory = [f = std::move(f), d](std::span<const Value> args) {
            const std::vector<Value> full = d->filled(args);
            return f(full);
        };
        info_.ctorDefaults = std::move(d);
        return *this;
    }
    /// Creation by name through a constructor taking these parameter types. `defaults` are the
    /// values of its last parameters, used where a caller passes null or leaves them out.
    template <class... A>
    ClassBuilder& constructor(std::initializer_list<Value> defaults = {}) {
        auto make = [](std::span<const Value> args) -> Ref<Object> {
            return detail::applyArgs<A...>(
                args,
                [](auto&&... a) -> Ref<Object> {
                    // What the new object keeps of a shared object given goes through the one rule.
                    auto made = std::make_shared<T>(keptArgument(std::forward<decltype(a)>(a))...);
                    if constexpr (std::is_base_of_v<Object, T>) return made;
                    else return box(std::move(made)).object();
                },
                std::index_sequence_for<A...>{});
        };
        info_.ctorDefaults = nullptr;
        if (defaults.size() == 0) {
            info_.factory = make;
        } else {
            auto d = std::make_shared<const DefaultArgs>(sizeof...(A), std::vector<Value>(defaults));
            info_.factory = [make, d](std::span<const Value> args) { return make(d->filled(args)); };
            info_.ctorDefaults = std::move(d);
        }
        info_.ctorArity = int(sizeof...(A));
        info_.ctorParams = detail::ParamTable<A...>::span;
        return *this;
    }
    /// Declares that the class implements the registered interface of that dotted name (whose
    /// class has no factory and is only asked of: `isA`).
    ClassBuilder& implements(const char* interfaceName) {
        info_.interfaceNames.emplace_back(interfaceName);
        return *this;
    }
    /// Run once at boot, after every class has registered.
    ClassBuilder& staticInit(std::function<void()> f) {
        info_.staticInit = std::move(f);
        return *this;
    }

private:
    template <bool KeepsObject, class F>
    ClassBuilder& staticData(const char* name, F* ptr, bool writable) {
        Member m;

        m.isStatic = true;
        m.name = name;
        m.get = [ptr](Object*) { return ConvOf<F>::to(*ptr); };
        if (writable)
            m.set = [ptr, name](Object*, const Value& v) {
                // As a field: one holding an object keeps one.
                if constexpr (KeepsObject && detail::IsSharedPtr<F>::value)
                    if (*ptr && !ConvOf<F>::from(v)) throw std::invalid_argument(objectNotNull(v));
                *ptr = keptFromValue<F>(v, name);
            };
        // Containers and objects are put back by their owners' resets: a kept copy would be the
        // same object, changed in place since.
        if constexpr (std::is_arithmetic_v<F> || std::is_same_v<F, std::string>)
            m.restore = [ptr, atBoot = *ptr] { *ptr = atBoot; };
        return addStatic(std::move(m));
    }
    template <bool KeepsObject, class F, class C>
    ClassBuilder& dataField(const char* name, F C::*ptr) {
        Member m;
        m.name = name;
        m.get = [ptr](Object* o) { return read(o, self(o)->*ptr); };
        constexpr bool holdsObject =
            std::is_base_of_v<Object, T> && (std::is_same_v<F, Value> || detail::IsSharedPtr<F>::value);
        if constexpr (holdsObject) m.empty = [ptr](Object* o) { self(o)->*ptr = F{}; };
        m.set = [ptr, name](Object* o, const Value& v) {
            T* t = self(o);
            guardFieldWrite(*t, name);
            if constexpr (holdsObject)
                if (v.object()) noteHeldByName(*o);
            if constexpr (KeepsObject && detail::IsSharedPtr<F>::value) {
                // The C++ code behind a field that holds an object uses it: by name, it is
                // replaced but not taken away (nor lost to an object of another class).
                if (t->*ptr && !ConvOf<F>::from(v)) throw std::invalid_argument(objectNotNull(v));
            }
            if constexpr (CheckedFields<T> && std::is_copy_assignable_v<F>) {
                F before = t->*ptr;
                t->*ptr = keptFromValue<F>(v, name);
                try {
                    FieldCheck<T>::check(*t);
                } catch (...) {
                    t->*ptr = std::move(before);
                    throw;
                }
            } else {
                t->*ptr = keptFromValue<F>(v, name);
            }
        };
        return add(std::move(m));
    }
    /// A constructor's argument as the new object takes it: a shared native object through
    /// `keptByHolder`, anything else as it is.
    template <class A>
    static decltype(auto) keptArgument(A&& a) {
        using U = std::remove_cvref_t<A>;
        if constexpr (detail::SharedNative<U>::value)
            return keptByHolder(U(std::forward<A>(a)), "An object given to a constructor");
        else
            return std::forward<A>(a);
    }
    /// The object a registered member works on: the object itself, or what a native handle holds.
    static T* self(Object* o) {
        if constexpr (std::is_base_of_v<Object, T>) return static_cast<T*>(o);
        else return static_cast<T*>(static_cast<NativeBox*>(o)->get());
    }
    /// A field's value; a field of a native class reads as a handle on the field itself, which
    /// keeps its holder alive, so that a script's change to it reaches the holder.
    template <class F>
    static Value read(Object* o, F& f) {
        if constexpr (isNative<F>) return box(std::shared_ptr<F>(keepOf(o), &f));
        else return ConvOf<F>::to(f);
    }
    /// What keeps the object alive: the object itself, or what its native handle holds.
    static std::shared_ptr<void> keepOf(Object* o) {
        if constexpr (std::is_base_of_v<Object, T>) return o->shared_from_this();
        else return static_cast<NativeBox*>(o)->keep();
    }
    /// The invoker of an `itself` method: `o` is the handle (or object) called.
    template <auto Fn>
    static Value callItself(void* o, std::span<const Value> args) {
        using Call = detail::RawCall<decltype(Fn)>;
        Object* obj = static_cast<Object*>(o);
        typename Call::Self& target = *self(obj);
        return handOut(obj, Call::template call<Fn>(target, args));
    }
    /// An object `o` holds, as a handle on it (see `itself`).
    template <class R>
    static Value handOut(Object* o, R&& r) {
        using U = std::remove_cvref_t<R>;
        if constexpr (requires { typename U::element_type; }) {
            static_assert(std::is_same_v<U, std::shared_ptr<typename U::element_type>>);
            return box(std::forward<R>(r));
        } else if constexpr (std::is_pointer_v<U>) {
            using P = std::remove_cv_t<std::remove_pointer_t<U>>;
            static_assert(isNative<P>, "an itself method hands out an object of a native class");
            if (!r) return Value();
            return box(std::shared_ptr<P>(keepOf(o), const_cast<P*>(r)));
        } else {
            static_assert(std::is_lvalue_reference_v<R>, "an itself method returns a reference, a pointer or a shared object");
            static_assert(isNative<U>, "an itself method hands out an object of a native class");
            return box(std::shared_ptr<U>(keepOf(o), const_cast<U*>(&r)));
        }
    }
    static Member accessor(Member::Type type, const char* name, std::function<Value(T&)> getter,
                           std::function<void(T&, const Value&)> setter) {
        Member m;
        m.type = type;
        m.name = name;
        if (getter) m.get = [getter = std::move(getter)](Object* o) { return getter(*self(o)); };
        if (setter)
            m.set = [setter = std::move(setter), name](Object* o, const Value& v) {
                T& t = *self(o);
                guardFieldWrite(t, name);
                setter(t, v);
            };
        return m;
    }
    /// A method member calling `Fn` on what `adjust` finds in the object (nothing for statics).
    template <auto Fn>
    static Member methodMember(const char* name, std::initializer_list<Value> defaults, void* (*adjust)(Object*)) {
        using Traits = detail::FnTraits<decltype(Fn)>;
        Member m;
        m.type = Member::Type::Method;
        m.name = name;
        m.invoker = &Traits::template call<Fn>;
        m.adjust = adjust;
        m.id = fnId(Fn);
        m.arity = int(Traits::arity);
        m.params = detail::ParamsOf<decltype(Fn)>::span;
        if (defaults.size())
            m.defaults = std::make_shared<const DefaultArgs>(size_t(m.arity), std::vector<Value>(defaults));
        return m;
    }
    /// A name is registered once in a class: once as a field or method, and once more as a
    /// property only where the property has that field as its storage.
    ClassBuilder& add(Member m) {
        NameIndex& index = m.type == Member::Type::Property ? info_.propertyIndex : info_.memberIndex;
        if (!index.emplace(m.name, info_.members.size()).second || info_.staticIndex.count(m.name))
            registeredTwice(info_, m.name);
        info_.members.push_back(std::move(m));
        return *this;
    }
    ClassBuilder& addStatic(Member m) {
        if (!info_.staticIndex.emplace(m.name, info_.statics.size()).second || info_.memberIndex.count(m.name) ||
            info_.propertyIndex.count(m.name))
            registeredTwice(info_, m.name);
        info_.statics.push_back(std::move(m));
        return *this;
    }
    ClassInfo& info_;
};

/// A class by name is its dotted name; a name no class has is a cast error.
template <>
struct Conv<const ClassInfo*> {
    static const ClassInfo* fromParam(const Value& v);
    static Value to(const ClassInfo* cls) { return cls ? Value(cls->name) : Value(); }
};

/// The class registry: creation by dotted name and member access by name.
class Registry {
public:
    /// Registers every class, then runs every class's static initialisation. Idempotent.
    static void boot();
    /// The class of that dotted name (booting first when needed), nullptr when unknown.
    static const ClassInfo* find(std::string_view name);
    /// Every registered class, by dotted name.
    static std::vector<const ClassInfo*> all();
    /// Creates an object by dotted name; nullptr when the class is unknown or has no factory.
    static Ref<Object> create(std::string_view name, std::span<const Value> args = {});

    /// Reads a member: a field's value, a method as a bound closure; null for an unknown name.
    static Value get(Object& obj, std::string_view name, Access a = Access::Plain);
    /// Writes a field with conversion and returns the value passed; throws a text when the
    /// object has no writable member of that name.
    static Value set(Object& obj, std::string_view name, const Value& v, Access a = Access::Plain);
    /// True when the object answers the name.
    static bool has(const Object& obj, std::string_view name, Access a = Access::Plain);
    /// Calls a method (or a closure held in a field) by name; throws a text when there is none.
    static Value call(Object& obj, std::string_view name, std::span<const Value> args);

    /// Statics of a class by dotted name: read (a function as a closure), write, call.
    static Value getStatic(std::string_view cls, std::string_view name, bool* found = nullptr);
    static Value setStatic(std::string_view cls, std::string_view name, const Value& v);
    static Value callStatic(std::string_view cls, std::string_view name, std::span<const Value> args);

    /// Every registered class, in name order.
    static std::vector<const ClassInfo*> classes();
    /// Puts every static field of a plain type (number, flag, text) back to its value at boot,
    /// then runs every class's static initialisation again, in boot order (the runtime reset).
    static void resetStatics();

    /// Names the refusals whose text is the system's own thrown text ("Assertion Failed"): behind a
    /// member by name they reach the script as they stand, without the class and the member.
    static void keepTextOf(bool (*isOwnText)(const std::exception&));

    /// Puts `gate` before the named members of the class of that dotted name (its own methods,
    /// writable fields and properties, or statics): each call or write of one by name asks it
    /// first, through every route (a call, a method read as a value and called later, a field
    /// written). Applied at boot once every class is registered; a name the class does not
    /// register as such stops boot.
    static void gate(std::string className, std::vector<std::string> members, MemberGate gate);

    /// Adds a class description to run at boot (used by `VOSTRIK_REGISTER`).
    static void enqueue(std::string name, std::string base, ClassInfo* info, void (*describe)(ClassInfo&));
};

}  // namespace core

/// Registers class T under a dotted name with its base's dotted name ("" for none), followed by
/// the body that describes it through `c` (a `core::ClassBuilder<T>&`). Use in T's namespace.
#define VOSTRIK_REGISTER(T, NAME, BASE)                                                       \
    ::core::ClassInfo& T::staticClass() {                                                     \
        static ::core::ClassInfo info;                                                        \
        return info;                                                                          \
    }                                                                                         \
    static void vostrik_describe_##T(::core::ClassBuilder<T>& c);                             \
    static const bool vostrik_registered_##T = (::core::Registry::enqueue(                    \
                                                    NAME, BASE, &T::staticClass(),            \
                                                    [](::core::ClassInfo& i) {                \
                                                        ::core::ClassBuilder<T> b(i);         \
                                                        vostrik_describe_##T(b);              \
                                                    }),                                       \
                                                true);                                        \
    static void vostrik_describe_##T(::core::ClassBuilder<T>& c)
