#pragma once
#include <vector>

#include "core/Array.h"
#include "core/Convert.h"
#include "core/IntMap.h"

namespace core {

/// A shared array of objects of class T: the one `core::Array` is both the C++ storage and what a
/// read by name gives, so a change made by a script is seen by the next reader. An element a
/// script replaced with a value of another kind reads as null.
template <class T>
class ArrayOf {
public:
    ArrayOf() : array_(Array::make()) {}
    ArrayOf(const std::vector<Ref<T>>& items) : ArrayOf() {
        for (const auto& v : items) push_back(v);
    }

    size_t size() const { return array_->items.size(); }
    bool empty() const { return array_->items.empty(); }
    Ref<T> operator[](size_t i) const { return array_->items[i].template as<T>(); }
    void push_back(Ref<T> v) { array_->push(Value(std::move(v))); }
    void clear() { array_->clear(); }
    /// The shared array itself.
    const Ref<Array>& shared() const { return array_; }
    /// Stores that array (a script's write); a value that is no array leaves an empty one.
    void assign(const Value& v) { array_ = v.array() ? std::static_pointer_cast<Array>(v.object()) : Array::make(); }

    class iterator {
    public:
        iterator(const Array* a, size_t i) : a_(a), i_(i) {}
        Ref<T> operator*() const { return a_->items[i_].template as<T>(); }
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

private:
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
    Ref<T> get(int32_t k) const { return map_ ? map_->table.get(k).template as<T>() : nullptr; }
    /// Adds an entry (the table keeps several under one key).
    void set(int32_t k, Ref<T> v) {
        if (!map_) map_ = IntMap::make();
        map_->table.set(k, Value(std::move(v)));
    }
    /// Removes the first entry under k; true when there was one.
    bool remove(int32_t k) { return map_ && map_->table.remove(k); }
    /// Calls f(key, Ref<T>) for every entry in insertion order.
    template <class F>
    void forEach(F&& f) const {
        if (map_) map_->table.forEach([&](int32_t k, const Value& v) { f(k, v.template as<T>()); });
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
