// An actor's ID, type, group and current animation written by name: the engine's tables and the
// animation clock it steps follow the field, or the write is refused; an ended actor stays in no
// table.
#include <functional>
#include <string>

#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/models/actor/Group.h"
#include "engine/models/scene/Region.h"
#include "tests/engine/actor/ActorFixture.h"

using namespace plindex;
using actortest::ActorTest;
using core::Value;

namespace {

class ActorTablesFollow : public ActorTest {
protected:
    void write(const core::Ref<core::Object>& o, const char* field, const Value& v) { core::Registry::set(*o, field, v); }
    /// The error text of a write by name; empty when it is taken.
    std::string refusal(const core::Ref<core::Object>& o, const char* field, const Value& v) {
        try {
            write(o, field, v);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
    /// Every table of the engine that names the actor: the live and HUD tables (by any key), the
    /// type lists and the groups.
    std::vector<std::string> tablesHolding(const core::Ref<Actor>& a) {
        std::vector<std::string> found;
        const ActorTables& t = engine->actorTables;
        for (const auto& entry : {std::pair{"allActors", t.allActors}, std::pair{"hudActors", t.hudActors}})
            entry.second->forEach([&](int32_t key, const core::Ref<Actor>& v) {
                if (v == a) found.push_back(std::string(entry.first) + " " + std::to_string(key));
            });
        t.actorsOfType->table.forEach([&](int32_t key, const Value& list) {
            if (list.array()->contains(Value(a))) found.push_back("actorsOfType " + std::to_string(key));
        });
        t.groups->table.forEach([&](int32_t key, const Value& g) {
            if (g.as<Group>()->list->contains(Value(a))) found.push_back("group " + std::to_string(key));
        });
        return found;
    }
};

}  // namespace

TEST_F(ActorTablesFollow, AnIdTypeOrGroupWrittenByNameMovesTheActorAndAnEndedOneStaysInNoTable) {
    const int other = actortest::kTypeOfMode[2];
    struct Case {
        const char* field;
        int mode;  ///< physics mode of the actor
        int value;
        std::vector<std::string> after;  ///< the tables holding it once written
    };
    // The actors of type kTypeOfMode[m] are in group 0 (mode 2: none); each is anchored and always
    // simulated, so that the HUD table holds it twice.
    const Case cases[] = {
        {"ID", 1, 40, {"allActors 40", "hudActors 40", "hudActors 40", "actorsOfType 11", "group 0"}},
        {"typeID", 1, other, {"allActors 1", "hudActors 1", "hudActors 1", "actorsOfType 12", "group 0"}},
        {"groupID", 1, 1, {"allActors 1", "hudActors 1", "hudActors 1", "actorsOfType 11", "group 1"}},
        {"groupID", 2, 1, {"allActors 1", "hudActors 1", "hudActors 1", "actorsOfType 12"}},
        // A body's group is its body's: the field alone moves nothing.
        {"groupID", 0, 1, {"allActors 1", "hudActors 1", "hudActors 1", "actorsOfType 10", "group 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " of a mode " + std::to_string(c.mode) + " actor");
        engine->actorTables.nextID = 0;
        core::Ref<Actor> a = spawn(c.mode);
        ASSERT_EQ(a->ID, 1);
        a->anchorToScreen();
        a->makeAlwaysSimulate();
        write(a, c.field, c.value);
        EXPECT_EQ(core::Registry::get(*a, c.field).toInt(), c.value);
        EXPECT_GE(engine->actorTables.nextID, a->ID) << "the counter stays at least the highest ID given";
        EXPECT_EQ(tablesHolding(a), c.after);
        engine->removeActor(a);
        EXPECT_EQ(tablesHolding(a), std::vector<std::string>{});
        EXPECT_EQ(engine->getActor(1), nullptr);
        EXPECT_EQ(engine->getActor(c.value), nullptr);
    }
}

TEST_F(ActorTablesFollow, AnIdInUseOrACounterBelowTheIdsInUseIsRefusedByName) {
    core::Ref<Actor> a = spawn(1), b = spawn(1), parked = spawn(1);
    engine->recycleActor(parked);
    struct Case {
        core::Ref<core::Object> object;
        const char* field;
        int value;
        const char* error;
    };
    const Case cases[] = {
        {a, "ID", 2, "Actor.ID: another actor of the scene has the ID 2"},
        {a, "ID", 3, "Actor.ID: another actor of the scene has the ID 3"},  // a parked one's
        {a, "ID", (1 << 30) + 1, "Actor.ID: an actor of the scene has an ID of at most 1073741824, not 1073741825"},
        {engine, "nextID", 0, "Engine.nextID: at least 3, the highest ID an actor of the scene holds"},
        {engine, "nextID", 2, "Engine.nextID: at least 3, the highest ID an actor of the scene holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
        EXPECT_EQ(refusal(c.object, c.field, c.value), c.error);
        EXPECT_EQ(a->ID, 1);
        EXPECT_EQ(engine->getActor(1), a);
        EXPECT_EQ(engine->getActor(2), b);
        EXPECT_EQ(engine->actorTables.nextID, 3);
    }
    EXPECT_EQ(refusal(engine, "nextID", 3), "");
    EXPECT_EQ(spawn(1)->ID, 4) << "a new actor takes an ID nobody holds";

    // An actor the scene does not hold takes any ID.
    auto loose = std::make_shared<Actor>();
    EXPECT_EQ(refusal(loose, "ID", 2), "");
    EXPECT_EQ(loose->ID, 2);
}

TEST_F(ActorTablesFollow, ARegionsIdWrittenByNameFilesItAndTheActorsItHoldsUnderTheNewOne) {
    core::Ref<Region> r = engine->createBoxRegion(0, 0, 50, 50), other = engine->createBoxRegion(100, 0, 50, 50);
    core::Ref<Actor> a = spawn(1);
    r->addActor(a);
    EXPECT_EQ(refusal(r, "ID", other->ID), "Region.ID: another region of the scene has the ID " + std::to_string(other->ID));
    write(r, "ID", 9);
    EXPECT_EQ(engine->getRegion(9), r);
    write(a, "ID", 30);
    EXPECT_TRUE(r->containsActor(a)) << "the region holds it under its new ID";
    engine->removeRegion(9);
    EXPECT_EQ(engine->getRegion(9), nullptr);
    EXPECT_TRUE(r->destroyed);
    EXPECT_EQ(engine->getRegion(other->ID), other);
}

TEST_F(ActorTablesFollow, TheAnimationWrittenByNameIsTheOneTheEngineStepsAndDraws) {
    core::Ref<Actor> a = spawn(1);
    {
        // The current animation taken off the actor, then every holder of it let go.
        Value anim = core::Registry::get(*a, "currAnimation");
        ASSERT_FALSE(anim.isNull());
        core::Registry::call(*a, "removeChild", std::vector<Value>{anim});
        write(a, "currAnimation", Value());
        write(a, "animationMap", Value(core::StrMap::make()));
    }
    EXPECT_EQ(a->getCurrentFrame(), 0);
    step(2);

    // Another animation written in is the one stepped and drawn.
    core::Ref<Actor> b = spawn(1);
    write(a, "currAnimation", Value(b->currAnimation));
    EXPECT_EQ(a->currAnim, b->currAnim);
    EXPECT_EQ(a->getNumFrames(), 2);
}
