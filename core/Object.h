#pragma once
#include <memory>
#include <string>

namespace core {

struct ClassInfo;

/// Shared ownership of everything a script can hold.
template <class T>
using Ref = std::shared_ptr<T>;

/// How a `Value` holding an object classifies it (set once by the object's own constructor).
enum class ObjectKind : unsigned char { Object, Text, Closure, Array, Map, IntMap, ValueMap };

/// Base of every object that a `Value` can reference: registered classes, texts, closures,
/// arrays and maps.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectKind objectKind() const { return kind_; }
    /// The registry entry of the most derived registered class (nullptr when unregistered).
    virtual const ClassInfo* classInfo() const { return nullptr; }
    /// The text form of the object.
    virtual std::string toString() const;

protected:
    explicit Object(ObjectKind kind = ObjectKind::Object) : kind_(kind) {}

private:
    ObjectKind kind_;
};

}  // namespace core
