// Life cycle (die, kill, HUD, recycle, pool reuse), z-order, listeners, values, filters and the
// actor's members by name.
#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/behavior/TimedTask.h"
#include "engine/graphics/G.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/models/actor/Group.h"
#include "engine/models/collision/Mask.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2World.h"
#include "platform/display/Graphics.h"
#include "platform/display/Tilesheet.h"
#include "tests/engine/actor/ActorFixture.h"

using namespace plindex;
using actortest::ActorTest;
using core::Value;

namespace {
bool contains(const core::Ref<core::Array>& list, const core::Ref<Actor>& a) {
    return list && list->contains(Value(a));
}
/// Entries of the actor under its ID in an integer-keyed table of actors.
size_t entries(const IntTableRef<Actor>& table, const core::Ref<Actor>& a) {
    // Walking the table counts repeats under one key, which a plain get cannot show. An entry
    // counts when both its key and its actor match, so the HUD test can see one actor held twice
    // under its ID.
    size_t n = 0;
    table->forEach([&](int32_t k, const core::Ref<Actor>& v) { n += k == a->ID && v == a; });
    return n;
}
}  // namespace

TEST_F(ActorTest, IdsCountOnFromTheHighestAndTypesKeepTheirLists) {
    core::Ref<Actor> a = spawn(1), b = spawn(2);
    EXPECT_EQ(b->ID, a->ID + 1);
    EXPECT_TRUE(contains(engine->getActorsOfType(type(2)), b));
    // b was never parked, yet it is in the recycled list of its type. That list holds live actors
    // too, so being in it does not mean that an actor is free to hand out.
    EXPECT_TRUE(contains(engine->getRecycledActorsOfType(type(2)), b));
    auto group = engine->actorTables.groups->table.get(0).as<Group>();
    EXPECT_TRUE(contains(group->list, a));
    EXPECT_FALSE(contains(group->list, b)) << "mode 2 joins no group";
    EXPECT_NE(engine->getActorsOfType(nullptr), engine->getActorsOfType(nullptr));
}

TEST_F(ActorTest, CreationListenersHearTheTypeBeforeTheGroupAfterInitScripts) {
    std::vector<std::string> order;
    // A listener notes its label, with a suffix when the actor it is handed already has
    // handlesCollisions set, so one vector shows both the order of the calls and how far creation
    // had got. The label is captured by value because record's parameter is gone when the listener
    // runs.
    auto record = [&order](const char* what) {
        return Value(core::Closure::make([&order, what](std::span<const Value> args) {
            order.push_back(std::string(what) + (args[0].as<Actor>()->handlesCollisions ? " started" : ""));
            return Value();
        }));
    };
    // The group's listener goes in first but is expected second, so the order found is the
    // engine's and not that of registration. The table is keyed by the group or type object
    // itself, not by its ID.
    engine->whenTypeGroupCreatedListeners->set(Value(engine->actorTables.groups->table.get(0)),
                                               Value(core::Array::make({record("group")})));
    engine->whenTypeGroupCreatedListeners->set(Value(type(1)), Value(core::Array::make({record("type")})));
    spawn(1);
    EXPECT_EQ(order, (std::vector<std::string>{"type started", "group started"}));
}

