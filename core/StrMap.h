#pragma once
#include <string>

#include "core/OrderedMap.h"
#include "core/Value.h"

namespace core {

/// A text-keyed map of dynamic values that iterates in insertion order, shared by reference.
class StrMap final : public Object {
public:
    StrMap() : Object(ObjectKind::Map) {}
    static Ref<StrMap> make() { return std::make_shared<StrMap>(); }

    bool exists(const std::string& k) const { return map.has(k); }
    /// The value under k, null when absent.
    Value get(const std::string& k) const { return map.get(k); }
    void set(const std::string& k, Value v) { map.set(k, std::move(v)); }
    bool remove(const std::string& k) { return map.remove(k); }
    size_t size() const { return map.size(); }
    std::string toString() const override;

    OrderedMap<std::string, Value> map;
};

/// A map keyed by dynamic values: objects and closures by identity, numbers by value, texts by
/// content; iterates in insertion order.
class ValueMap final : public Object {
public:
    ValueMap() : Object(ObjectKind::ValueMap) {}
    static Ref<ValueMap> make() { return std::make_shared<ValueMap>(); }

    bool exists(const Value& k) const { return map.has(k); }
    Value get(const Value& k) const { return map.get(k); }
    void set(const Value& k, Value v) { map.set(k, std::move(v)); }
    bool remove(const Value& k) { return map.remove(k); }
    size_t size() const { return map.size(); }

    OrderedMap<Value, Value, ValueHash> map;
};

}  // namespace core
