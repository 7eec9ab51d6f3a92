// Behaviours end to end on the small actor scene: set-up from behaviour values, attribute values,
// init, listeners, tasks, messages and the end of the scene.
#include <algorithm>

#include "core/Registry.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/scene/ActorInstance.h"
#include "engine/utils/Utils.h"
#include "tests/engine/behavior/BehaviorFixture.h"

using namespace plindex;
using core::Value;

namespace behaviortest {
namespace {

// Looks for the text as a substring of each captured entry, so a test can name just the telling
// part of a log line. The texts are held in one local so that begin and end belong to the same
// container.
bool logged(const core::LogCapture& log, const std::string& text) {
    const auto t = log.texts();
    return std::any_of(t.begin(), t.end(), [&](const std::string& s) { return s.find(text) != std::string::npos; });
}

TEST_F(BehaviorTest, SceneAndActorBehavioursLiveAndEndWithTheScene) {
    auto items = core::Array::make({Value("a"), Value("b")});
    // The keys are those of the definition's attributes: "1" is Speed, "2" Items and "4" the
    // hidden Secret. Hero, key "3", is left without a value. Numbers arrive as text here, so the
    // checks below also cover the conversion of "2.5" to 2.5.
    attachSceneBehavior(values(kSceneBehaviorID, {{"1", Value("2.5")}, {"2", Value(items)}, {"4", Value("9")}}));
    auto scene = scriptOf<SampleSceneBehavior>(engine->behaviors, "Scene Sample");
    ASSERT_TRUE(scene) << "created by its dotted name";
    EXPECT_TRUE(scene->scriptInit);
    EXPECT_EQ(scene->wrapper->name, "Scene Sample");
    EXPECT_EQ(scene->_Speed, 2.5) << "\"Speed\" is written into _Speed through the name map";
    ASSERT_TRUE(scene->_Items);
    EXPECT_NE(scene->_Items, items) << "each script gets its own copy of a list";
    EXPECT_EQ(scene->_Items->length(), 2);
    EXPECT_EQ(scene->taskDelay, 99) << "runLater truncates 99.9 ms";

    auto walkerVals = values(kWalkerID, {{"1", Value("3")}, {"2", Value(items)}, {"3", Value("thisactor")},
                                         {"4", Value("255,0,0,255")}, {"5", Value("thisactor")}});
    // Both actors are built from the same values and so from the same items array. That makes the
    // later push a real test of copying: wa's list grows to three entries while wb's must stay at
    // two.
    auto a = engine->createActorOfType(walkerType(walkerVals), 10, 10, actortest::kLayerID);
    auto b = engine->createActorOfType(walkerType(walkerVals), 30, 10, actortest::kLayerID);
    auto wa = scriptOf<SampleWalker>(a->behaviors, "Walker");
    auto wb = scriptOf<SampleWalker>(b->behaviors, "Walker");
    ASSERT_TRUE(wa && wb);
    EXPECT_EQ(wa->actor, a) << "the attribute named actor never replaces the script's own actor";
    EXPECT_EQ(wa->_Target, a) << "\"thisactor\" is the owning actor";
    // The text 255,0,0,255 ends up as the bytes FF FF 00 00, so the four numbers are not packed in
    // the order they are written. The cast compares raw bits, as this value has its top bit set
    // and would be negative in a signed 32-bit integer.
    EXPECT_EQ(uint32_t(wa->_Tint), 0xFFFF0000u);
    wa->_Items->push(Value("c"));
    EXPECT_EQ(wb->_Items->length(), 2) << "lists are not shared between scripts of one definition";

    step(10);
    EXPECT_EQ(scene->steps, 10);
    EXPECT_EQ(scene->taskRuns, 1) << "99 ms: the tenth step runs it";
    EXPECT_EQ(wa->steps, 10);
    // The walker's repeating task runs once in every two steps, so ten steps give five ticks. The
    // pause check further down relies on the same rate.
    EXPECT_EQ(wa->ticks, 5);

    // Listeners come out by the same closure expression; a disabled behaviour's listener idles.
    wa->stopWalking();
    // Here the listener stays registered and is merely passed over, unlike the walker's, which was
    // taken out. Both counters must stand still at 10 through the two steps.
    engine->behaviors->disableBehavior("Scene Sample");
    step(2);
    EXPECT_EQ(wa->steps, 10);
    EXPECT_EQ(scene->steps, 10);
    // The behaviour is enabled again before its listener is removed. Otherwise the unchanged count
    // after the next step could come from the disabled state and would prove nothing about the
    // removal.
    engine->behaviors->enableBehavior("Scene Sample");
    scene->stopCounting();
    step(1);
    EXPECT_EQ(scene->steps, 10);

    // Tasks are frozen while the game or their actor is paused.
    Engine::paused = true;
    // The count is taken just before the pause. Four steps would add two ticks to a running task,
    // so an equal count afterwards shows that it stood still, and the two steps after the pause
    // then add exactly one.
    const int ticks = wb->ticks;
    b->pause();
    step(4);
    EXPECT_EQ(wb->ticks, ticks);
    b->unpause();
    Engine::paused = false;
    step(2);
    EXPECT_EQ(wb->ticks, ticks + 1);

    // The next scene leaves nothing of this one alive.
    std::weak_ptr<Script> gone[] = {scene, wa, wb};
    // Weak pointers watch the objects without keeping them alive. The strong references held by
    // this test have to be dropped before the expiry checks, or those would fail whatever the
    // engine does.
    std::weak_ptr<Actor> actors[] = {a, b};
    scene = nullptr;
    wa = wb = nullptr;
    a = b = nullptr;
    // Dropping the locals is not enough, because scripts and their actors hold each other. The end
    // of the scene has to break those cycles, and expiry is checked after two frames have followed
    // the request.
    engine->switchScene(2, nullptr, nullptr);
    frame(10);
    frame(10);
    for (auto& w : gone) EXPECT_TRUE(w.expired());
    for (auto& w : actors) EXPECT_TRUE(w.expired());
}

TEST_F(BehaviorTest, SetUpSkipsWhatTheDataSwitchesOffOrDoesNotKnow) {
    core::LogCapture log;
    // A manager of its own keeps these set-ups apart from the scene's behaviours. It is used for
    // several calls in a row, so what one call leaves behind would show in the lengths checked
    // later.
    auto m = std::make_shared<BehaviorManager>();
    Engine::initBehaviors(m, nullptr, Value(engine), engine, true);
    EXPECT_EQ(m->behaviors->length(), 0);
    Engine::initBehaviors(m, values(kSceneBehaviorID, {}, false), Value(engine), engine, true);
    EXPECT_EQ(m->behaviors->length(), 0) << "a behaviour switched off in the data is not created at all";
    Engine::initBehaviors(m, values(77, {}), Value(engine), engine, true);
    EXPECT_TRUE(logged(log, "Engine:1003: Non-Existent Behavior ID (Init): 77"));
    Engine::initBehaviors(m, values(kSceneBehaviorID, {{"1", Value("4")}, {"99", Value("x")}}), Value(engine), engine,
                          false);
    // The three earlier calls went to the same manager, so a length of one also shows that the
    // unknown ID 77 left no entry. It is an ASSERT because the behaviour found next is
    // dereferenced.
    ASSERT_EQ(m->behaviors->length(), 1);
    auto b = m->find("Scene Sample");
    EXPECT_FALSE(b->script) << "without the flag the scripts wait for initScripts";
    EXPECT_TRUE(b->attributes->exists("1"));
    EXPECT_FALSE(b->attributes->exists("99")) << "keys the definition does not know are dropped";
    EXPECT_FALSE(b->attributes->exists("2")) << "a reusable behaviour gets no empty list";

    // An event sheet gets a fresh empty list per owner for list attributes without a value.
    define(5, "Events", "scripts.SampleSceneBehavior", "scene", {{"2", "Items", "list"}}, true);
    // Two managers play the part of two owners of the same definition.
    auto m1 = std::make_shared<BehaviorManager>(), m2 = std::make_shared<BehaviorManager>();
    Engine::initBehaviors(m1, values(5, {}), Value(engine), engine, false);
    Engine::initBehaviors(m2, values(5, {}), Value(engine), engine, false);
    const Value l1 = m1->find("Events")->attributes->get("2").as<Attribute>()->value;
    const Value l2 = m2->find("Events")->attributes->get("2").as<Attribute>()->value;
    EXPECT_TRUE(l1.isArray());
    // Identity is compared, not content: two empty lists look alike, and a shared one would let a
    // change by one owner appear at the other.
    EXPECT_NE(l1.object(), l2.object());
}

TEST_F(BehaviorTest, MissingClassGivesAnEmptyScriptThatAnswersNothing) {
    core::LogCapture log;
    define(6, "Ghost", "scripts.NoSuchScript", "scene", {{"1", "Speed", "number"}});
    attachSceneBehavior(values(6, {{"1", Value("1")}}));
    EXPECT_TRUE(logged(log, "Could not init Behavior: Ghost with scripts.NoSuchScript"));
    ASSERT_TRUE(engine->behaviors->hasBehavior("Ghost"));
    EXPECT_TRUE(std::dynamic_pointer_cast<SceneScript>(engine->behaviors->find("Ghost")->script));
    EXPECT_TRUE(engine->shout("_customEvent_Any", nullptr).isNull());
    // Speed was given the value 1 in the data, yet reading it yields null rather than an error.
    EXPECT_TRUE(engine->getValue("Ghost", "Speed").isNull());
}

// `cls` written by name resolves a name as the constructor does (only a registered script class),
// and attributes cleared by name leave nothing to write.
TEST_F(BehaviorTest, ClassAndAttributesWrittenByName) {
    auto b = std::make_shared<Behavior>(Value(), Value(), 9, "Late", "scripts.NoSuchScript", true, false, nullptr,
                                        "scene", false);
    const struct {
        Value written;
        Value reads;
    } cases[] = {{Value("scripts.SampleSceneBehavior"), Value("scripts.SampleSceneBehavior")},
                 {Value("scripts.NoSuchScript"), Value()},
                 {Value("com.plindex.behavior.Attribute"), Value()},
                 {Value(), Value()}};
    for (const auto& c : cases) {
        // Each round starts from a class that is set, so a null read afterwards must come from the
        // write itself and not from the constructor or the round before.
        b->cls = &Script::staticClass();
        core::Registry::set(*b, "cls", c.written);
        EXPECT_EQ(core::Registry::get(*b, "cls"), c.reads) << c.written.toText();
    }
    // The last case above left the class null, so it has to be written again before a script can
    // be made from it.
    core::Registry::set(*b, "cls", Value("scripts.SampleSceneBehavior"));
    b->initScript(true);
    EXPECT_TRUE(std::dynamic_pointer_cast<SampleSceneBehavior>(b->script)) << "the script is of the class written";
    core::Registry::set(*b, "attributes", Value());
    // With the attributes now null, this call has to return without throwing and leave the
    // existing script in place.
    core::Registry::call(*b, "initAttributes", {});
    EXPECT_TRUE(b->script) << "no attributes to write";
    b->script = nullptr;  // a behaviour and its script hold each other until the engine lets them go
}

TEST_F(BehaviorTest, DefinitionWithoutAttributesAttachesWithNone) {
    // Both kinds are tried because an event behaviour also gets empty lists for its list
    // attributes, a step the plain kind does not have. Defining ID 6 again replaces the definition
    // of the first round.
    for (bool isEvent : {false, true}) {
        auto def = define(6, "Bare", "scripts.SampleSceneBehavior", "scene", {{"1", "Speed", "number"}}, isEvent);
        core::Registry::set(*def, "attributes", Value());
        attachSceneBehavior(values(6, {{"1", Value("4")}}));
        auto scene = scriptOf<SampleSceneBehavior>(engine->behaviors, "Bare");
        ASSERT_TRUE(scene) << isEvent;
        // The data still offers the value 4 under key "1", but a key counts only if the definition
        // knows it. With no attributes defined, nothing is carried over.
        EXPECT_EQ(engine->behaviors->find("Bare")->attributes->size(), 0u);
    }
}

TEST_F(BehaviorTest, FailedInitIsLoggedOnceAndNotRetried) {
    core::LogCapture log;
    // This has to be set before the actor is created, since creation already runs the init. The
    // flag and the counter are static and outlive the test; SetUp resets both for the next one.
    SampleWalker::failInit = true;
    auto a = engine->createActorOfType(walkerType(values(kWalkerID, {})), 10, 10, actortest::kLayerID);
    auto w = scriptOf<SampleWalker>(a->behaviors, "Walker");
    EXPECT_TRUE(logged(log, "Error in when created for behavior: Walker"));
    EXPECT_TRUE(logged(log, "walker cannot start"));
    // The flag stays false after a failure, just as for an init that has not run yet. It therefore
    // cannot by itself tell enableBehavior to leave a failed script alone, which the count of
    // inits below checks.
    EXPECT_FALSE(w->scriptInit);
    EXPECT_TRUE(a->isBehaviorEnabled("Walker")) << "the behaviour stays attached and enabled";
    a->enableBehavior("Walker");
    a->enableBehavior("Walker");
    EXPECT_EQ(SampleWalker::inits, 1) << "enabling does not run a failed init again";
    EXPECT_EQ(a->whenUpdatedListeners->length(), 1) << "so its listeners are not registered twice";
}

TEST_F(BehaviorTest, DeferredInitRunsAtTheFirstEnablingOnly) {
    auto t = walkerType(values(kWalkerID, {}));
    // Creating the actor from an instance leaves its scripts to a separate initScripts call,
    // whereas createActorOfType runs them at once. The behaviour can thus be disabled in between,
    // before its init has had a chance to run.
    auto a = engine->createActor(std::make_shared<ActorInstance>(Utils::INTEGER_MAX, 0, 0, 1.0, 1.0, actortest::kLayerID,
                                                                 0, t->groupID, t->ID, nullptr, false));
    a->disableBehavior("Walker");
    a->initScripts();
    auto w = scriptOf<SampleWalker>(a->behaviors, "Walker");
    ASSERT_TRUE(w);
    EXPECT_EQ(SampleWalker::inits, 0) << "a disabled behaviour gets its script, not its init";
    a->enableBehavior("Walker");
    a->enableBehavior("Walker");
    EXPECT_EQ(SampleWalker::inits, 1);
    EXPECT_TRUE(w->scriptInit);
}

TEST_F(BehaviorTest, MessagesReachEnabledScriptsAndThrownTextsGoToForwardMessage) {
    core::LogCapture log;
    auto t = walkerType(values(kWalkerID, {{"1", Value("1")}}));
    auto a = engine->createActorOfType(t, 0, 0, actortest::kLayerID);
    // A second behaviour of the same display name: both hear a shout, only the later one a say.
    auto second = std::make_shared<Behavior>(Value(a), Value(engine), kWalkerID, "Walker", "scripts.SampleWalker", true,
                                             false, nullptr, "actor", false);
    // This one has no attribute values, so its speed starts at 0 while the first walker's starts
    // at 1. The difference lets the results below tell the two scripts apart.
    a->behaviors->add(second);
    second->initScript();
    auto first = scriptOf<SampleWalker>(a->behaviors, "Walker");  // the later one now
    EXPECT_EQ(first, second->script);
    auto older = std::dynamic_pointer_cast<SampleWalker>(a->behaviors->behaviors->get(0).as<Behavior>()->script);

    // The shout adds 2 to both speeds: the older goes from 1 to 3, the later from 0 to 2, and the
    // later one's 2 is returned. The say then adds 1 to the later alone, giving 3, while the older
    // stays at 3.
    EXPECT_EQ(a->shout("_customEvent_Faster", core::Array::make({Value(2)})).toFloat(), 2)
        << "the result is the last called member's";
    EXPECT_EQ(older->_Speed, 3);
    EXPECT_EQ(a->say("Walker", "_customEvent_Faster", core::Array::make({Value(1)})).toFloat(), 3);
    EXPECT_EQ(older->_Speed, 3);
    EXPECT_TRUE(a->shout("_customEvent_Nothing", nullptr).isNull());
    EXPECT_TRUE(a->say("Nobody", "_customEvent_Faster", nullptr).isNull());

    // A text thrown by a member is not logged: each script's forwardMessage hears the message
    // and delivery goes on with the next behaviour.
    log.clear();
    // Messages sent earlier may already have been recorded, so both lists are emptied to make the
    // exact comparisons below valid.
    older->forwarded.clear();
    first->forwarded.clear();
    EXPECT_TRUE(a->shout("_customEvent_Fail", nullptr).isNull());
    EXPECT_FALSE(logged(log, "no way"));
    EXPECT_FALSE(logged(log, "_customEvent_Fail"));
    EXPECT_EQ(older->forwarded, std::vector<std::string>{"_customEvent_Fail"});
    EXPECT_EQ(first->forwarded, std::vector<std::string>{"_customEvent_Fail"});
    EXPECT_TRUE(a->say("Walker", "_customEvent_Fail", nullptr).isNull());
    // One entry comes from the shout and one from the say, which reached this script because it is
    // the later of the two.
    EXPECT_EQ(first->forwarded.size(), 2u);

    // Attribute access: the name map for reads, exact member names for writes.
    EXPECT_EQ(a->getValue("Walker", "Speed").toFloat(), 3);
    a->setValue("Walker", "_Speed", Value(8));
    EXPECT_EQ(first->_Speed, 8);
    // Reading accepts "Speed" through the name map, but writing does not use that map, so the same
    // name is refused here although "_Speed" was just accepted.
    EXPECT_THROW(a->setValue("Walker", "Speed", Value(1)), core::ScriptError);
    log.clear();
    EXPECT_TRUE(a->getValue("Nobody", "Speed").isNull());
    EXPECT_TRUE(logged(log, "Warning: Behavior does not exist - Nobody"));

    a->disableBehavior("Walker");
    EXPECT_TRUE(a->say("Walker", "_customEvent_Faster", core::Array::make({Value(1)})).isNull());
}

TEST_F(BehaviorTest, ModeTwoActorsGetNoScripts) {
    auto t = type(2);
    t->behaviorValues = values(kWalkerID, {});
    auto a = engine->createActorOfType(t, 0, 0, actortest::kLayerID);
    // The behaviour itself must be attached; without this check, a missing script could simply
    // mean that nothing was set up.
    ASSERT_TRUE(a->behaviors->find("Walker"));
    EXPECT_FALSE(a->behaviors->find("Walker")->script);
}

TEST_F(BehaviorTest, ThrownTextInATaskIsLoggedAndTheStepGoesOn) {
    core::LogCapture log;
    int later = 0;
    // The failing task is queued first, with the same delay of 0 as the next one, so the counter
    // can reach 1 only if the step carries on after the throw.
    Script::runLater(0, Value(core::Closure::make([](std::span<const Value>) -> Value {
                         throw core::ScriptError("task failed");
                     })));
    // The closure captures the local counter by reference, so it must have run and left the task
    // list before this test returns. The single step and the empty list checked at the end ensure
    // that.
    Script::runLater(0, Value(core::Closure::make([&](std::span<const Value>) {
                         ++later;
                         return Value();
                     })));
    step(1);
    EXPECT_TRUE(logged(log, "task failed"));
    EXPECT_EQ(later, 1) << "the next task still ran";
    EXPECT_EQ(engine->tasks->length(), 0) << "the failed one-off task ended";
}

}  // namespace
}  // namespace behaviortest
