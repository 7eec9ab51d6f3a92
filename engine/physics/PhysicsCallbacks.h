#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "engine/physics/SharedLists.h"
#include "core/Closure.h"
#include "core/Convert.h"
#include "core/ScriptError.h"
#include "physics/common/P2FunctionRef.h"

namespace plindex {
/// Calls a script's function that the physics calls back: a null one, or a value that is no
/// function, fails as the call of an absent function does, with a script error, when it would be
/// called (not before: a walk that meets nothing calls nothing).
inline const core::Closure& requireFunction(const core::Value& fn) {
    const core::Closure* f = fn.closure();
    if (!f) throw core::ScriptError(fn.isNull() ? "Null Function Pointer" : "Not a function: " + fn.toText());
    return *f;
}
inline core::Value callBack(const core::Value& fn, std::span<const core::Value> args) {
    return requireFunction(fn).call(args);
}
}  // namespace plindex

namespace physics {
class IBroadPhase;
class P2DynamicTree;
class P2World;
}  // namespace physics
namespace plindex {
/// A tree whose walk is calling out (a query's or ray cast's callback, a report of pairs), or
/// that serves a locked world, keeps its leaves: by name a change of them is refused then, with a
/// script error naming it. The members of a tree, a broad phase, a body or a fixture refuse so
/// from the locked world's list (LockedWorld.cpp); this checks a tree handed in as an argument,
/// or behind a field guard.
void requireTreeAtRest(const physics::P2DynamicTree& tree, const char* what);
void requireTreeAtRest(const physics::IBroadPhase& broadPhase, const char* what);
}  // namespace plindex

/// A physics callback given by name is a closure, called with the arguments converted
/// (`callBack`). It lives for the call it is passed to.
template <class R, class... A>
struct core::Conv<physics::P2FunctionRef<R(A...)>> {
    struct Param {
        core::Value fn;
        R operator()(A... args) const {
            const std::array<core::Value, sizeof...(A)> values{core::ConvOf<A>::to(args)...};
            const core::Value result = plindex::callBack(fn, std::span<const core::Value>(values));
            if constexpr (!std::is_void_v<R>) return core::ConvOf<R>::from(result);
        }
        operator physics::P2FunctionRef<R(A...)>() const { return physics::P2FunctionRef<R(A...)>(*this); }
    };
    static Param fromParam(const core::Value& v) { return Param{v}; }
};

#include <algorithm>
#include <concepts>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Array.h"
#include "core/Native.h"
#include "core/ScriptError.h"
#include "engine/physics/HeldByName.h"