// Death comes in two stages: die() ends the scripts' side at once, and the next frame takes the
// actor out of the tables and the world. The checks between the two calls fix which part belongs
// to which stage.
TEST_F(ActorTest, DyingActorsAreTakenOutAndEndedEverywhere) {
    core::Ref<Actor> a = spawn(0);
    auto group = engine->actorTables.groups->table.get(0).as<Group>();
    int killed = 0;
    a->whenKilledListeners->push(Value(core::Closure::make([&killed](std::span<const Value>) {
        ++killed;
        return Value();
    })));
    auto engineList = engine->whenUpdatedListeners;
    const Value closure(core::Closure::make([](std::span<const Value>) { return Value(); }));
    // The closure is put into the engine's list by hand, since registerListener records the pair
    // for later removal and does not add it to the list.
    engineList->push(closure);
    a->registerListener(engineList, closure);

    a->die();
    EXPECT_FALSE(a->isAlive());
    EXPECT_TRUE(a->isOnScreen()) << "still answers by position";
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(engineList->contains(closure)) << "its scripts' listeners went with it";

    // Counted after die() and before the frame, so the drop by one below shows that the body
    // outlives die() and goes with the actor pass.
    const int bodies = engine->physicsBridge.world->getBodyCount();
    frame(20);  // the frame's actor pass removes it
    EXPECT_TRUE(a->destroyed);
    EXPECT_FALSE(engine->getActor(a->ID));
    EXPECT_FALSE(contains(engine->getActorsOfType(type(0)), a));
    // The recycled list of the type keeps the destroyed actor, unlike the live list, so membership
    // there says nothing about being alive.
    EXPECT_TRUE(contains(engine->getRecycledActorsOfType(type(0)), a));
    EXPECT_FALSE(contains(group->list, a)) << "an ended actor leaves its group";
    EXPECT_EQ(engine->physicsBridge.world->getBodyCount(), bodies - 1);
    EXPECT_FALSE(a->parent());
    a->die();  // a destroyed actor stays safe to touch
    a->setActorValue("k", Value(1));
    EXPECT_TRUE(a->getActorValue("k").isNull());
}

// Gives one actor several kinds of state that belong to a single life, parks it, takes it back and
// checks that each is gone. State added to actors later needs a line in both halves.
TEST_F(ActorTest, PoolsHandBackTheSameActorWithNothingOfItsLastLife) {
    core::Ref<Actor> first = spawn(0), second = spawn(0);
    const int id = first->ID;
    first->setActorValue("gold", Value(3));
    first->setFilter(core::Array::make({Value(core::Array::make({Value("GrayscaleFilter")}))}));
    first->anchorToScreen();
    first->makeAlwaysSimulate();
    engine->addTask(std::make_shared<TimedTask>(Value(core::Closure::make([](std::span<const Value>) { return Value(); })),
                                                100, true, first));
    // The move lasts one second while only 10 ms are stepped, so the tween is still running when
    // the actor is parked.
    first->moveBy(50, 0, 1);
    first->xSpeed = 4;
    const Value noop(core::Closure::make([](std::span<const Value>) { return Value(); }));
    first->whenUpdatedListeners->push(noop);
    engine->whenUpdatedListeners->push(noop);
    first->registerListener(engine->whenUpdatedListeners, noop);
    step();  // the two overlap: a contact each
    ASSERT_FALSE(first->contacts.empty());

    // second is parked before first, so getting first back below shows that the pool goes by age
    // and not by the order of parking.
    engine->recycleActor(second);
    engine->recycleActor(first);
    engine->recycleActor(first);  // parked already: nothing happens
    EXPECT_TRUE(first->recycled);
    EXPECT_FALSE(engine->getActor(id));
    EXPECT_FALSE(first->parent());
    EXPECT_FALSE(first->body->isActive());
    EXPECT_EQ(engine->actorTables.hudActors->get(id), nullptr);
    // The timed task was added with first as its actor. Parking takes the task out as well, so it
    // cannot fire into the next life.
    EXPECT_EQ(engine->tasks->length(), 0);

    core::Ref<Actor> again = engine->getRecycledActorOfTypeOnLayer(type(0), 30, 40, actortest::kLayerID);
    EXPECT_EQ(again, first) << "the earlier-created parked actor first";
    EXPECT_EQ(again->ID, id);
    EXPECT_FALSE(again->recycled);
    EXPECT_EQ(engine->getActor(id), again);
    EXPECT_TRUE(again->body->isActive());
    EXPECT_DOUBLE_EQ(again->getX(false), 30);
    EXPECT_FALSE(again->hasActorValue("gold").toBool());
    EXPECT_FALSE(again->isHUD || again->alwaysSimulate);
    EXPECT_EQ(again->activePositionTweens, 0);
    EXPECT_EQ(again->xSpeed, 0);
    EXPECT_EQ(again->parent(), layer->actorContainer.get());
    EXPECT_TRUE(again->drawActor);
    EXPECT_TRUE(again->whenUpdatedListeners->empty());
    EXPECT_FALSE(engine->whenUpdatedListeners->contains(noop)) << "its scripts' listeners went with its last life";
    EXPECT_TRUE(again->contacts.empty());
    const auto walk = again->animationMap->get("walk").as<SheetAnimation>();
    EXPECT_EQ(walk->tilesheet->image()->getPixel32(0, 0), 0xFF336699u) << "unfiltered";

    EXPECT_EQ(engine->getRecycledActorOfTypeOnLayer(type(0), 0, 0, actortest::kLayerID), second);
    // first and second are both in use now. Reuse took no new IDs: with first at n, second is n +
    // 1 and this new actor n + 2.
    core::Ref<Actor> fresh = engine->getRecycledActorOfTypeOnLayer(type(0), 10.5, 0, actortest::kLayerID);
    EXPECT_EQ(fresh->ID, second->ID + 1) << "no parked actor left: a new one";

    engine->recycleActor(fresh);
    engine->optimizePool();
    EXPECT_TRUE(fresh->destroyed);
    EXPECT_FALSE(contains(engine->getRecycledActorsOfType(type(0)), fresh));
}

