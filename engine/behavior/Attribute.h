#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/Class.h"
#include "core/Value.h"

namespace plindex {

/// One attribute of a behaviour: the script field it is written to, its type name and its value
/// as the data gives it (mostly text), converted by type on demand.
class Attribute : public core::Object {
    VOSTRIK_CLASS(Attribute)
    /// `parent` is accepted and not stored, as the data's readers expect.
    Attribute(int ID, std::string fieldName, std::string fullName, core::Value value, std::string type,
              core::Value parent, bool hidden)
        : ID(ID),
          fieldName(std::move(fieldName)),
          fullName(std::move(fullName)),
          type(std::move(type)),
          value(std::move(value)),
          hidden(hidden) {
        (void)parent;
    }

    int ID;
    /// The attribute's name in the definition; the script's name map turns it into a member name.
    std::string fieldName;
    std::string fullName;
    /// The attribute element's name: "int", "number", "text", "actortype", "list", ...
    std::string type;
    std::string defaultValue;
    core::Value value;
    /// The converted value, cached once it is not null.
    core::Value realValue;
    /// What the value "thisactor" stands for; nothing sets it.
    core::Value parent;
    /// Hidden attributes are never written into scripts.
    bool hidden;

    /// The value converted by `type` (see the table in the .cpp); null results are not cached.
    virtual core::Value getRealValue();

    /// The leading optionally signed decimal integer of a text, none when it has no digits.
    static std::optional<int> leadingInt(std::string_view text);
};

}  // namespace plindex
