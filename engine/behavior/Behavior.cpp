#include "engine/behavior/Behavior.h"

#include "core/Log.h"
#include "core/Registry.h"

namespace plindex {

Behavior::Behavior(core::Value parent, core::Value engine, int ID, std::string name, std::string classname,
                   bool enabled, bool drawable, core::Ref<core::StrMap> attributes, std::string type,
                   bool isEvent)
    : parent(std::move(parent)),
      engine(std::move(engine)),
      ID(ID),
      name(std::move(name)),
      classname(std::move(classname)),
      enabled(enabled),
      drawable(drawable),
      attributes(attributes ? std::move(attributes) : core::StrMap::make()),
      type(std::move(type)),
      isEvent(isEvent) {
    if (!this->engine.isNull() && !core::Registry::find(this->classname))
        core::log("Behavior", 0, "Could not load: " + this->classname);
}

VOSTRIK_REGISTER(Behavior, "com.plindex.behavior.Behavior", "") {
    c.constructor<core::Value, core::Value, int, std::string, std::string, bool, bool,
                  core::Ref<core::StrMap>, std::string, bool>()
        .field("parent", &Behavior::parent)
        .field("engine", &Behavior::engine)
        .field("ID", &Behavior::ID)
        .field("name", &Behavior::name)
        .field("classname", &Behavior::classname)
        .field("enabled", &Behavior::enabled)
        .field("drawable", &Behavior::drawable)
        .field("attributes", &Behavior::attributes)
        .field("type", &Behavior::type)
        .field("isEvent", &Behavior::isEvent);
}

}  // namespace plindex