// The table may hold one actor twice under its ID, once per reason. The count is 2 after anchoring
// and the first makeAlwaysSimulate, stays 2 on the repeat, falls to 1 on unanchoring and to 0 on
// makeSometimesSimulate, where the repeat takes nothing more.
TEST_F(ActorTest, HudTableCountsBothReasons) {
    core::Ref<Actor> a = spawn(1);
    a->anchorToScreen();
    a->makeAlwaysSimulate();
    a->makeAlwaysSimulate();
    EXPECT_EQ(entries(engine->actorTables.hudActors, a), 2u);
    EXPECT_EQ(a->parent(), engine->hudLayer.get());
    a->unanchorFromScreen();
    EXPECT_EQ(entries(engine->actorTables.hudActors, a), 1u);
    EXPECT_EQ(a->parent(), layer->actorContainer.get()) << "back on its own layer";
    a->makeSometimesSimulate();
    a->makeSometimesSimulate();
    EXPECT_EQ(entries(engine->actorTables.hudActors, a), 0u);
}

// Three actors share the container, so valid indexes are 0 to 2: 1000 is cut to 2 and -5 to 0, and
// a move past either end changes nothing.
TEST_F(ActorTest, ZOrderStaysWithinTheContainer) {
    core::Ref<Actor> a = spawn(2), b = spawn(2), c = spawn(2);
    a->setZIndex(1000);
    EXPECT_EQ(a->getZIndex(), 2);
    a->moveUp();
    EXPECT_EQ(a->getZIndex(), 2);
    a->setZIndex(-5);
    EXPECT_EQ(a->getZIndex(), 0);
    a->moveDown();
    EXPECT_EQ(a->getZIndex(), 0);
    a->moveUp();
    EXPECT_EQ(a->getZIndex(), 1);
    c->anchorToScreen();
    c->moveToBottom();
    EXPECT_EQ(c->parent(), engine->hudLayer.get());
    c->sendToBack();
    EXPECT_EQ(c->parent(), engine->hudLayer.get()) << "a HUD actor stays off the scene layers";
    // With c on the HUD layer the container holds two actors, b at 0 and a at 1. Bringing b to the
    // front swaps them, so the top is now 1 and not 2.
    b->bringToFront();
    EXPECT_EQ(b->getLayerID(), actortest::kLayerID);
    EXPECT_EQ(b->getZIndex(), 1) << "taken out and put back on top";
}

namespace {
/// Three layers, bottom to top in drawing order: the actor layer (7), a background (8) and
/// another actor layer (9).
class LayerMovesTest : public ActorTest {
protected:
    // Runs inside SetUp after layer has been created and before start(), so the order can still be
    // changed here and the engine starts with the finished table.
    void addLayers(ObjectTable<RegularLayer>& layers) override {
        layer->order = 2;  // the data's order 0 is the front-most
        layers.set(8, std::make_shared<BackgroundLayer>(8, "Sky", 1, 1, 1, 1, "normal", -1, false));
        layers.set(9, std::make_shared<Layer>(9, "Front", 0, 1, 1, 1, "normal", nullptr));
    }
    core::Ref<platform::Sprite> containerOf(int layerID) {
        return std::dynamic_pointer_cast<Layer>(engine->layerStack.layers->get(layerID))->actorContainer;
    }
};
}  // namespace

