// The shape every game script class keeps: registered name and base, members in order, the name
// map, starting values, notices on the class's own writes, handlers silenced by a disabled
// behaviour; and every class of the game registered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/TimedTask.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/models/actor/Actor.h"
#include "game/GameScript.h"
#include "game/ScriptRegistration.h"
#include "game/sheets/EmptySheet.h"

namespace gametest {

/// A scene script written with the game's declarations.
class SampleScene : public scripts::SceneGameScript<SampleScene> {
    // Each attribute below gives a field name without its underscore, a display name, a kind and a
    // start value. Speed becomes the field _Speed, starting at 2.5; the list has no start value
    // and begins empty.
    VOSTRIK_GAME_SCRIPT(SampleScene)
    // clang-format off
    VOSTRIK_ATTRIBUTES((Speed, "Speed", Number, 2.5),
        (Done, "Done?", Boolean, true),
        (Items, "Items", List, ),
        (Name, "Name", Text, "x"))
    // clang-format on

    virtual double _customBlock_faster(double by) {
        // Goes through the setter because that is what notifies property listeners. Assigning
        // _Speed directly would change the value without a notice.
        set_Speed(_Speed + by);
        return _Speed;
    }
    // Makes the block callable by name. Such a call is refused while the script is not attached to
    // a behaviour.
    VOSTRIK_CUSTOM(_customBlock_faster)

