#include "engine/behavior/Attribute.h"
#include "core/Registry.h"

namespace plindex {

VOSTRIK_REGISTER(Attribute, "com.plindex.behavior.Attribute", "") {
    c.constructor<int, std::string, std::string, core::Value, std::string, core::Value, bool>()
        .field("ID", &Attribute::ID)
        .field("fieldName", &Attribute::fieldName)
        .field("fullName", &Attribute::fullName)
        .field("value", &Attribute::value)
        .field("type", &Attribute::type)
        .field("parent", &Attribute::parent)
        .field("hidden", &Attribute::hidden);
}

}  // namespace plindex
