// The actor's base: a display sprite that files the listeners its scripts add and lets go of
// everything when destroyed.
#include <gtest/gtest.h>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/models/MadeByName.h"
#include "engine/models/actor/Actor.h"
#include "physics/collision/shapes/P2MassData.h"
#include "platform/display/Sprite.h"

using namespace plindex;
using core::Value;

namespace {
Value closure() {
    return Value(core::Closure::make([](std::span<const Value>) { return Value(); }));
}
}  // namespace

TEST(ActorBase, IsADisplaySpriteInTheDisplayListAndByName) {
    auto a = core::Registry::create("com.plindex.models.Actor");
    ASSERT_TRUE(a);
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::Sprite>(a));
    EXPECT_TRUE(core::Registry::find("com.plindex.models.Actor")->isA(core::Registry::find("platform.display.Sprite")));
    auto layer = std::make_shared<platform::Sprite>();
    auto actor = std::static_pointer_cast<Actor>(a);
    layer->addChild(actor);
    EXPECT_EQ(actor->parent(), layer.get());
    core::Registry::set(*actor, "alpha", Value(0.5));
    EXPECT_DOUBLE_EQ(actor->alpha, 0.5) << "the display object's members are the actor's";
}

// Made by name before a scene's world exists, an actor of every kind of shape argument is built
// without a body, and keeps what it was given.
TEST(ActorBase, MadeByNameWithoutAWorldEveryShapeArgumentBuilds) {
    const Value none;
    Value def = Value(core::Registry::create("physics.dynamics.P2BodyDef"));
    core::Registry::set(*def.object(), "mass", Value(2.5));
    struct Case {
        const char* what;
        Value bodyDef, shape;
        int mode;
    };
    const Case cases[] = {
        {"a body definition", def, none, 0},
        {"a physics shape", none, Value(core::Registry::create("physics.collision.shapes.P2CircleShape")), 0},
        {"a mask", none, Value(core::Registry::create("com.plindex.models.collision.Hitbox")), 1},
        {"a number", none, Value(4), 0},
        {"nothing", none, none, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<Value> args{none, Value(1), Value(0), none, none, none, none, none, none, none, none,
                                      k.bodyDef, none, none, none, none, k.shape, none, none, none, Value(k.mode)};
        auto a = std::static_pointer_cast<Actor>(core::Registry::create("com.plindex.models.Actor", args));
        ASSERT_TRUE(a);
        EXPECT_FALSE(a->body);
        EXPECT_EQ(a->physicsMode, k.mode);
        if (!k.bodyDef.isNull()) {
            ASSERT_TRUE(a->md);
            EXPECT_EQ(a->md->mass, 2.5);
        }
        EXPECT_EQ(a->isTerrain, k.mode == 1);
    }
}

TEST(ActorBase, RemovingAllListenersTakesOutEveryFiledClosureAndNothingElse) {
    Actor a;
    auto updated = core::Array::make(), drawn = core::Array::make();
    const Value mine = closure(), twice = closure(), other = closure();
    updated->push(other);
    updated->push(mine);
    updated->push(twice);
    updated->push(twice);
    drawn->push(mine);
    a.registerListener(updated, mine);
    a.registerListener(updated, twice);
    a.registerListener(drawn, mine);
    EXPECT_EQ(a.allListenerReferences->length(), 2) << "each list is filed once";
    a.removeAllListeners();
    EXPECT_EQ(updated->items, std::vector<Value>{other});
    EXPECT_TRUE(drawn->empty());
    a.resetListeners();
    EXPECT_TRUE(a.allListenerReferences->empty());
}

TEST(ActorBase, DestroyLetsGoOfChildrenAndListenersOnce) {
    auto a = std::make_shared<Actor>();
    auto child = std::make_shared<platform::Sprite>();
    a->addChild(child);
    a->whenDrawingListeners->push(closure());
    a->registerListener(core::Array::make(), closure());
    a->destroy();
    EXPECT_TRUE(a->destroyed);
    EXPECT_EQ(a->numChildren(), 0);
    EXPECT_TRUE(a->whenDrawingListeners && a->whenDrawingListeners->empty()) << "still safe to touch";
    EXPECT_TRUE(a->allListenerReferences->empty());
    a->addChild(child);
    a->destroy();
    EXPECT_EQ(a->numChildren(), 1) << "a second destroy does nothing";
}

// Actors made by name that a script leaves keeping themselves (a region listing itself as just
// entered, an actor whose listeners hold it) end with the engine's clean-up, as its own do, and
// are freed.
TEST(ActorBase, MadeByNameEndWithTheEnginesCleanUp) {
    using core::Registry;
    using core::Value;
    auto shapes = [] {
        auto list = core::Array::make();
        list->push(Registry::create("physics.collision.shapes.P2CircleShape", {}));
        return Value(list);
    };
    std::vector<std::weak_ptr<core::Object>> made;
    {
        const Value region =
            Registry::create("com.plindex.models.Region", std::vector<Value>{Value(), 1.0, 1.0, shapes()});
        Registry::set(*region.object(), "ID", Value(7));
        Registry::call(*region.object(), "addActor", std::vector<Value>{region});
        const Value terrain =
            Registry::create("com.plindex.models.Terrain", std::vector<Value>{Value(), 1.0, 1.0, shapes()});
        const Value actor = Registry::create("com.plindex.models.Actor", {});
        for (const Value& a : {terrain, actor}) {
            auto keep = core::Array::make();
            keep->push(a);
            Registry::set(*a.object(), "whenCreatedListeners", Value(keep));
        }
        for (const Value& a : {region, terrain, actor}) made.push_back(a.object());
    }
    for (const auto& w : made) EXPECT_FALSE(w.expired()) << "kept by itself until the clean-up";
    plindex::releaseMadeByName();
    for (const auto& w : made) EXPECT_TRUE(w.expired());
}

// The record of actors made by name is pruned as scripts make many more: one that keeps itself
// still ends with the clean-up, however many were made and let go after it.
TEST(ActorBase, MadeByNameEndWithTheCleanUpAfterManyMore) {
    using core::Registry;
    using core::Value;
    std::weak_ptr<core::Object> kept;
    {
        const Value actor = Registry::create("com.plindex.models.Actor", {});
        auto keep = core::Array::make();
        keep->push(actor);
        Registry::set(*actor.object(), "whenCreatedListeners", Value(keep));
        kept = actor.object();
    }
    for (int i = 0; i < 1000; ++i) Registry::create("com.plindex.models.Actor", {});
    ASSERT_FALSE(kept.expired()) << "kept by itself until the clean-up";
    plindex::releaseMadeByName();
    EXPECT_TRUE(kept.expired());
}

// A group by name lists no way back to itself: itself, an array or map holding it, a closure of
// it, or another group that lists it; the group keeps its members after a refusal.
TEST(ActorBase, GroupsByNameListNoWayBackToThemselves) {
    using core::Registry;
    using core::Value;
    const Value group = Registry::create("com.plindex.models.actor.Group", std::vector<Value>{3, "Walls"});
    const Value other = Registry::create("com.plindex.models.actor.Group", std::vector<Value>{4, "Doors"});
    Registry::call(*other.object(), "addChild", std::vector<Value>{group});
    auto inArray = core::Array::make();
    inArray->push(group);
    auto inMap = core::StrMap::make();
    inMap->set("g", group);
    const Value member = Registry::create("com.plindex.models.actor.Group", std::vector<Value>{5, "Member"});
    Registry::call(*group.object(), "addChild", std::vector<Value>{member});
    const Value rows[] = {group, Value(inArray), Value(inMap), Registry::get(*group.object(), "toString"), other};
    for (const Value& v : rows) {
        SCOPED_TRACE(v.toText());
        for (const char* m : {"addChild", "list"}) {
            try {
                if (std::string(m) == "list") {
                    auto wrapped = core::Array::make();
                    wrapped->push(v);
                    Registry::set(*group.object(), "list", Value(wrapped));
                } else {
                    Registry::call(*group.object(), "addChild", std::vector<Value>{v});
                }
                ADD_FAILURE() << m << ": no refusal";
            } catch (const core::ScriptError& e) {
                EXPECT_EQ(e.what(), std::string("Group.") + m + ": a group cannot list itself");
            }
        }
        EXPECT_EQ(Registry::get(*group.object(), "list").array()->items, std::vector<Value>{member});
    }
}

// What the drawing step reads every frame keeps an object by name.
TEST(ActorBase, DrawingPartsByNameRefuseNull) {
    const core::Value actor = core::Registry::create("com.plindex.models.Actor", {});
    for (const char* m : {"currOrigin", "transformPoint", "transformMatrix"}) {
        try {
            core::Registry::set(*actor.object(), m, core::Value());
            ADD_FAILURE() << m << ": no refusal";
        } catch (const core::ScriptError& e) {
            EXPECT_EQ(e.what(), std::string("Actor.") + m + ": takes an object, not null");
        }
    }
}
