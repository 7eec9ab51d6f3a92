#pragma once
#include <string>

#include "core/Array.h"
#include "core/Class.h"
#include "core/StrMap.h"

namespace plindex {

class Behavior;

/// The behaviours of one owner (an actor or the scene): an ordered list and a lookup by display
/// name (a later behaviour of the same name replaces an earlier one there, both stay listed).
/// It creates the scripts, switches behaviours on and off, reads and writes their attribute
/// members and delivers messages to them.
class BehaviorManager : public core::Object {
    VOSTRIK_CLASS(BehaviorManager)
    BehaviorManager();

    core::Ref<core::Array> behaviors;  ///< in order of addition
    core::Ref<core::StrMap> cache;     ///< by behaviour name

    /// Drops the list and the cache; the manager then answers as for unknown names.
    virtual void destroy();
    /// Files the behaviour under its name and appends it; does nothing once destroyed.
    virtual void add(core::Ref<Behavior> behavior);
    virtual bool hasBehavior(const std::string& name);
    /// Enables the named behaviour, running its `init` first when it was deferred.
    virtual void enableBehavior(const std::string& name);
    virtual void disableBehavior(const std::string& name);
    virtual bool isBehaviorEnabled(const std::string& name);
    /// Creates every script in order; `init` runs now for enabled behaviours, at the first
    /// enabling for the others.
    virtual void initScripts();
    /// The script member the script's name map gives for the attribute name.
    virtual core::Value getAttribute(const std::string& behaviorName, const std::string& attributeName);
    /// Writes the member named exactly by the attribute name; an unknown member throws a text.
    virtual void setAttribute(const std::string& behaviorName, const std::string& attributeName,
                              const core::Value& value);
    /// Sends a message to every enabled behaviour; the last called member's result.
    virtual core::Value call(const std::string& msg, core::Ref<core::Array> args);
    /// Sends a message to one named enabled behaviour.
    virtual core::Value call2(const std::string& behaviorName, const std::string& msg,
                              core::Ref<core::Array> args);

    /// The behaviour filed under the name, or null.
    core::Ref<Behavior> find(const std::string& name) const;

private:
    /// Calls the member `msg` of the behaviour's script; `called` tells whether it had one.
    static core::Value deliver(Behavior& b, const std::string& msg, const core::Ref<core::Array>& args,
                               bool& called);
};

}  // namespace plindex