TEST_F(LayerMovesTest, ForwardAndBackwardSkipLayersWithoutActorsAndStopAtTheEnds) {
    core::Ref<Actor> a = spawn(2), hud = spawn(2);
    struct Case {
        void (Actor::*move)();
        int layerID;
    };
    // The cases are one walk, not separate ones: each starts where the last ended. From 7, forward
    // goes past 8 to 9 and forward again stays at 9; backward goes past 8 to 7 and backward again
    // stays at 7.
    for (Case c : {Case{&Actor::bringForward, 9}, Case{&Actor::bringForward, 9}, Case{&Actor::sendBackward, 7},
                   Case{&Actor::sendBackward, 7}}) {
        ((*a).*c.move)();
        EXPECT_EQ(a->getLayerID(), c.layerID);
        EXPECT_EQ(a->parent(), containerOf(c.layerID).get()) << "still displayed, on its own layer";
    }
    hud->anchorToScreen();
    hud->bringForward();
    EXPECT_EQ(hud->getLayerID(), actortest::kLayerID);
    EXPECT_EQ(hud->parent(), engine->hudLayer.get());
}

TEST_F(ActorTest, RegisteredListenersLeaveOnlyTheirOwnLists) {
    core::Ref<Actor> a = spawn(1);
    auto l1 = core::Array::make(), l2 = core::Array::make();
    const Value f(core::Closure::make([](std::span<const Value>) { return Value(); }));
    const Value g(core::Closure::make([](std::span<const Value>) { return Value(); }));
    const Value other(core::Closure::make([](std::span<const Value>) { return Value(); }));
    l1->push(f);
    l1->push(f);
    l1->push(other);
    l2->push(g);
    a->registerListener(l1, f);
    a->registerListener(l1, f);
    a->registerListener(l2, g);
    // Three registrations leave two records, since they are kept per list: one for l1 and one for
    // l2. The clearing below still removes both copies of f, and leaves other, which the actor did
    // not register.
    EXPECT_EQ(a->allListenerReferences->length(), 2);
    a->removeAllListeners();
    EXPECT_EQ(l1->items, std::vector<Value>{other});
    EXPECT_TRUE(l2->empty());
    a->removeAllListeners();  // again: nothing
    l2->push(g);
    a->registerListener(l2, g);
    EXPECT_EQ(a->allListenerReferences->get(0).object(), l2);
}

TEST_F(ActorTest, FiltersWorkOnCopiesAndClearBackExactly) {
    core::Ref<Actor> a = spawn(2), b = spawn(2);
    auto anim = a->animationMap->get("walk").as<SheetAnimation>();
    const auto shared = anim->tilesheet->image();
    shared->setPixel32(0, 0, 0x80FF0000u);  // half-transparent red
    shared->setPixel32(1, 0, 0x00123456u);  // transparent
    auto grey = core::Array::make({Value(core::Array::make({Value("GrayscaleFilter")}))});
    a->setFilter(core::Array::make());  // no description: nothing
    a->setFilter(grey);
    // The first filter moved the animation to a bitmap of its own. The red pixel's 255 comes out
    // as 127 in each channel, with the alpha 0x80 kept.
    const auto own = anim->tilesheet->image();
    EXPECT_NE(own, shared) << "the shared sheet is never changed";
    EXPECT_EQ(own->getPixel32(0, 0), 0x807F7F7Fu);
    EXPECT_EQ(own->getPixel32(1, 0), 0x00123456u) << "transparent pixels keep their colour";
    // Clearing writes the original pixels back into the same bitmap, so own can be read again
    // without fetching it. Drawing a half-transparent pixel over the grey one would blend the two;
    // the exact value shows a plain copy.
    a->clearFilters();
    EXPECT_EQ(own->getPixel32(0, 0), 0x80FF0000u) << "restored, not merged by alpha";
    a->setFilter(grey);
    EXPECT_EQ(anim->tilesheet->image(), own) << "one backup per actor";

    // Counting after the name, the ones stand at places 1, 7 and 13, the diagonal of rows of five.
    // Each colour thus maps to itself, and the alpha stays 0x80 although no fourth row is given.
    auto identity = core::Array::make({Value("m"), Value(1), Value(0), Value(0), Value(0), Value(0), Value(0),
                                       Value(1), Value(0), Value(0), Value(0), Value(0), Value(0), Value(1)});
    a->clearFilters();
    a->setFilter(core::Array::make({Value(identity)}));
    EXPECT_EQ(own->getPixel32(0, 0), 0x80FF0000u);

    b->setFilter(core::Array::make({Value(core::Array::make({Value("TintFilter"), Value(1), Value(0), Value(0), Value(1)}))}));
    auto tinted = b->animationMap->get("walk").as<SheetAnimation>();
    EXPECT_TRUE(tinted->tint);
    EXPECT_EQ(std::make_tuple(tinted->redValue, tinted->greenValue, tinted->blueValue), std::make_tuple(1.0, 0.0, 0.0));
    b->setBlendMode(platform::BlendMode::Add);
    EXPECT_EQ(tinted->blendName, "ADD");
}