    int steps = 0;
    double lastStep = 0;
    int taskRuns = 0;
    /// A task that stops repeating on its second run.
    core::Ref<plindex::TimedTask> tick() {
        // The body receives its own task, so it can end the repetition by clearing repeats. It
        // captures this, so the script must outlive the task.
        return every(100, [this](const core::Ref<plindex::TimedTask>& task) {
            if (++taskRuns == 2) task->repeats = false;
        });
    }
    void init() override {
        // The body runs only while the script has an enabled behaviour; the check is made around
        // it, not in it.
        onUpdate([this](double elapsed) {
            ++steps;
            lastStep = elapsed;
        });
    }
};

VOSTRIK_REGISTER(SampleScene, "gametest.SampleScene", scripts::baseClassName<SampleScene>()) {
    // Registers the attributes, then the custom members, then init and forwardMessage, the order
    // the member list below expects.
    scripts::describeGameScript(c);
}

// Lists the members in the order they were registered. An unknown class gives an empty list, so a
// comparison fails with a readable difference instead of a crash.
std::vector<std::string> memberNames(const char* cls) {
    std::vector<std::string> out;
    if (const core::ClassInfo* c = core::Registry::find(cls))
        for (const core::Member& m : c->members) out.push_back(m.name);
    return out;
}

// Gives each entry as "display name=field", in the map's own order, so both the content and the
// order can be compared. The object must be a Script, since the cast is not checked.
std::vector<std::string> nameMapOf(const core::Ref<core::Object>& script) {
    std::vector<std::string> out;
    static_cast<plindex::Script&>(*script).nameMap->map.forEach(
        [&](const std::string& k, const core::Value& v) { out.push_back(k + "=" + v.toText()); });
    return out;
}

// Scene scripts are constructed with two arguments, here 0 and null, so the script starts without
// a behaviour or a scene to work on.
core::Ref<core::Object> createScene(const char* cls) {
    const core::Value args[] = {core::Value(0), core::Value()};
    return core::Registry::create(cls, args);
}

// Actor scripts take one argument more than scene scripts; here the last two are null.
core::Ref<core::Object> createActorScript(const char* cls) {
    const core::Value args[] = {core::Value(0), core::Value(), core::Value()};
    return core::Registry::create(cls, args);
}

using Names = std::vector<std::string>;

TEST(GameScriptShape, OneDeclarationGivesFieldNameMapRegistrationAndTable) {
    // Only what the declarations name is registered: steps, lastStep, taskRuns and tick() do not
    // appear.
    EXPECT_EQ(memberNames("gametest.SampleScene"),
              (Names{"_Speed", "_Done", "_Items", "_Name", "_customBlock_faster", "init", "forwardMessage"}));
    EXPECT_EQ(core::Registry::find("gametest.SampleScene")->baseName, "com.plindex.behavior.SceneScript");

    // Two instances are needed to show further down that their lists are not shared.
    core::Ref<core::Object> a = createScene("gametest.SampleScene");
    core::Ref<core::Object> b = createScene("gametest.SampleScene");
    ASSERT_TRUE(a && b);
    // The keys keep the display name as written, question mark included, while the values are the
    // names of the fields.
    EXPECT_EQ(nameMapOf(a), (Names{"Speed=_Speed", "Done?=_Done", "Items=_Items", "Name=_Name"}));
    EXPECT_EQ(core::Registry::get(*a, "_Speed").toFloat(), 2.5);
    EXPECT_TRUE(core::Registry::get(*a, "_Done").toBool());
    EXPECT_EQ(core::Registry::get(*a, "_Name").toText(), "x");
    ASSERT_TRUE(core::Registry::get(*a, "_Items").array());
    EXPECT_EQ(core::Registry::get(*a, "_Items").array()->length(), 0);
    EXPECT_NE(core::Registry::get(*a, "_Items").object(), core::Registry::get(*b, "_Items").object())
        << "each script gets a list of its own";

    // The table belongs to the class and is read without an instance. It keeps every default as
    // text, so the number appears as "2.5" and the list, which has none, as an empty string.
    const auto table = SampleScene::attributes();
    ASSERT_EQ(table.size(), 4u);
    EXPECT_STREQ(table[0].defaultText, "2.5");
    EXPECT_STREQ(table[1].defaultText, "true");
    EXPECT_STREQ(table[2].defaultText, "");
    EXPECT_STREQ(table[3].defaultText, "x");
    EXPECT_EQ(table[1].kind, scripts::AttributeKind::Boolean);
    // Compares addresses, not contents: the lookup through the class information must give the
    // same table, not a second one.
    EXPECT_EQ(scripts::declaredAttributes(core::Registry::find("gametest.SampleScene")).data(), table.data());
}

TEST(GameScriptShape, OwnWritesNotifyWatchersAndWritesByNameDoNot) {
    core::Ref<core::Object> s = createScene("gametest.SampleScene");
    auto& script = static_cast<SampleScene&>(*s);
    std::vector<double> seen;
    // The listener gets the new value as its first argument. It captures the local list by
    // reference, so it must not be called after this test.
    script.addPropertyChangeListener("_Speed", core::Value(),
                                     core::Value(core::Closure::make([&](std::span<const core::Value> args) {
                                         seen.push_back(args[0].toFloat());
                                         return core::Value();
                                     })));
    core::Registry::set(script, "_Speed", core::Value("7"));  // converted to the field's type, no notice
    EXPECT_EQ(script._Speed, 7);
    const core::Value by[] = {core::Value(1.5)};
    // A block by name runs on a script attached to its behaviour only.
    try {
        // The refusal must come before the body runs. Otherwise _Speed would already be 8.5 here,
        // and the accepted call below would return 10.
        core::Registry::call(script, "_customBlock_faster", by);
        ADD_FAILURE() << "a script made by name ran its block";
    } catch (const core::ScriptError& e) {
        EXPECT_STREQ(e.what(), "SampleScene._customBlock_faster: the script is not attached to a behaviour");
    }
    // Attaches the script by hand: it gets an enabled behaviour, and the next statement makes that
    // behaviour point back at it.
    script.wrapper = std::make_shared<plindex::Behavior>(core::Value(), core::Value(), 1, "Sample",
                                                         "gametest.SampleScene", true, true, nullptr, "scene", false);
    script.wrapper->script = std::static_pointer_cast<plindex::Script>(s);
    // 7 from the write by name plus 1.5 gives 8.5.
    EXPECT_EQ(core::Registry::call(script, "_customBlock_faster", by).toFloat(), 8.5);
    // Exactly one notice: neither the write by name nor the refused call left one.
    EXPECT_EQ(seen, std::vector<double>{8.5});
    // Script and behaviour hold each other through counted references, so without this neither
    // would be freed.
    script.wrapper->script = nullptr;
}

// Written by name, an actor field takes an actor, and any other value (null, a number, an object
// of another class) stores as none, which the scripts check for; a list keeps one, as the scripts
// read through it.
TEST(GameScriptShape, AnActorFieldByNameTakesAnActorAndOtherwiseNone) {
    core::Ref<core::Object> s = createScene("scripts.SceneEvents_55");
    ASSERT_TRUE(s);
    const auto player = std::make_shared<plindex::Actor>();
    // Three kinds of wrong value: null, a number, and an object that is not an actor.
    for (const core::Value& other : {core::Value(), core::Value(3), core::Value(core::StrMap::make())}) {
        SCOPED_TRACE(other.toText());
        // The actor is stored again in every round, so the null found afterwards must come from
        // the write under test and not from the round before.
        core::Registry::set(*s, "_Player", core::Value(player));
        EXPECT_EQ(core::Registry::get(*s, "_Player").object(), player);
        core::Registry::set(*s, "_Player", other);
        EXPECT_TRUE(core::Registry::get(*s, "_Player").isNull());
    }
    core::Ref<core::Object> sample = createScene("gametest.SampleScene");
    const core::Value items = core::Registry::get(*sample, "_Items");
    // A list field refuses the number with an error, and the check after it makes sure the old
    // list is still in place.
    EXPECT_THROW(core::Registry::set(*sample, "_Items", core::Value(3)), core::ScriptError);
    EXPECT_EQ(core::Registry::get(*sample, "_Items"), items);
}

TEST(GameScriptShape, HandlersDoNothingWhileTheBehaviorIsDisabled) {
    auto engine = std::make_shared<plindex::Engine>();
    // The handler is filed in this list by init, so the list and the shared engine must both be in
    // place before init runs.
    engine->whenUpdatedListeners = core::Array::make();
    plindex::Script::engine = engine;
    core::Ref<core::Object> s = createScene("gametest.SampleScene");
    auto& script = static_cast<SampleScene&>(*s);
    script.init();
    ASSERT_EQ(engine->whenUpdatedListeners->length(), 1);
    // Taken out of the list and called by hand, so no engine update is needed and each call's
    // effect can be counted.
    core::Closure* handler = engine->whenUpdatedListeners->get(0).closure();
    ASSERT_TRUE(handler);

    handler->call({core::Value(10.0), core::Value()});
    EXPECT_EQ(script.steps, 0) << "no behaviour: nothing to be enabled";
    // The first false, the sixth argument, creates the behaviour disabled.
    script.wrapper =
        std::make_shared<plindex::Behavior>(core::Value(), core::Value(), 1, "Sample", "gametest.SampleScene",
                                            false, true, nullptr, "scene", false);
    handler->call({core::Value(10.0), core::Value()});
    EXPECT_EQ(script.steps, 0) << "disabled";
    // The same closure now runs its body: the flag is looked up at each call and not fixed when
    // the handler is registered.
    script.wrapper->enabled = true;
    handler->call({core::Value(10.0), core::Value()});
    EXPECT_EQ(script.steps, 1);
    EXPECT_EQ(script.lastStep, 10);
    script.wrapper->enabled = false;
    handler->call({core::Value(10.0), core::Value()});
    // The count stays at 1, so disabling the behaviour again silences a handler that has already
    // run.
    EXPECT_EQ(script.steps, 1);

    engine->whenUpdatedListeners = nullptr;  // the handler holds the script
    // The engine pointer is static and would otherwise still point at this engine in later tests.
    plindex::Script::engine = nullptr;
}

TEST(GameScriptShape, TasksRunWhateverTheBehaviorSays) {
    core::Ref<core::Object> s = createScene("gametest.SampleScene");
    auto& script = static_cast<SampleScene&>(*s);
    // Created disabled, the state in which an update handler would stay silent.
    script.wrapper =
        std::make_shared<plindex::Behavior>(core::Value(), core::Value(), 1, "Sample", "gametest.SampleScene",
                                            false, true, nullptr, "scene", false);
    core::Ref<plindex::TimedTask> task = script.tick();  // no engine runs: the task is made, not filed
    ASSERT_TRUE(task && task->toExecute.closure());
    EXPECT_EQ(task->interval, 100);
    EXPECT_TRUE(task->repeats);
    EXPECT_FALSE(task->actor) << "a scene script's task is bound to no actor";
    // Runs the task by hand and passes it to its own closure, which is how the body gets hold of
    // it.
    task->toExecute.closure()->call({core::Value(task)});
    // The second run brings the counter to 2, where the body clears repeats.
    task->toExecute.closure()->call({core::Value(task)});
    EXPECT_EQ(script.taskRuns, 2) << "disabled, and the task runs all the same";
    EXPECT_FALSE(task->repeats) << "its body ended it";
}

TEST(GameScriptShape, AControlCountsWithItsSecondBinding) {
    // The increment gives the three controls the separate keys 101, 102 and 103, so pressing one
    // cannot set off another.
    int key = 100;
    for (const char* c : {"G Left", "G Left 2", "Up"})
        plindex::Input::define(c, core::Value(core::Array::make({core::Value(++key)})));
    EXPECT_FALSE(scripts::isControlDown("G Left"));
    // Only the second binding is pressed, and the questions use the first name. The check must
    // therefore also look under that name with " 2" added.
    plindex::Input::simulateKeyPress("G Left 2");
    EXPECT_TRUE(scripts::isControlDown("G Left"));
    EXPECT_TRUE(scripts::isControlPressed("G Left"));
    // This control has no second binding; the lookup must cope with that and report it as not
    // down.
    EXPECT_FALSE(scripts::isControlDown("Up"));
    plindex::Input::simulateKeyRelease("G Left 2");
    EXPECT_FALSE(scripts::isControlDown("G Left"));
}

TEST(GameScriptShape, ActorBehaviorsMapTheActorAtItsPlace) {
    const char* cls = "scripts.Design_36_36_AfterImage";
    EXPECT_EQ(core::Registry::find(cls)->baseName, "com.plindex.behavior.ActorScript");
    // Eleven fields come first, then the two custom events, then the two members that every script
    // ends with.
    EXPECT_EQ(memberNames(cls),
              (Names{"_ImageInstance", "_PriorityInstance", "_Activate", "_TimebetweenImages", "_HandleImage",
                     "_SpritePriority", "_BlendMode", "_ImageProperties", "_AfterImagesInstances",
                     "_ImageFadeTime", "_InitialOpacity", "_customEvent_StartAfterImage",
                     "_customEvent_StopAfterImage", "init", "forwardMessage"}));
    core::Ref<core::Object> s = createActorScript(cls);
    ASSERT_TRUE(s);
    const Names map = nameMapOf(s);
    // Eleven fields plus the entry for the actor itself, which has no registered field in the list
    // above.
    ASSERT_EQ(map.size(), 12u);
    EXPECT_EQ(map[0], "Actor=actor");
    // The actor entry comes first and moves the others by one: the sixth field sits at index 6.
    EXPECT_EQ(map[6], "Sprite Priority?=_SpritePriority");
    EXPECT_TRUE(core::Registry::get(*s, "_Activate").toBool());
    EXPECT_EQ(core::Registry::get(*s, "_ImageFadeTime").toFloat(), 0.3);
    EXPECT_EQ(core::Registry::get(*s, "_InitialOpacity").toFloat(), 100);

    // Actor event sheets have no "Actor" entry.
    core::Ref<core::Object> sheet = createActorScript("scripts.ActorEvents_50");
    EXPECT_EQ(nameMapOf(sheet), (Names{"Health=_Health", "Recently Hit=_RecentlyHit", "Blink=_Blink"}));
}

TEST(GameScriptShape, CustomMembersFollowTheFieldsInDeclarationOrder) {
    // Fields, events and blocks each keep the order of their declaration, so moving a declaration
    // in the class changes this list.
    EXPECT_EQ(memberNames("scripts.Design_66_66_Enemies"),
              (Names{"_Health", "_RecentlyHit", "_HitDelay", "_customEvent_death",
                     "_customEvent_achievementCheck", "_customBlock_getHealth", "init", "forwardMessage"}));
    EXPECT_EQ(memberNames("scripts.Design_86_86_SimonBehavior"),
              (Names{"_Started", "_ButtonList", "_SequenceList", "_Round", "_ActiveButton", "_ButtonCount",
                     "_TempText", "_customEvent_start", "_customEvent_startRound", "_customEvent_nextButton",
                     "_customBlock_addSequence", "_customBlock_getActiveButton", "init", "forwardMessage"}));
    // This sheet and the next have the same members but declare their fields in a different order.
    // Each list must follow its own class, so the two cannot share one expectation.
    EXPECT_EQ(memberNames("scripts.SceneEvents_38"),
              (Names{"_FightOver", "_Player", "_Boss", "_customEvent_fightOver", "init", "forwardMessage"}));
    EXPECT_EQ(memberNames("scripts.SceneEvents_29"),
              (Names{"_Boss", "_Player", "_FightOver", "_customEvent_fightOver", "init", "forwardMessage"}));
    // The sound script has no fields, so its blocks come first and only the two common members
    // follow.
    Names sound;
    for (const char* b :
         {"playJumpSound", "playHitSound", "playPowerupSound", "playDashSound", "playBossShotSound",
          "playDeathSound", "playBulletSound", "playDoorSound", "playEnemyDeath", "playSimonError"})
        sound.push_back(std::string("_customBlock_") + b);
    sound.insert(sound.end(), {"init", "forwardMessage"});
    EXPECT_EQ(memberNames("scripts.Design_64_64_SoundManager"), sound);
}

TEST(GameScriptShape, TheGameWideValuesAreStaticsOfAClassWithoutInstanceState) {
    const core::ClassInfo* c = core::Registry::find("scripts.Design_19_19_GlobalCustomBlocks");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->baseName, "com.plindex.behavior.SceneScript");
    // The game-wide values must not appear among the instance members; an instance offers just the
    // two common ones.
    EXPECT_EQ(memberNames("scripts.Design_19_19_GlobalCustomBlocks"), (Names{"init", "forwardMessage"}));
    // The statics list the five values first and then the blocks. Only scMode has a reading block
    // without a setting one.
    Names statics;
    for (const core::Member& m : c->statics) statics.push_back(m.name);
    EXPECT_EQ(
        statics,
        (Names{"currHealth", "scMode", "startMusic", "gameTime", "deaths", "_customBlock_getCurrHealth",
               "_customBlock_setCurrHealth", "_customBlock_getScMode", "_customBlock_getStartMusic",
               "_customBlock_setStartMusic", "_customBlock_keyNameOfControl", "_customBlock_getGameTime",
               "_customBlock_setGameTime", "_customBlock_getDeaths", "_customBlock_setDeaths"}));
}

