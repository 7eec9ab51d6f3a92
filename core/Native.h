#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "core/Convert.h"
#include "core/Object.h"
#include "core/ScriptError.h"

namespace core {

/// Marks a plain C++ class (no `core::Object`) that is registered by name with
/// `VOSTRIK_REGISTER_NATIVE`; specialise with `value = true`. `owner` gives what keeps an object
/// of the class alive when C++ hands it out by pointer (e.g. the world that owns a body); empty
/// when nothing does.
template <class T>
struct NativeTraits {
    static constexpr bool value = false;
};
template <class T>
inline constexpr bool isNative = NativeTraits<std::remove_cv_t<T>>::value;

/// The bounds of a registered class's fields that C++ code trusts (a count within the arrays it
/// counts, a table that is never null): specialise with `static void check(const T&)`, which
/// throws (a `ScriptError` or a `std::logic_error`) when the object breaks one. A field written
/// by name is then checked and, when refused, keeps the value it had.
template <class T>
struct FieldCheck {};
template <class T>
concept CheckedFields = requires(const T& t) { FieldCheck<T>::check(t); };

/// The fields of a registered class that its own code reads while it has called out (to a
/// script's function, in the middle of a walk): specialise with
/// `static void guard(const T&, const char* member)`, which throws a `ScriptError` when `member`
/// may not be written now. It runs before any write of a field by name (and before a list read
/// by name is written through), so a refusal changes nothing.
template <class T>
struct FieldGuard {};
template <class T>
concept GuardedFields = requires(const T& t, const char* member) { FieldGuard<T>::guard(t, member); };
/// Refuses a write by name of `member` of `t` that its class's guard refuses (see FieldGuard).
template <class T>
void guardFieldWrite(const T& t, const char* member) {
    if constexpr (GuardedFields<T>) FieldGuard<T>::guard(t, member);
}

/// The life of an object that its owner recycles (or retires) while a script may hold it: the
/// deleter of a handle's keep (see `keepWhileSame`), so that every handle sharing that keep (the
/// object's members, its list elements) reads as destroyed once `same` tells that the memory
/// holds another object, or none, from the one the handle was made for.
struct NativeLife {
    std::shared_ptr<void> owner;  ///< keeps the memory
    const void* object;
    bool (*same)(const void* object, std::uint64_t serial);
    std::uint64_t serial;
    const ClassInfo* cls;
    const NativeLife* outer;  ///< the owner's own life, if it has one
    /// Lets the owner go with the last handle (a weak reference to the keep must not hold it).
    void operator()(void*) noexcept { owner.reset(); }
    /// The outermost life along the chain that has ended, or null.
    const NativeLife* ended() const;
};
/// A keep that holds `owner` and lives as long as `object` stays the one of serial `serial`.
std::shared_ptr<void> keepWhileSame(std::shared_ptr<void> owner, const void* object,
                                    bool (*same)(const void*, std::uint64_t), std::uint64_t serial,
                                    const ClassInfo* cls);

/// A weak hold of a handle's keep (`keep()`) tied to the life of the object the handle names,
/// not to the keep itself: a keep made while the object lives (an owner that outlives it, a
/// record of its life) may go with its handle while the object lives on, or outlive the object.
/// `lock` gives a keep of the object while it lives (the same keep while that is held, else one
/// made afresh on the same owner and lives), null once it has ended: its owner gone or any life
/// along the chain ended. Every record by name that names an object beside a raw pointer holds
/// it so.
class WeakKeep {
public:
    WeakKeep() = default;
    explicit WeakKeep(const std::shared_ptr<void>& keep);
    std::shared_ptr<void> lock() const;
    /// Whether the object has ended (always, for a keep of nothing).
    bool expired() const { return !ownerWhileLive(); }

private:
    std::shared_ptr<void> ownerWhileLive() const;
    struct Life {
        const void* object;
        bool (*same)(const void* object, std::uint64_t serial);
        std::uint64_t serial;
        const ClassInfo* cls;
    };
    std::weak_ptr<void> keep_;
    std::weak_ptr<void> owner_;  ///< what keeps the memory, at the end of the chain of lives
    const void* object_ = nullptr;
    std::vector<Life> lives_;  ///< innermost first
};

/// A script's handle on an object of a native class. It holds the object through a
/// `std::shared_ptr` that owns it (made by a script or copied out of C++), shares its owner's
/// ownership (a member of a handled object, a body of a world) or owns nothing. A handle whose
/// keep carries a `NativeLife` that has ended refuses every use with a script error.
class NativeBox final : public Object {
public:
    NativeBox(std::shared_ptr<void> p, const ClassInfo* cls);
    ~NativeBox() override;
    void* get() const {
        if (life_) [[unlikely]]
            checkLife();
        return ptr_.get();
    }
    const std::shared_ptr<void>& keep() const { return ptr_; }
    /// False once what the handle was made for is destroyed or recycled.
    bool live() const { return !life_ || !life_->ended(); }
    /// Moves the handle onto `p`, an object of its class standing in for the one it was made
    /// for (which its owner is about to overwrite): the script keeps what it had read.
    void rebind(std::shared_ptr<void> p);
    const ClassInfo* classInfo() const override { return cls_; }
    std::string toString() const override;

private:
    void checkLife() const;
    std::shared_ptr<void> ptr_;
    const ClassInfo* cls_;
    const NativeLife* life_;
};

/// The registry entry of a native class (filled by `VOSTRIK_REGISTER_NATIVE`).
/// (`Info` only defers the need for the complete class to where the entry is used.)
template <class T, class Info = ClassInfo>
Info& nativeClassInfo() {
    static Info info;
    return info;
}
/// The registered class of an object whose dynamic type is `t`, or `fallback`.
const ClassInfo* nativeClassOf(std::type_index t, const ClassInfo* fallback);
/// Records the registered class of a type (done by `VOSTRIK_REGISTER_NATIVE`).
void registerNativeType(std::type_index t, const ClassInfo* cls);
/// The handle of `p` as an object of `cls`: the one already handed out while it lives, so two
/// reads of one object compare equal; null for a null pointer.
Value boxNative(std::shared_ptr<void> p, const ClassInfo* cls);
/// The object a value handles when it is of class `cls` or derives from it, else nullptr.
void* unboxNative(const Value& v, const ClassInfo* cls);
/// The handle already handed out for that object, or null.
NativeBox* findNativeBox(const void* p, const ClassInfo* cls);

namespace detail {
template <class T>
const ClassInfo* dynamicNativeClass(const T* p) {
    if constexpr (std::is_polymorphic_v<T>)
        return nativeClassOf(typeid(*p), &nativeClassInfo<T>());
    else
        return &nativeClassInfo<T>();
}
template <class T>
T* unboxOrThrow(const Value& v) {
    T* p = static_cast<T*>(unboxNative(v, &nativeClassInfo<T>()));
    if (!p) throw CastError("Cannot cast " + v.toText());
    return p;
}
}  // namespace detail

/// Boxes a shared object of a native class (its dynamic class when polymorphic).
template <class T>
Value box(std::shared_ptr<T> p) {
    if (!p) return Value();
    const ClassInfo* cls = detail::dynamicNativeClass<T>(p.get());
    return boxNative(std::const_pointer_cast<std::remove_cv_t<T>>(std::move(p)), cls);
}
/// Boxes an object handed out by pointer, kept alive by its class's `owner`.
template <class T>
Value box(T* p) {
    if (!p) return Value();
    using U = std::remove_cv_t<T>;
    return box(std::shared_ptr<U>(NativeTraits<U>::owner(p), const_cast<U*>(p)));
}

/// A native class's value: written into fields as a copy, handed to functions by reference
/// (parameters taken by non-const reference change the script's own object), returned as a copy.
template <class T>
struct Conv<T, std::enable_if_t<isNative<T> && !std::is_pointer_v<T>>> {
    static T from(const Value& v) {
        const T* p = static_cast<const T*>(unboxNative(v, &nativeClassInfo<T>()));
        if constexpr (std::is_default_constructible_v<T>)
            return p ? *p : T();
        else
            return *detail::unboxOrThrow<T>(v);
    }
    static T& fromParam(const Value& v) { return *detail::unboxOrThrow<T>(v); }
    static Value to(const T& v) {
        if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
            return box(std::make_shared<T>(v));
        else
            return box(&const_cast<T&>(v));
    }
};
/// A pointer to a native object: the handle of that object, null for null.
template <class T>
struct Conv<T*, std::enable_if_t<isNative<T>>> {
    static T* from(const Value& v) {
        return static_cast<T*>(unboxNative(v, &nativeClassInfo<std::remove_cv_t<T>>()));
    }
    static T* fromParam(const Value& v) {
        return v.isNull() ? nullptr : detail::unboxOrThrow<std::remove_cv_t<T>>(v);
    }
    static Value to(T* p) { return box(p); }
};
/// A shared native object: the handle shares its ownership.
template <class T>
struct Conv<std::shared_ptr<T>, std::enable_if_t<isNative<T>>> {
    static std::shared_ptr<T> from(const Value& v) {
        void* p = unboxNative(v, &nativeClassInfo<std::remove_cv_t<T>>());
        if (!p) return nullptr;
        return std::shared_ptr<T>(static_cast<NativeBox*>(v.object().get())->keep(), static_cast<T*>(p));
    }
    static std::shared_ptr<T> fromParam(const Value& v) {
        if (v.isNull()) return nullptr;
        std::shared_ptr<T> r = from(v);
        if (!r) throw CastError("Cannot cast " + v.toText());
        return r;
    }
    static Value to(const std::shared_ptr<T>& p) { return box(p); }
};

/// Whether a shared native object handed in by name lives in storage that may end while what
/// keeps it lives: its handle's keep carries a `NativeLife` (made by `keepWhileSame` for an object
/// its owner recycles or for storage its holder frees, replaces or moves, or shared by a part of
/// such an object). The keep keeps the owner, not that storage.
template <class T>
bool inStorageThatEnds(const std::shared_ptr<T>& given) {
    return given && std::get_deleter<NativeLife>(given) != nullptr;
}
/// A kind that a holder keeps a copy of in place of the object handed in: a plain value (a
/// vector, a box, mass data), or a class copied by its own `copy` (a shape). Any other kind is a
/// working object that its holder uses rather than reads (a solver, a listener, a broad phase, a
/// definition): a copy would be one the script never sees, so it is refused instead.
template <class T>
concept CopiedForHolder = std::is_trivially_copyable_v<T> || requires(const T& t) { t.copy().release(); };

/// The one rule for every member that keeps a shared native object handed to it by name (a
/// field or static of `std::shared_ptr` type, and the physics members that keep vectors, boxes,
/// solvers and broad phases, through `plindex::keptByHolder`): what the holder keeps of it. It
/// keeps the object itself, shared with whoever gave it, unless the object lives in storage that
/// ends (`inStorageThatEnds`), or the holder has its own reason not to share it (`copy`: it would
/// keep itself). Then it keeps a copy and reads the values it was given from then on; a kind that
/// is not copied (`CopiedForHolder`) is refused from storage that ends with a script error naming
/// `what`, before anything changes, and is kept as it is otherwise. A holder never aliases
/// storage that it does not keep.
template <class T>
std::shared_ptr<T> keptByHolder(std::shared_ptr<T> given, const char* what, bool copy = false) {
    if (!given) return given;
    if constexpr (CopiedForHolder<T>) {
        if (!copy && !inStorageThatEnds(given)) return given;
        if constexpr (std::is_trivially_copyable_v<T>) return std::make_shared<T>(*given);
        else return std::shared_ptr<T>(static_cast<T*>(given->copy().release()));
    } else {
        if (inStorageThatEnds(given))
            throw ScriptError(std::string(what) + ": " + box(given).toText() +
                              " lives in storage that its holder frees or moves, and cannot be kept by another");
        return given;
    }
}
/// The value a member of type `F` keeps of `v` written by name: a shared native object through
/// `keptByHolder`, anything else converted.
namespace detail {
template <class F>
struct SharedNative : std::false_type {};
template <class U>
struct SharedNative<std::shared_ptr<U>> : std::bool_constant<isNative<U>> {};
}  // namespace detail
template <class F>
F keptFromValue(const Value& v, const char* what) {
    if constexpr (detail::SharedNative<F>::value) return keptByHolder(ConvOf<F>::from(v), what);
    else return ConvOf<F>::from(v);
}

}  // namespace core

/// Registers a native class T (an identifier in scope, see `core::NativeTraits`) as
/// `VOSTRIK_REGISTER` does a `core::Object` class. Its members are reached through the handle;
/// a base class must be the class's primary base, so that both share the object's address.
#define VOSTRIK_REGISTER_NATIVE(T, NAME, BASE)                                    \
    static void vostrik_describe_##T(::core::ClassBuilder<T>& c);                 \
    static const bool vostrik_registered_##T =                                    \
        (::core::Registry::enqueue(NAME, BASE, &::core::nativeClassInfo<T>(),     \
                                   [](::core::ClassInfo& i) {                     \
                                       ::core::registerNativeType(typeid(T), &i); \
                                       ::core::ClassBuilder<T> b(i);              \
                                       vostrik_describe_##T(b);                   \
                                   }),                                            \
         true);                                                                   \
    static void vostrik_describe_##T(::core::ClassBuilder<T>& c)
