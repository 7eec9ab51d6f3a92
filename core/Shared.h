#pragma once
#include <initializer_list>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/Array.h"
#include "core/Convert.h"
#include "core/IntMap.h"

namespace core {

namespace detail {
/// Numbers, flags and texts are kept in a shared array as themselves; anything else is an object
/// class (which may still be incomplete where the container is declared).
template <class T>
inline constexpr bool isPlainElement = std::is_arithmetic_v<T> || std::is_same_v<T, std::string>;
/// The object as one of class T, null when it is none. The exact class is checked first, so the
/// common case costs no `dynamic_cast`.
template <class T>
T* objectPtr(Object* o) {
    if (!o) return nullptr;
    if (typeid(*o) == typeid(T)) return static_cast<T*>(o);
    return dynamic_cast<T*>(o);
}
/// The element a script reads as an object of class T, null when it is none.
template <class T>
Ref<T> objectAs(const Value& v) {
    T* p = objectPtr<T>(v.object().get());
    return p ? Ref<T>(v.object(), p) : nullptr;
}
}  // namespace detail

/// A shared array of elements of type T (an object class, read as `Ref<T>`, or a number, flag or
/// text): the one `core::Array` is both the C++ storage and what a read by name gives, so a change
/// made by a script is seen by the next reader. An element a script replaced with a value of
/// another kind reads as null (an object) or by the value conventions (0, false, its text).
template <class T>
class ArrayOf {
public:
    using Element = std::conditional_t<detail::isPlainElement<T>, T, Ref<T>>;

    ArrayOf() : array_(Array::make()) {}
    ArrayOf(const std::vector<Element>& items) : ArrayOf() {
        array_->items.reserve(items.size());
        for (const auto& v : items) push_back(v);
    }
    ArrayOf(std::initializer_list<Element> items) : ArrayOf() {
        for (const auto& v : items) push_back(v);
    }

    size_t size() const { return array_->items.size(); }
    bool empty() const { return array_->items.empty(); }
    Element operator[](size_t i) const { return read(array_->items[i]); }
    /// The element at i, or what a null reads as when i is out of range.
    Element at(int i) const { return read(array_->get(i)); }
    /// The object at i without taking a reference (valid while the array holds it); null when i
    /// is out of range or the element is no T. For loops that run every step.
    T* find(size_t i) const
        requires(!detail::isPlainElement<T>)
    {
        return i < array_->items.size() ? detail::objectPtr<T>(array_->items[i].object().get()) : nullptr;
    }
    /// Removes and returns the last element (what a null reads as when the array is empty).
    Element pop_back() { return read(array_->pop()); }
    void set(size_t i, const Element& v) { array_->set(int(i), write(v)); }
    void push_back(const Element& v) { array_->push(write(v)); }
    void clear() { array_->clear(); }
    /// The elements as a typed copy.
    std::vector<Element> toVector() const {
        std::vector<Element> out;
        out.reserve(size());
        for (const Value& v : array_->items) out.push_back(read(v));
        return out;
    }
    /// The shared array itself.
    const Ref<Array>& shared() const { return array_; }
    /// Stores that array (a script's write); a value that is no array leaves an empty one.
    void assign(const Value& v) { array_ = v.array() ? std::static_pointer_cast<Array>(v.object()) : Array::make(); }

    class iterator {
    public:
        iterator(const Array* a, size_t i) : a_(a), i_(i) {}
        Element operator*() const { return read(a_->items[i_]); }
        iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator!=(const iterator& o) const { return i_ != o.i_; }

    private:
        const Array* a_;
        size_t i_;
    };
    /// Iteration reads the length afresh, so elements appended during a walk are visited.
    iterator begin() const { return iterator(array_.get(), 0); }
    iterator end() const { return iterator(array_.get(), size()); }

    /// Same elements, in order, as a typed list.
    friend bool operator==(const ArrayOf& a, const std::vector<Element>& v) {
        if (a.size() != v.size()) return false;
        for (size_t i = 0; i < v.size(); ++i)
            if (!(a[i] == v[i])) return false;
        return true;
    }

private:
    static Element read(const Value& v) {
        if constexpr (detail::isPlainElement<T>) return Conv<T>::from(v);
        else return detail::objectAs<T>(v);
    }
    static Value write(const Element& v) {
        if constexpr (detail::isPlainElement<T>) return Conv<T>::to(v);
        else return v ? Value(v) : Value();
    }

