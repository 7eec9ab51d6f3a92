#pragma once
// The actor test scene with two behaviour definitions in the game data: "Scene Sample"
// (scripts.SampleSceneBehavior) and "Walker" (scripts.SampleWalker), which the mode-1 actor
// type carries.
#include <memory>
#include <string>

#include "core/Log.h"
#include "core/StrMap.h"
#include "engine/behavior/Attribute.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorInstance.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/io/DataParse.h"
#include "tests/engine/actor/ActorFixture.h"
#include "tests/engine/behavior/SampleScripts.h"

namespace behaviortest {

inline constexpr int kSceneBehaviorID = 1;
inline constexpr int kWalkerID = 2;

/// One attribute of a definition: its key, field name, type and whether it is hidden.
struct AttrDef {
    const char* key;
    const char* fieldName;
    const char* type;
    bool hidden = false;
};

class BehaviorTest : public actortest::ActorTest {
protected:
    void SetUp() override {
        SampleWalker::failInit = false;
        SampleWalker::inits = 0;
        ActorTest::SetUp();
        define(kSceneBehaviorID, "Scene Sample", "scripts.SampleSceneBehavior", "scene",
               {{"1", "Speed", "number"}, {"2", "Items", "list"}, {"3", "Hero", "actor"}, {"4", "Secret", "number", true}});
        define(kWalkerID, "Walker", "scripts.SampleWalker", "actor",
               {{"1", "Speed", "number"}, {"2", "Items", "list"}, {"3", "Target", "actor"}, {"4", "Tint", "color"},
                {"5", "actor", "actor"}});
    }

    void TearDown() override {
        // Scripts and their actors hold each other until the scene ends, as in the game.
        if (engine && engine->scene) engine->cleanup();
        ActorTest::TearDown();
    }

    /// Adds a behaviour definition to the game data.
    core::Ref<plindex::Behavior> define(int id, const std::string& name, const std::string& cls,
                                        const std::string& type, std::initializer_list<AttrDef> attrs,
                                        bool isEvent = false) {
        auto map = core::StrMap::make();
        for (const AttrDef& a : attrs)
            map->set(a.key, core::Value(std::make_shared<plindex::Attribute>(std::atoi(a.key), a.fieldName, a.fieldName,
                                                                             core::Value(""), a.type, core::Value(),
                                                                             a.hidden)));
        auto def = std::make_shared<plindex::Behavior>(core::Value(), core::Value(), id, name, cls, true, true, map,
                                                       type, isEvent);
        plindex::replaceIn(*plindex::Data::instance->behaviors, id, def);
        return def;
    }
    /// Behaviour values: one instance of `id` with the given attribute values.
    static core::Ref<core::StrMap> values(int id, std::initializer_list<std::pair<const char*, core::Value>> vals,
                                          bool enabled = true) {
        auto v = core::StrMap::make();
        for (const auto& [k, x] : vals) v->set(k, x);
        auto bi = std::make_shared<plindex::BehaviorInstance>(id, v);
        bi->enabled = enabled;
        auto out = core::StrMap::make();
        out->set(std::to_string(id), core::Value(bi));
        return out;
    }
    /// Attaches the scene behaviour as a scene load does.
    void attachSceneBehavior(core::Ref<core::StrMap> vals) {
        plindex::Engine::initBehaviors(engine->behaviors, std::move(vals), core::Value(engine), engine, true);
    }
    /// The script of the named behaviour of a manager, as T.
    template <class T>
    static core::Ref<T> scriptOf(const core::Ref<plindex::BehaviorManager>& m, const std::string& name) {
        auto b = m ? m->find(name) : nullptr;
        return b ? std::dynamic_pointer_cast<T>(b->script) : nullptr;
    }
    /// The walker's type (physics mode 1) given behaviour values.
    core::Ref<plindex::ActorType> walkerType(core::Ref<core::StrMap> vals) {
        auto t = type(1);
        t->behaviorValues = std::move(vals);
        return t;
    }
};

}  // namespace behaviortest