TEST_F(ActorTest, DrawImageCorrectsFramesTurnedByMoreThanZero) {
    core::Ref<Actor> a = spawn(2, 100, 50);
    G g;
    g.graphics = std::make_shared<platform::Graphics>();
    // The drawing matrix has to be recomputed after the angle is set, and the old commands
    // cleared, so that the last command is the one just drawn. Its first data value serves as the
    // drawn x.
    auto xOf = [&](double angle) {
        a->realAngle = angle;
        a->updateDrawingMatrix();
        g.graphics->clear();
        a->drawImage(g);
        return g.graphics->commands().back().payload->data[0];
    };
    const double straight = xOf(0);
    EXPECT_NE(xOf(30), straight);
    EXPECT_EQ(xOf(-30), straight) << "a negative turn is drawn from the frame's place as it is";
}

// Writes by name convert the script value to the member's own type: null gives 0 for the number
// realX, and 2 gives true for the flag dead.
TEST_F(ActorTest, MembersByName) {
    core::Ref<Actor> a = spawn(1);
    core::Registry::set(*a, "realX", Value(5));
    EXPECT_TRUE(core::Registry::get(*a, "realX").isNumber());
    EXPECT_EQ(a->realX, 5.0);
    core::Registry::set(*a, "realX", Value());
    EXPECT_EQ(a->realX, 0.0);
    core::Registry::set(*a, "dead", Value(2));
    EXPECT_TRUE(a->dead);
    a->dead = false;

    core::LogCapture log;
    core::Registry::set(*a, "type", Value(a));
    core::Registry::set(*a, "type", Value(a));
    EXPECT_FALSE(a->type) << "an object of the wrong class stores null";
    EXPECT_TRUE(log.lines().empty()) << "without any report";

    const Value getX = core::Registry::get(*a, "getX");
    EXPECT_FALSE(getX == core::Registry::get(*a, "realX"));
    // Left-out or null arguments take the method's own defaults.
    a->realX = 10.4;
    struct Case {
        const char* method;
        std::vector<Value> args;
        double want;
    };
    for (const Case& c : {Case{"getX", {}, a->getX(true)}, Case{"getX", {Value()}, a->getX(true)},
                          Case{"getX", {Value(false)}, a->getX(false)}}) {
        SCOPED_TRACE(testing::Message() << c.method << " with " << c.args.size() << " arguments");
        EXPECT_EQ(core::Registry::call(*a, c.method, c.args).toFloat(), c.want);
    }
    // Guards the cases above: with realX at 10.4, rounding makes the two results differ, so a
    // wrong default could not go unnoticed.
    EXPECT_NE(a->getX(true), a->getX(false));
    const Value pi[] = {Value(std::acos(-1.0))};
    core::Registry::call(*a, "setAngle", pi);
    EXPECT_NEAR(a->realAngle, 180, 1e-6) << "radians unless told otherwise";
    EXPECT_TRUE(core::Registry::get(*a, "shape", core::Access::Property).as<Mask>() == a->get_shape());
    // Plainly, `shape` is no member of the actor: the display sprite answers, and no accessor runs.
    const core::Ref<Mask> had = a->_mask;
    EXPECT_TRUE(core::Registry::get(*a, "shape").isNull());
    EXPECT_THROW(core::Registry::set(*a, "shape", Value(std::make_shared<Mask>())), core::ScriptError);
    EXPECT_EQ(a->_mask, had);
    core::Registry::set(*a, "shape", Value(3), core::Access::Property);
    EXPECT_FALSE(a->_mask) << "as a property, what is no mask leaves the actor without one";
    EXPECT_TRUE(had->parent.expired());
}