namespace plindex {

/// The by-name form of a function that hands out a slot of the vector pool (the `...Pooled`
/// functions): the slot itself, which the pool keeps for the program's life, not a copy.
template <auto Fn, class F = decltype(Fn)>
struct PoolSlot;
template <auto Fn, class R, class... A>
struct PoolSlot<Fn, R& (*)(A...)> {
    static core::Value call(A... a) { return core::box(&Fn(std::forward<A>(a)...)); }
};
template <auto Fn, class R, class C, class... A>
struct PoolSlot<Fn, R& (C::*)(A...) const> {
    static core::Value call(C& self, A... a) { return core::box(&(self.*Fn)(std::forward<A>(a)...)); }
};

/// The array that stands for a list inside a physics object: while a script holds it, the same
/// one for that object and member.
core::Ref<core::Array> physicsListView(const void* holder, const char* member);
/// Lets go of that array: the next read makes a new one, and a script keeps the old as it is.
void forgetPhysicsListView(const void* holder, const char* member);

/// A list of the physics that a script reads by name as one array, the list itself: the same
/// array at every read while a script holds it. At a read, what the physics changed in the list
/// since the last one is brought into the array, and what the script changed in the array (while
/// the physics left the list alone) is written through into the list first; `flushSharedLists`
/// writes such changes through before the physics next uses its lists by name. `read` gives the
/// list's entries; `write` takes the array's (and refuses what the list cannot hold, leaving the
/// list as it was). `keep` is what keeps the holder (a class-wide list has none): once it is
/// gone the array is let go; a list whose holder's keeper is unknown reads as a new array. A list the physics replaced rather than emptied (another
/// `generation`) is a new array; the script keeps the old one as it was.
struct SharedListAccess {
    std::function<std::vector<core::Value>()> read;
    std::function<void(const std::vector<core::Value>&)> write;
    std::shared_ptr<void> keep;
    std::uint64_t generation = 0;
    bool classWide = false;
};
core::Value sharedList(const void* holder, const char* member, SharedListAccess access);

/// The one rule for a handle on an object inside another that the holder frees, replaces or moves
/// while it lives (a fixture's shape, a vector's elements, a contact's manifold): the handle shares
/// what keeps the holder (`holderKeep`) and lives as long as `life`, the count of lives the holder
/// keeps for that storage (see physics::newStorageLife), stays at `was`; from then on it answers
/// the script error that it (of class `cls`, or what it belongs to) is gone.
inline std::shared_ptr<void> keepWhileStorageLives(std::shared_ptr<void> holderKeep, const std::uint64_t& life,
                                                   std::uint64_t was, const core::ClassInfo* cls) {
    return core::keepWhileSame(
        std::move(holderKeep), &life,
        [](const void* counted, std::uint64_t serial) { return *static_cast<const std::uint64_t*>(counted) == serial; },
        was, cls);
}
inline std::shared_ptr<void> keepWhileStorageLives(std::shared_ptr<void> holderKeep, const std::uint64_t& life,
                                                   const core::ClassInfo* cls) {
    return keepWhileStorageLives(std::move(holderKeep), life, life, cls);
}
bool leadsBackTo(const core::Value& value, const std::shared_ptr<void>& holder);
/// Whether an object handed by name to what `holder` keeps leads back to it: a part of the holder,
/// or of what keeps it (a body's vector handed to a shape of its world). Sharing it would make the
/// holder keep itself.
template <class T>
bool leadsBackToHolder(const std::shared_ptr<T>& given, const std::shared_ptr<void>& holder) {
    if (!holder || !given) return false;
    if (!given.owner_before(holder) && !holder.owner_before(given)) return true;
    return leadsBackTo(core::box(given), holder);
}
/// What a physics member keeps of an object handed to it by name (a shape's points, a world's
/// gravity and screen bounds, a joint's target, a definition's vectors, a simplex vertex's points,
/// an island's listener and solver, a world's broad phase): the one rule, `core::keptByHolder`,
/// which copies (or refuses) an object in storage that ends; a copied kind that leads back to
/// `holder` is copied too. The member declares what it then holds.
template <class T>
std::shared_ptr<T> keptByHolder(std::shared_ptr<T> given, const std::shared_ptr<void>& holder, const char* what) {
    bool leadsBack = false;
    if constexpr (core::CopiedForHolder<T>) leadsBack = leadsBackToHolder(given, holder);
    return core::keptByHolder(std::move(given), what, leadsBack);
}

/// Storage whose holder counts its lives (physics::P2LivedVector).
template <class Range>
concept LivedStorage = requires(const Range& r) {
    { r.life() } -> std::same_as<const std::uint64_t&>;
};

/// The entries of a list held inside `holder` (a native object) as a script reads them: objects
/// are handles on the list's own elements, kept alive with their holder (`box`, when a script
/// holds it), and in storage whose lives the holder counts, ended with it.
template <class H, class Range>
std::vector<core::Value> listEntries(H& holder, core::NativeBox* box, Range& items) {
    std::vector<core::Value> out;
    for (auto& item : items) {
        using E = std::remove_cvref_t<decltype(item)>;
        if constexpr (core::isNative<E> && LivedStorage<Range>) {
            std::shared_ptr<void> keep = box ? box->keep() : core::NativeTraits<H>::owner(&holder);
            out.push_back(core::box(std::shared_ptr<E>(
                keepWhileStorageLives(std::move(keep), items.life(), &core::nativeClassInfo<E>()), &item)));
        } else if constexpr (core::isNative<E>) {
            if (box) out.push_back(core::box(std::shared_ptr<E>(box->keep(), &item)));
            else out.push_back(core::box(&item));
        } else if constexpr (std::is_pointer_v<E> && core::isNative<std::remove_pointer_t<E>>) {
            // A pointer at one of the holder's own parts is kept as the holder is.
            const auto at = reinterpret_cast<std::uintptr_t>(item);
            const auto from = reinterpret_cast<std::uintptr_t>(&holder);
            if (box && item && at >= from && at < from + sizeof(H))
                out.push_back(core::box(std::shared_ptr<std::remove_pointer_t<E>>(box->keep(), item)));
            else
                out.push_back(core::ConvOf<E>::to(item));
        } else {
            out.push_back(core::ConvOf<E>::to(item));
        }
    }
    return out;
}

/// A list held inside `holder` (a native object) as a script reads it: the same array at every
/// read. Given the member's `write` (which takes an array), the array is the list itself
/// (`sharedList`): what a script changes in it is written through. Without one, while no script
/// holds the holder or when nothing keeps the holder, it is brought in line with the list at
/// every read.
template <class H, class Range>
core::Value listView(H& holder, const char* member, Range& items,
                     std::function<void(const core::Value&)> write = nullptr) {
    core::NativeBox* box = core::findNativeBox(&holder, &core::nativeClassInfo<H>());
    // A holder kept by nothing (a class-wide record handed out by pointer) is brought in line.
    if (write && box && box->keep().use_count() > 0) {
        H* h = &holder;
        Range* list = &items;
        return sharedList(
            &holder, member,
            SharedListAccess{[h, list] { return listEntries(*h, core::findNativeBox(h, &core::nativeClassInfo<H>()), *list); },
                             [write = std::move(write)](const std::vector<core::Value>& entries) {
                                 write(core::Value(std::make_shared<core::Array>(entries)));
                             },
                             box->keep()});
    }
    core::Ref<core::Array> view = physicsListView(&holder, member);
    view->items = listEntries(holder, box, items);
    return core::Value(view);
}

/// The records a function writes in place in a script's array: element i of `array`, the
/// script's own record of class T, so that what is written there is what the script holds. An
/// array without a record of that class at i is refused (nothing is written past it).
template <class T>
T& recordIn(const core::Value& array, std::size_t i, const char* what) {
    const core::Array* a = array.array();
    T* p = a && i < a->items.size() ? static_cast<T*>(core::unboxNative(a->items[i], &core::nativeClassInfo<T>()))
                                    : nullptr;
    if (!p)
        throw core::ScriptError(std::string(what) + " has no " + core::nativeClassInfo<T>().name + " at " +
                                std::to_string(i));
    return *p;
}

/// A member that holds its holder's own part (or the physics' own link) written by name: handing
/// back that same object is a write of nothing new; any other object would have to be copied into
/// machinery that points into it, so it is refused.
template <class F>
void requireOwnObject(const F* own, const core::Value& value, const char* member) {
    if (core::unboxNative(value, &core::nativeClassInfo<F>()) != own)
        throw core::ScriptError(std::string(member) +
                                " is its holder's own and takes no other object: " + value.toText());
}
/// Such a member `M` of `C` (held by value or by pointer): read as a field is (a handle on the
/// part itself, sharing its holder's keeper), written through `requireOwnObject`.
template <auto M>
struct OwnMember;
template <class C, class F, F C::*M>
struct OwnMember<M> {
    static core::Value get(C& c) {
        if constexpr (std::is_pointer_v<F>) {
            return core::ConvOf<F>::to(c.*M);
        } else {
            if (core::NativeBox* box = core::findNativeBox(&c, core::detail::dynamicNativeClass(&c)))
                return core::box(std::shared_ptr<F>(box->keep(), &(c.*M)));
            return core::box(&(c.*M));
        }
    }
    static std::function<void(C&, const core::Value&)> set(const char* member) {
        return [member](C& c, const core::Value& v) {
            if constexpr (std::is_pointer_v<F>)
                requireOwnObject<std::remove_cv_t<std::remove_pointer_t<F>>>(c.*M, v, member);
            else
                requireOwnObject<F>(&(c.*M), v, member);
        };
    }
};

// The pointers of a record the physics reads (a distance input, a separation function, a joint
// definition) written by name: the record holds the handles given (`m_held`, shared by the holder's copies; a write makes a new record), so
// what a pointer reads outlives the script's own handles. Reads give the held handle back.
struct PointersHeldByName {
    std::shared_ptr<core::Object> slot[4];
};
/// Refuses, before anything changes, a pointer written by name into a record that what it points
/// at keeps (the record is a body's user datum ...): held, it would keep itself; not held, it
/// could go first.
[[noreturn]] void refuseCycle(const core::NativeBox& self, const core::Value& value);
template <class C>
void requireNoCycle(const C& record, const core::Value& value) {
    core::NativeBox* self = core::findNativeBox(&record, core::detail::dynamicNativeClass(&record));
    if (self && value.object() && leadsBackTo(value, self->keep())) refuseCycle(*self, value);
}
template <auto M, int Slot>
struct HeldPointer;
template <class C, class F, F C::*M, int Slot>
struct HeldPointer<M, Slot> {
    static core::Value get(C& c) {
        if (const auto* held = static_cast<const PointersHeldByName*>(c.m_held.get()))
            if (const std::shared_ptr<core::Object>& o = held->slot[Slot];
                o && static_cast<core::NativeBox*>(o.get())->keep().get() == static_cast<const void*>(c.*M))
                return core::Value(o);
        return core::ConvOf<F>::to(c.*M);
    }
    static void set(C& c, const core::Value& v) {
        F p = core::ConvOf<F>::fromParam(v);
        requireNoCycle(c, v);
        keep(c, Slot, p ? v.object() : nullptr);
        c.*M = p;
    }
    static void keep(C& c, int slot, std::shared_ptr<core::Object> o) {
        auto held = c.m_held ? std::make_shared<PointersHeldByName>(*static_cast<const PointersHeldByName*>(c.m_held.get()))
                             : std::make_shared<PointersHeldByName>();
        held->slot[slot] = std::move(o);
        // The record declares its handles itself: whatever shares it (the holder's copies, a joint
        // made from a definition) is followed to them.
        heldByName::Held declared;
        for (const std::shared_ptr<core::Object>& h : held->slot)
            if (h) declared.values.emplace_back(h);
        heldByName::declare(held, held.get(), "slot", std::move(declared));
        core::NativeBox* self = core::findNativeBox(&c, core::detail::dynamicNativeClass(&c));
        heldByName::declareKeep(self ? self->keep() : nullptr, &c, "m_held", held);
        c.m_held = std::move(held);
    }
};
/// Each handle a holder keeps by name is checked: a script error once what it points at is gone.
inline void requireHeldPointersLive(const std::shared_ptr<void>& m_held) {
    if (const auto* held = static_cast<const PointersHeldByName*>(m_held.get()))
        for (const std::shared_ptr<core::Object>& o : held->slot)
            if (o) static_cast<core::NativeBox*>(o.get())->get();
}

/// A list held inside a physics object written by name: the array's elements are copied into
/// the list in order (records by value, so handles on the list's elements stay good), the rest
/// of the list is left as it is. The list keeps its length, which the physics counts on: a longer
/// array, an element of another kind or a null in place of an object is refused.
template <class Range>
void listWrite(Range& items, const core::Value& value, const char* member) {
    using E = std::remove_cvref_t<decltype(*std::begin(items))>;
    const std::string name(member);
    if (!value.isArray()) throw core::ScriptError(name + " is written with an array, not " + value.toText());
    const std::vector<core::Value>& in = value.array()->items;
    const size_t length = size_t(std::distance(std::begin(items), std::end(items)));
    if (in.size() > length)
        throw core::ScriptError(name + " holds " + std::to_string(length) + " elements, not " +
                                std::to_string(in.size()));
    // Converted first: the array may hold handles on the list's own elements.
    std::vector<E> values;
    values.reserve(in.size());
    for (const core::Value& v : in) {
        if constexpr (core::isNative<E>) {
            const E* p = static_cast<const E*>(core::unboxNative(v, &core::nativeClassInfo<E>()));
            if (!p)
                throw core::ScriptError(name + " holds " + core::nativeClassInfo<E>().name + " only, not " +
                                        v.toText());
            values.push_back(*p);
        } else if constexpr (std::is_pointer_v<E>) {
            // A null stays where the list has one; it never takes an object's place.
            E p = core::ConvOf<E>::from(v);
            if (!p &&
                (!v.isNull() || *std::next(std::begin(items), std::ptrdiff_t(values.size())) != nullptr))
                throw core::ScriptError(name + " takes no " + v.toText() + " in place of an object");
            values.push_back(p);
        } else {
            values.push_back(core::ConvOf<E>::from(v));
        }
    }
    std::copy(values.begin(), values.end(), std::begin(items));
}

/// A class-wide working object by name: read as itself (it lives as long as the program),
/// written by taking the values given.
template <auto* X>
struct StaticValue {
    using T = std::remove_pointer_t<decltype(X)>;
    static core::Value get() { return core::box(X); }
    static void set(const core::Value& v) { *X = core::ConvOf<T>::from(v); }
};

/// The items of a class-wide list as a script reads them: the same array while a script holds
/// it, its records the list's own (they live as long as the program).
template <class Range>
core::Value staticListView(const void* holder, const char* member, Range&& items) {
    core::Ref<core::Array> view = physicsListView(holder, member);
    view->clear();
    for (auto& item : items) {
        using E = std::remove_cvref_t<decltype(item)>;
        if constexpr (core::isNative<E>) view->push(core::box(&item));
        else view->push(core::ConvOf<E>::to(item));
    }
    return core::Value(view);
}

/// A class-wide working list by name (a fixed array of records or numbers): read through
/// `staticListView`; written as `listWrite` writes a list.
template <auto* X>
struct StaticList {
    static std::function<core::Value()> get(const char* member) {
        return [member] { return staticListView(X, member, *X); };
    }
    static std::function<void(const core::Value&)> set(const char* member) {
        return [member](const core::Value& v) { listWrite(*X, v, member); };
    }
};

/// A class-wide list of indices that grows as the algorithm sets its entries (`P2IndexList`), by
/// name: read as an array of the entries in use; written with an array of at most its capacity.
template <auto* X>
struct StaticIndexList {
    static std::function<core::Value()> get(const char* member) {
        return [member] { return staticListView(X, member, std::span<int>(X->items, size_t(X->size))); };
    }
    static std::function<void(const core::Value&)> set(const char* member) {
        return [member](const core::Value& v) {
            const std::string name(member);
            if (!v.isArray()) throw core::ScriptError(name + " is written with an array, not " + v.toText());
            const std::vector<core::Value>& in = v.array()->items;
            constexpr int capacity = std::remove_pointer_t<decltype(X)>::kCapacity;
            if (in.size() > size_t(capacity))
                throw core::ScriptError(name + " holds at most " + std::to_string(capacity) + " indices, not " +
                                        std::to_string(in.size()));
            int values[capacity] = {};
            for (size_t i = 0; i < in.size(); ++i) values[i] = core::ConvOf<int>::from(in[i]);
            std::copy(values, values + in.size(), X->items);
            X->size = int(in.size());
        };
    }
};

/// A list member `M` of `C` reached by name: read through `listView`, written through `Write`
/// (`listWrite` of the member, or a write that first checks what the records point at).
template <auto M>
struct ListWriteOf;
template <class C, class F, F C::*M>
struct ListWriteOf<M> {
    static void write(C& c, const core::Value& v, const char* member) { listWrite(c.*M, v, member); }
};
template <auto M, auto Write = &ListWriteOf<M>::write>
struct ListMember;
template <class C, class F, F C::*M, auto Write>
struct ListMember<M, Write> {
    static std::function<core::Value(C&)> get(const char* member) {
        return [member](C& c) {
            return listView(c, member, c.*M, [member, &c](const core::Value& v) {
                core::guardFieldWrite(c, member);
                Write(c, v, member);
            });
        };
    }
    static std::function<void(C&, const core::Value&)> set(const char* member) {
        return [member](C& c, const core::Value& v) { Write(c, v, member); };
    }
};
/// The records of class `T` an array given by name holds (what is not one is left to `listWrite`
/// to refuse).
template <class T>
std::vector<const T*> recordsGiven(const core::Value& v) {
    std::vector<const T*> records;
    if (const core::Array* a = v.array())
        for (const core::Value& item : a->items)
            if (const auto* r = static_cast<const T*>(core::unboxNative(item, &core::nativeClassInfo<T>())))
                records.push_back(r);
    return records;
}

}  // namespace plindex
