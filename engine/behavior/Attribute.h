#pragma once
#include <string>

#include "core/Class.h"
#include "core/Value.h"

namespace plindex {

/// One attribute of a behaviour: the script field it is written to, its type name and value.
/// Definitions read from the game data carry the default value as text; the behaviour runtime
/// converts it by type when it attaches the behaviour.
class Attribute : public core::Object {
    VOSTRIK_CLASS(Attribute)
    Attribute(int ID, std::string fieldName, std::string fullName, core::Value value, std::string type,
              core::Value parent, bool hidden)
        : ID(ID),
          fieldName(std::move(fieldName)),
          fullName(std::move(fullName)),
          value(std::move(value)),
          type(std::move(type)),
          parent(std::move(parent)),
          hidden(hidden) {}

    int ID;
    std::string fieldName;
    std::string fullName;
    core::Value value;
    /// The attribute element's name: "int", "number", "text", "actortype", ...
    std::string type;
    /// The owning behaviour; null for definitions.
    core::Value parent;
    bool hidden;
};

}  // namespace plindex
