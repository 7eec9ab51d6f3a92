#pragma once
#include <memory>
#include <string>

#include "core/Class.h"
#include "core/StrMap.h"

namespace core {
struct ClassInfo;
}

namespace plindex {

class Script;

/// One behaviour: a definition kept by the game data (no owner, no engine), or a behaviour
/// attached to an actor or the scene, which creates its script from the registered class name,
/// writes the attribute values into it and runs its `init`.
class Behavior : public core::Object {
    VOSTRIK_CLASS(Behavior)
    Behavior(core::Value parent, core::Value engine, int ID, std::string name, std::string classname,
             bool enabled, bool drawable, core::Ref<core::StrMap> attributes, std::string type, bool isEvent);

    /// The owner (an `Actor`, or the `Engine` for a scene behaviour), held weakly: the owner
    /// holds the behaviour through its manager.
    core::Value parent() const { return core::Value(parent_.lock()); }
    /// The running engine (weakly held as the owner is); null in definitions.
    core::Value engine() const { return core::Value(engine_.lock()); }
    void setParent(const core::Value& v) { parent_ = v.object(); }
    void setEngine(const core::Value& v) { engine_ = v.object(); }

    /// Receives messages; the game's listeners test it before doing anything.
    bool enabled;
    bool drawable;
    /// An event sheet of a scene or actor type rather than a reusable behaviour.
    bool isEvent;
    int ID;
    /// Display name: the key of managers, messages and attribute access.
    std::string name;
    /// "actor" for a behaviour of actors; any other text for a scene behaviour.
    std::string type;
    /// Registered name of the script class.
    std::string classname;
    /// The script class, when the name is registered and derives from `Script`. By name it reads
    /// as the class's name, and a name written resolves as the constructor's does.
    const core::ClassInfo* cls = nullptr;
    /// The registered script class of that name, or null.
    static const core::ClassInfo* scriptClass(const std::string& name);
    core::Ref<Script> script;
    /// Attribute key to `Attribute`.
    core::Ref<core::StrMap> attributes;

    /// Creates the script, writes the attributes and runs `init` unless `deferInit`.
    virtual void initScript(bool deferInit = false);
    /// Writes every attribute that is not hidden into the script's member of its name.
    virtual void initAttributes();
    /// Runs a deferred `init` once (the manager's first enabling); a failed `init` is not retried.
    void runDeferredInit();

private:
    /// Runs `init`, logging a thrown text; `scriptInit` records success.
    void runInit();
    std::weak_ptr<core::Object> parent_;
    std::weak_ptr<core::Object> engine_;
    bool initPending_ = false;
};

}  // namespace plindex
