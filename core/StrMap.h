#pragma once
#include <string>

#include "core/LiveContainers.h"
#include "core/OrderedMap.h"
#include "core/Value.h"

namespace core {

/// A text-keyed map of dynamic values that iterates in insertion order, shared by reference.
class StrMap final : public Object, public LiveContainer {
public:
    StrMap() : Object(ObjectKind::Map), LiveContainer(this) {}
    static Ref<StrMap> make() { return std::make_shared<StrMap>(); }

    bool exists(const std::string& k) const { return map.has(k); }
    /// The value under k, null when absent.
    Value get(const std::string& k) const { return map.get(k); }
    void set(const std::string& k, Value v) { map.set(k, std::move(v)); }
    bool remove(const std::string& k) { return map.remove(k); }
    size_t size() const { return map.size(); }
    std::string toString() const override;

    OrderedMap<std::string, Value> map;

private:
    void dropContents() override {
        auto gone = std::move(map);
        map = {};
    }
};

/// A map keyed by dynamic values: objects and closures by identity, numbers by value, texts by
/// content; iterates in insertion order.
class ValueMap final : public Object, public LiveContainer {
public:
    ValueMap() : Object(ObjectKind::ValueMap), LiveContainer(this) {}
    static Ref<ValueMap> make() { return std::make_shared<ValueMap>(); }

    bool exists(const Value& k) const { return map.has(k); }
    Value get(const Value& k) const { return map.get(k); }
    void set(const Value& k, Value v) { map.set(k, std::move(v)); }
    bool remove(const Value& k) { return map.remove(k); }
    size_t size() const { return map.size(); }

    OrderedMap<Value, Value, ValueHash> map;

private:
    void dropContents() override {
        auto gone = std::move(map);
        map = {};
    }
};

}  // namespace core