TEST(GameScriptShape, EverySheetWithoutLogicIsAnEmptyShape) {
    // A sheet in this list may have no attributes or custom members. Once it gains one, its number
    // has to leave the list or this test fails.
    for (int id : scripts::kEmptySceneSheets) {
        const std::string name = "scripts.SceneEvents_" + std::to_string(id);
        EXPECT_EQ(memberNames(name.c_str()), (Names{"init", "forwardMessage"})) << name;
        core::Ref<core::Object> s = createScene(name.c_str());
        ASSERT_TRUE(s) << name;
        // An empty map confirms that no attribute was declared, not even one the member list would
        // miss.
        EXPECT_TRUE(static_cast<plindex::Script&>(*s).nameMap->map.empty()) << name;
    }
    // Actor sheets are checked through their class information alone; no instance is made here.
    for (int id : scripts::kEmptyActorSheets) {
        const std::string name = "scripts.ActorEvents_" + std::to_string(id);
        EXPECT_EQ(memberNames(name.c_str()), (Names{"init", "forwardMessage"})) << name;
        EXPECT_EQ(core::Registry::find(name)->baseName, "com.plindex.behavior.ActorScript") << name;
    }
}

TEST(GameScriptShape, EveryScriptClassOfTheGameIsRegistered) {
    // Every scene of the scene list has its sheet.
    Names expected;
    // Scene numbers are not continuous: 0 and 7 stand alone, then 21 to 69 follow without a gap.
    for (int id : {0,  7,  21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                   36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52,
                   53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69})
        expected.push_back("scripts.SceneEvents_" + std::to_string(id));
    // The order of the numbers has no effect, since each name is looked up on its own.
    for (int id :
         {1,   6,   8,   10,  12,  23,  32,  36,  40, 46,  48,  54,  58,  60, 94,  113, 124, 126, 128, 130,
          132, 136, 147, 149, 153, 155, 157, 159, 92, 52,  19,  14,  21,  34, 38,  42,  44,  62,  68,  166,
          28,  50,  164, 151, 65,  138, 110, 96,  98, 115, 117, 134, 143, 88, 100, 145, 119, 121})
        expected.push_back("scripts.ActorEvents_" + std::to_string(id));
    for (const char* b :
         {"Design_3_3_PlayerBehavior", "Design_19_19_GlobalCustomBlocks", "Design_64_64_SoundManager",
          "Design_36_36_AfterImage", "Design_60_60_StrongOut", "Design_23_23_Powerups",
          "Design_6_6_GameFunctions", "Design_11_11_OnScreenButton", "Design_66_66_Enemies",
          "Design_86_86_SimonBehavior", "Design_30_30_TwoWayPatrol", "Design_40_40_RotationalMovement",
          "Design_129_129_Crushers", "Design_107_107_ArrowBlocks"})
        expected.push_back(std::string("scripts.") + b);
    for (const std::string& name : expected) {
        const core::ClassInfo* c = core::Registry::find(name);
        // Stops the test at the first missing class, because the checks after it read through the
        // pointer.
        ASSERT_TRUE(c) << name;
        // Deriving from Script is not enough: without a factory the class could not be created by
        // name.
        EXPECT_TRUE(c->isA(&plindex::Script::staticClass()) && c->factory) << name;
        EXPECT_TRUE(c->findMember("init") && c->findMember("forwardMessage")) << name;
    }
    // Not one of the script classes above, so only its presence in the registry is checked.
    EXPECT_TRUE(core::Registry::find("TimeConversions"));
}

}  // namespace gametest
