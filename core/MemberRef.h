#pragma once
#include <string>

#include "core/Value.h"

namespace core {

struct ClassInfo;
struct Member;

/// How a member is reached: plainly, or as a property (running its accessor functions).
enum class Access : unsigned char { Plain, Property };

/// A by-name member lookup cached on the class of the last object it served.
class MemberRef {
public:
    explicit MemberRef(std::string name, Access a = Access::Plain) : name_(std::move(name)), access_(a) {}
    Value get(Object& obj);
    void set(Object& obj, const Value& v);
    /// True when the object answers the name.
    bool exists(const Object& obj);
    const std::string& name() const { return name_; }

private:
    const Member* resolve(const Object& obj);
    Value getResolving(Object& obj);
    void setResolving(Object& obj, const Value& v);
    std::string name_;
    Access access_;
    const ClassInfo* cls_ = nullptr;
    const Member* member_ = nullptr;
};

}  // namespace core
