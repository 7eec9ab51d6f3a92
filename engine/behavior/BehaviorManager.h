#pragma once
#include <string>

#include "core/Array.h"
#include "core/Class.h"
#include "core/StrMap.h"

namespace plindex {

/// The behaviours of one owner (an actor or the scene): an ordered list and a cache by name.
class BehaviorManager : public core::Object {
    VOSTRIK_CLASS(BehaviorManager)
    BehaviorManager();

    core::Ref<core::Array> behaviors;  ///< in order of addition
    core::Ref<core::StrMap> cache;     ///< by behaviour name

    /// Drops the list and the cache.
    virtual void destroy();
    /// Appends a behaviour and files it under its name; does nothing once destroyed.
    virtual void add(const core::Value& behavior);
    virtual bool hasBehavior(const std::string& name);
    /// Initialises the behaviours in the order of addition.
    virtual void initScripts();
    virtual core::Value getAttribute(const std::string& behaviorName, const std::string& attributeName);
    virtual void setAttribute(const std::string& behaviorName, const std::string& attributeName,
                              const core::Value& value);
    /// Sends a message to every enabled behaviour.
    virtual core::Value call(const std::string& msg, core::Ref<core::Array> args);
    /// Sends a message to one named enabled behaviour.
    virtual core::Value call2(const std::string& behaviorName, const std::string& msg,
                              core::Ref<core::Array> args);
};

}  // namespace plindex
