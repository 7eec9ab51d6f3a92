#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/LiveContainers.h"
#include "core/Value.h"

namespace core {

/// A growable array of dynamic values, shared by reference.
class Array final : public Object, public LiveContainer {
public:
    Array() : Object(ObjectKind::Array), LiveContainer(this) {}
    Array(std::initializer_list<Value> init) : Object(ObjectKind::Array), LiveContainer(this), items(init) {}
    explicit Array(std::vector<Value> v) : Object(ObjectKind::Array), LiveContainer(this), items(std::move(v)) {}

    static Ref<Array> make() { return std::make_shared<Array>(); }
    static Ref<Array> make(std::initializer_list<Value> init) { return std::make_shared<Array>(init); }

    int length() const { return static_cast<int>(items.size()); }
    bool empty() const { return items.empty(); }
    /// The element at i, null when i is out of range.
    Value get(int i) const { return i >= 0 && i < length() ? items[size_t(i)] : Value(); }
    /// Stores at i, growing the array with nulls when i is past the end; ignored for i < 0.
    void set(int i, Value v);
    void push(Value v) {
        ++changes_;
        items.push_back(std::move(v));
    }
    /// Removes and returns the last element (null when empty).
    Value pop();
    /// The index of the first element equal to v (dynamic equality), -1 when none.
    int indexOf(const Value& v) const;
    bool contains(const Value& v) const { return indexOf(v) >= 0; }
    /// Removes the first element equal to v; true when one was removed.
    bool remove(const Value& v);
    void insert(int pos, Value v);
    void clear() {
        ++changes_;
        items.clear();
    }
    std::string toString() const override;
    /// How many times the array's own methods above changed it (not a write into `items`): with
    /// its length, tells a record kept beside it that it is as it was, without a look at each item.
    std::uint64_t changes() const { return changes_; }

    std::vector<Value> items;

private:
    std::uint64_t changes_ = 0;
    void dropContents() override {
        ++changes_;
        std::vector<Value>().swap(items);
    }
};

}  // namespace core