    Ref<Array> array_;
};

/// A shared integer-keyed table of objects of class T, as `ArrayOf` is for arrays. A default one
/// is null (`explicit operator bool` false) until `make` or `set` gives it a table.
template <class T>
class IntMapOf {
public:
    static IntMapOf make() {
        IntMapOf m;
        m.map_ = IntMap::make();
        return m;
    }
    explicit operator bool() const { return map_ != nullptr; }
    size_t size() const { return map_ ? map_->table.size() : 0; }
    bool empty() const { return size() == 0; }
    bool exists(int32_t k) const { return map_ && map_->table.exists(k); }
    /// The first entry under k, null when none (or not a T).
    Ref<T> get(int32_t k) const { return map_ ? detail::objectAs<T>(map_->table.get(k)) : nullptr; }
    /// The first entry under k without taking a reference (valid while the table holds it); null
    /// when none or not a T.
    T* find(int32_t k) const {
        const Value* v = map_ ? map_->table.find(k) : nullptr;
        return v ? detail::objectPtr<T>(v->object().get()) : nullptr;
    }
    /// Adds an entry (the table keeps several under one key).
    void set(int32_t k, Ref<T> v) {
        if (!map_) map_ = IntMap::make();
        map_->table.set(k, Value(std::move(v)));
    }
    /// Empties the table in place (its holders keep it).
    void clear() {
        if (map_) map_->table.clear();
    }
    /// Removes the first entry under k; true when there was one.
    bool remove(int32_t k) { return map_ && map_->table.remove(k); }
    /// Calls f(key, Ref<T>) for every entry in insertion order.
    template <class F>
    void forEach(F&& f) const {
        if (map_) map_->table.forEach([&](int32_t k, const Value& v) { f(k, detail::objectAs<T>(v)); });
    }
    /// The shared table itself (null while there is none).
    const Ref<IntMap>& shared() const { return map_; }
    /// Stores that table (a script's write); a value that is no table leaves none.
    void assign(const Value& v) {
        map_ = v.kind() == Kind::IntMap ? std::static_pointer_cast<IntMap>(v.object()) : nullptr;
    }

private:
    Ref<IntMap> map_;
};

template <class T>
struct Conv<ArrayOf<T>> {
    static Value to(const ArrayOf<T>& a) { return Value(a.shared()); }
    static ArrayOf<T> from(const Value& v) {
        ArrayOf<T> a;
        a.assign(v);
        return a;
    }
    /// A parameter shares the caller's array (none: a new empty one).
    static ArrayOf<T> fromParam(const Value& v) { return from(v); }
};
/// An optional typed view passed by pointer: null for null, else a view of the caller's array.
template <class T>
struct Conv<const ArrayOf<T>*> {
    struct Param {
        ArrayOf<T> view;
        bool present;
        operator const ArrayOf<T>*() const { return present ? &view : nullptr; }
    };
    static Param fromParam(const Value& v) { return Param{Conv<ArrayOf<T>>::from(v), !v.isNull()}; }
};
/// A typed list passed from an array, each element converted; what a function appends to the list
/// is appended to the caller's array when the call returns.
template <class T>
struct Conv<std::vector<T>> {
    static std::vector<T> from(const Value& v) {
        std::vector<T> out;
        if (const Array* a = v.array())
            for (const Value& item : a->items) out.push_back(Conv<T>::from(item));
        return out;
    }
    class Param {
    public:
        explicit Param(const Value& v) : items_(from(v)), source_(v.array() ? std::static_pointer_cast<Array>(v.object()) : nullptr), given_(items_.size()) {}
        Param(const Param&) = delete;
        Param& operator=(const Param&) = delete;
        ~Param() {
            if (source_)
                for (size_t i = given_; i < items_.size(); ++i) source_->push(Conv<T>::to(items_[i]));
        }
        operator std::vector<T>&() { return items_; }

    private:
        std::vector<T> items_;
        Ref<Array> source_;
        size_t given_;
    };
    static Param fromParam(const Value& v) { return Param(v); }
    static Value to(const std::vector<T>& items) {
        auto a = Array::make();
        for (const T& item : items) a->push(Conv<T>::to(item));
        return Value(a);
    }
};
template <class T>
struct Conv<IntMapOf<T>> {
    static Value to(const IntMapOf<T>& m) { return m ? Value(m.shared()) : Value(); }
    static IntMapOf<T> from(const Value& v) {
        IntMapOf<T> m;
        m.assign(v);
        return m;
    }
};

}  // namespace core