TEST_F(ActorTest, SceneSwitchesEndActorsOfEveryModeWithTheirBodiesAndListeners) {
    std::vector<std::weak_ptr<Actor>> made;
    // A list that outlives the scenes, as a game attribute would.
    auto lasting = core::Array::make();
    const int bodiesAtStart = engine->physicsBridge.world->getBodyCount();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        for (int mode = 0; mode < 3; ++mode) {
            core::Ref<Actor> kept = spawn(mode), parked = spawn(mode), killed = spawn(mode);
            for (const core::Ref<Actor>& a : {kept, parked, killed}) {
                const Value f(core::Closure::make([](std::span<const Value>) { return Value(); }));
                lasting->push(f);
                a->registerListener(lasting, f);
                // Ten seconds outlast the scene, so the kept actors' tweens are still running at
                // the switch.
                a->fadeTo(0.5, 10);
                made.push_back(a);
            }
            engine->recycleActor(parked);
            killed->die();
            if (mode == 1) made.push_back(engine->getRecycledActorOfType(type(mode), 5, 5, 0));
        }
        frame(20);
        EXPECT_EQ(lasting->length(), 3) << "the kept ones still listen";
        // Scene 1 runs first, so even rounds go to 2 and odd ones back to 1, and each switch
        // really changes the scene.
        engine->switchScene(round % 2 ? 1 : 2, nullptr, nullptr);
        frame(10);
        frame(10);
        EXPECT_EQ(engine->physicsBridge.world->getBodyCount(), bodiesAtStart) << "the new scene's camera only";
        EXPECT_TRUE(lasting->empty());
        EXPECT_TRUE(engine->actorTables.allActors->empty());
    }
    platform::Tweener::shared().update();
    for (const auto& w : made) EXPECT_TRUE(w.expired()) << "no actor outlives its scene";
}

TEST_F(ActorTest, LeavingTheScreenRecyclesOnlyMarkedActorsAndOffScreenStepsNeedAlwaysSimulate) {
    for (int mode = 0; mode < 2; ++mode) {
        SCOPED_TRACE(mode);
        core::Ref<Actor> marked = spawn(mode, 100, 50), plain = spawn(mode, 100, 50);
        marked->killSelfAfterLeavingScreen();
        int plainSteps = 0;
        plain->whenUpdatedListeners->push(Value(core::Closure::make([&](std::span<const Value>) {
            ++plainSteps;
            return Value();
        })));
        step();
        EXPECT_FALSE(marked->recycled) << "on screen it lives";
        ASSERT_EQ(plainSteps, 1);

        // 1500 lies beyond the 480 wide view but inside the 2000 wide scene, so the actor is off
        // screen without having left the scene.
        marked->setX(1500, false, true);
        plain->setX(1500, false, true);
        step();
        EXPECT_TRUE(marked->recycled) << "recycled in the first step off screen";
        EXPECT_FALSE(plain->recycled);
        EXPECT_EQ(plainSteps, 1) << "off screen, a plain actor is not updated";

        plain->makeAlwaysSimulate(true);
        step(2);
        EXPECT_EQ(plainSteps, 3) << "always simulated, it is updated wherever it is";
        engine->recycleActor(plain);
    }
}

TEST_F(ActorTest, DisabledDrawingHidesEveryAnimationUntilEnabled) {
    core::Ref<Actor> a = spawn(1);
    a->disableActorDrawing();
    EXPECT_FALSE(a->drawsImage());
    EXPECT_FALSE(a->currAnimation->visible);
    // Adds up the visible flags of the actor's animations, the one in use and those waiting, so 0
    // means that none is shown.
    int shown = 0;
    a->animationMap->map.forEach(
        [&](const std::string&, const Value& v) { shown += v.as<platform::DisplayObject>()->visible; });
    EXPECT_EQ(shown, 0);
    a->setAnimation("jump");
    EXPECT_FALSE(a->currAnimation->visible) << "a switch keeps the actor hidden";
    EXPECT_FALSE(a->recycled);
    a->enableActorDrawing();
    EXPECT_TRUE(a->drawsImage());
    EXPECT_TRUE(a->currAnimation->visible);
}
