#pragma once
#include <string>

#include "core/Class.h"
#include "core/StrMap.h"

namespace plindex {

/// A behaviour: which script class implements it and its attributes (attribute ID text to
/// `Attribute`). Definitions from the game data have no parent and no engine; the behaviour
/// runtime creates the script when it attaches one to an actor or a scene.
class Behavior : public core::Object {
    VOSTRIK_CLASS(Behavior)
    Behavior(core::Value parent, core::Value engine, int ID, std::string name, std::string classname,
             bool enabled, bool drawable, core::Ref<core::StrMap> attributes, std::string type, bool isEvent);

    core::Value parent;
    core::Value engine;
    int ID;
    std::string name;
    /// Registered name of the script class; empty when the data names none.
    std::string classname;
    bool enabled;
    bool drawable;
    core::Ref<core::StrMap> attributes;
    std::string type;
    /// The behaviour belongs to an event sheet.
    bool isEvent;
};

}  // namespace plindex
