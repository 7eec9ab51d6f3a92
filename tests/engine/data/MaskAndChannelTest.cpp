// Hit boxes and the mask dispatch; sound channels playing the compiled content's sound on the
// silent audio device.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include "core/ScriptError.h"
#include "engine/core/Engine.h"
#include "engine/models/Sound.h"
#include "engine/models/GameModel.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/collision/Hitbox.h"
#include "engine/models/collision/Masklist.h"
#include "tests/support/ByName.h"
#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/SoundTransform.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

using namespace plindex;

namespace {

/// A mask holds its actor weakly, so the tests keep every actor they make.
std::vector<core::Ref<Actor>>& keptActors() {
    // Built at the first call and not cleared by the tests, so the actors live until the process
    // ends. Without this store, the actor in a call such as a->assignTo(actorAt(...)) would be
    // destroyed at the end of that statement and the mask would have no parent to test with.
    static std::vector<core::Ref<Actor>> actors;
    return actors;
}

// A plain mask takes its box from these four fields: the corner from colX and colY, the size from
// cacheWidth and cacheHeight. A hit box uses the corner too, but adds its own offset and has its
// own size.
core::Ref<Actor> actorAt(double x, double y, double w, double h) {
    auto a = std::make_shared<Actor>();
    keptActors().push_back(a);
    a->colX = x;
    a->colY = y;
    a->cacheWidth = w;
    a->cacheHeight = h;
    return a;
}

}  // namespace

TEST(MaskTest, NewHitboxDefaults) {
    Hitbox h;
    // Comparing tuples checks all six fields in one assertion. The box starts as one pixel at the
    // actor's corner, solid, in group 0.
    EXPECT_EQ(std::make_tuple(h._width, h._height, h._x, h._y, h.solid, h.groupID),
              std::make_tuple(1, 1, 0, 0, true, 0));
    // The bounds rectangle exists from construction, so it can be read before any test has run.
    EXPECT_EQ(std::make_tuple(h.lastBounds->x, h.lastBounds->y, h.lastBounds->width, h.lastBounds->height),
              std::make_tuple(0.0, 0.0, 1.0, 1.0));
    EXPECT_EQ(h.lastColID, -1);
    EXPECT_EQ(h._class, "com.plindex.models.collision.Hitbox");
}

TEST(MaskTest, BoxesThatOnlyTouchDoNotHit) {
    auto a = std::make_shared<Mask>(), b = std::make_shared<Mask>();
    // The boxes span 0..10 and 10..20 in x and share just the edge at 10, so the overlap has no
    // width and there is no hit.
    a->assignTo(actorAt(0, 0, 10, 10));
    b->assignTo(actorAt(10, 0, 10, 10));
    EXPECT_FALSE(a->collide(*b));
    // Assigning again replaces the earlier actor. The second box now starts at (9, 9), which
    // leaves an overlap of one pixel on both axes, the smallest whole-pixel hit.
    b->assignTo(actorAt(9, 9, 10, 10));
    EXPECT_TRUE(a->collide(*b));
    EXPECT_EQ(a->lastCheckedMask.lock(), a);
    EXPECT_EQ(a->lastBounds->width, 10);
    // A mask without an actor has no position, so testing it is a script error and not a quiet
    // miss. If collide returns, the ADD_FAILURE line after it reports that.
    auto lone = std::make_shared<Mask>();
    try {
        lone->collide(*a);
        ADD_FAILURE() << "no throw";
    } catch (const core::ScriptError& e) {
        EXPECT_STREQ(e.what(), "Mask must be attached to a parent Entity");
    }
}

TEST(MaskTest, DispatchRecordsOnTheMaskThatRuns) {
    auto plain = std::make_shared<Mask>();
    plain->assignTo(actorAt(0, 0, 10, 10));
    // The arguments are width, height, x and y: a 4 by 4 box set 2 pixels in from its actor's
    // corner.
    auto box = std::make_shared<Hitbox>(4, 4, 2, 2);
    box->assignTo(actorAt(5, 5, 20, 20));  // hit box at (7, 7)
    EXPECT_TRUE(plain->collide(*box));     // runs the hit box's test against the plain mask
    EXPECT_EQ(box->lastCheckedMask.lock(), box);
    // The tested mask was called first but did not run the test, so its own record stays empty.
    // Code that wants the record has to read it from the mask that ran.
    EXPECT_FALSE(plain->lastCheckedMask.lock());
    EXPECT_EQ(std::make_tuple(box->lastBounds->x, box->lastBounds->y, box->lastBounds->width),
              std::make_tuple(7.0, 7.0, 4.0)) << "its own hit box";

    // Between two hit boxes the test stays with the caller. The first covers 7..11 and this one
    // 10..12 on both axes, so they overlap by one pixel and the record is written on the first.
    auto other = std::make_shared<Hitbox>(2, 2, 0, 0);
    other->assignTo(actorAt(10, 10, 2, 2));
    EXPECT_TRUE(box->collide(*other));
    EXPECT_EQ(std::make_tuple(box->lastBounds->x, box->lastBounds->y, box->lastBounds->width),
              std::make_tuple(7.0, 7.0, 4.0));
    EXPECT_FALSE(other->lastCheckedMask.lock());
}

TEST(MaskTest, CloneAndSetters) {
    // The last two arguments are the solid flag and the group. Both differ from the defaults of
    // true and 0, so a clone that dropped them would show.
    auto h = std::make_shared<Hitbox>(3, 4, 5, 6, false, 9);
    auto c = h->clone();
    EXPECT_EQ(std::make_tuple(c->_width, c->_height, c->_x, c->_y, c->solid, c->groupID),
              std::make_tuple(3, 4, 5, 6, false, 9));
    EXPECT_FALSE(c->parent.lock());
    // The x offset is already 5 here, so this writes the value held and the next call writes a new
    // one. Both return the value they were given.
    EXPECT_EQ(h->set_x(5), 5);
    EXPECT_EQ(h->set_x(8), 8);
    EXPECT_EQ(h->get_x(), 8);
    h->assignTo(nullptr);
    EXPECT_FALSE(h->parent.lock());
    // Both are out parameters that projectMask has to fill. On the axis (1, 0) the 10 by 4 actor
    // at the origin covers 0 to 10, so its height plays no part.
    double lo, hi;
    auto m = std::make_shared<Mask>();
    m->assignTo(actorAt(0, 0, 10, 4));
    m->projectMask(platform::Point(1, 0), lo, hi);
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(0.0, 10.0));
}

// Mask lists misused by name: a list inside itself (at any depth), a loop of the lists a mask
// sits in and counts beyond the members held are script errors; the list stays usable after each
// refusal.
TEST(MaskTest, MaskListsRefuseLoopsAndCountsBeyondTheirMembers) {
    using byname::call;
    using byname::make;
    using byname::set;
    const char* list = "com.plindex.models.collision.Masklist";
    const char* box = "com.plindex.models.collision.Hitbox";
    // One misuse and the exact text it must raise. A throw ends the lambda at once, so the steps
    // that only prepare the loop have to succeed and the last one has to be refused.
    struct Row {
        const char* name;
        std::function<void(const core::Value& a, const core::Value& b)> misuse;
        std::string error;
    };
    // The two texts tell apart the two ways to close a loop: through the members of a list, or
    // through the link from a mask to the list it sits in.
    const std::string inItself = "Masklist: a mask list cannot hold itself or a list that holds it";
    const std::string listLoop = "Mask.list: a mask cannot sit in itself or in a list it holds";
    const Row rows[] = {
        {"add itself", [](auto& a, auto&) { call(a, "add", {a}); }, inItself},
        {"add a list that holds it", [](auto& a, auto& b) { call(b, "add", {a}); call(a, "add", {b}); }, inItself},
        {"made holding a list that holds it",
         [&](auto& a, auto&) {
             // Builds a loop three lists long: the first list would hold a new list, which holds
             // the inner one, which holds the first again. A check of direct members alone would
             // miss it.
             auto inner = make(list);
             call(inner, "add", {a});
             auto arr = core::Array::make();
             arr->push(inner);
             call(a, "add", {make(list, {core::Value(arr)})});
         },
         inItself},
        {"members written with itself",
         [](auto& a, auto&) {
             // Replaces the whole member array in one write and does not go through add, so the
             // write itself has to look for loops.
             auto arr = core::Array::make();
             arr->push(a);
             set(a, "_masks", core::Value(arr));
         },
         inItself},
        {"list written as itself", [](auto& a, auto&) { set(a, "list", a); }, listLoop},
        {"list written as a list it sits in",
         [](auto& a, auto& b) {
             call(b, "add", {a});
             set(b, "list", a);
         },
         listLoop},
        {"add a list it sits in by its link",
         [](auto& a, auto& b) {
             set(b, "list", a);
             // The link is made first, so here it is the add that closes the loop. The refusal
             // still carries the text of the link.
             call(b, "add", {a});
         },
         listLoop},
        {"scratch written with itself",
         [](auto& a, auto&) {
             // The scratch array is checked like the members because removing a member swaps the
             // two arrays, and a loop stored here would then become part of the list.
             auto arr = core::Array::make();
             arr->push(a);
             set(a, "_temp", core::Value(arr));
         },
         inItself},
        {"count beyond members", [](auto& a, auto&) { set(a, "_count", 5); },
         "Masklist._count: 5 is outside 0..1, the members the list holds"},
        {"negative count", [](auto& a, auto&) { set(a, "_count", -1); },
         "Masklist._count: -1 is outside 0..1, the members the list holds"},
    };
    // Each row gets two new lists, so what one misuse did before its refusal cannot reach the next
    // row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const core::Value a = make(list), b = make(list);
        // This one member is what makes the range in the count errors 0..1.
        const core::Value member = make(box, {4, 4, 0, 0});
        call(a, "add", {member});
        try {
            row.misuse(a, b);
            ADD_FAILURE() << "no refusal";
        } catch (const core::ScriptError& e) {
            EXPECT_EQ(e.what(), row.error);
        }
        // The refusal must leave the first list as it was: it still updates, counts one member and
        // returns that same member at index 0.
        call(a, "update");
        EXPECT_EQ(byname::get(a, "count").toInt(), 1);
        EXPECT_EQ(call(a, "getMask", {0}), member);
    }
}

// A list's two arrays are its own by name: a member put in place and counted is tested, what is
// no member there (a null, a number, an index past a shortened array) is passed over, and a list
// placed inside itself through its array is a script error when it tests.
TEST(MaskTest, MaskListMembersAreTheArraysScriptsChange) {
    const core::Ref<Actor> owner = actorAt(0, 0, 40, 40);
    auto list = Masklist::make({}, owner);
    const core::Value byName(list);
    const core::Value members = byname::get(byName, "_masks");
    ASSERT_TRUE(members.array());
    EXPECT_EQ(byname::get(byName, "_masks"), members);
    auto target = std::make_shared<Mask>();
    target->groupID = GameModel::REGION_ID;  // tested whatever the collision table says
    target->assignTo(actorAt(30, 30, 5, 5));
    // With its offset of 28 on an owner at the origin, the box covers 28..38 and reaches the
    // target, which covers 30..35.
    auto reaching = std::make_shared<Hitbox>(10, 10, 28, 28);
    reaching->assignTo(owner);

    // This is the list's own array, not a copy, so what is pushed here becomes visible to the
    // list.
    auto& items = *std::static_pointer_cast<core::Array>(members.object());
    items.push(core::Value());
    items.push(core::Value(3));
    items.push(core::Value(reaching));
    // Pushing does not change the count, so it is written afterwards. The order matters, as a
    // count above the array's length is refused.
    byname::set(byName, "_count", 3);
    EXPECT_TRUE(list->collide(*target));
    // The list records the member that hit, not itself, and the null and the number before that
    // member did not stop the search.
    EXPECT_EQ(list->lastCheckedMask.lock(), reaching);
    EXPECT_EQ(byname::call(byName, "getMask", {2}), core::Value(reaching));

    // Shortens the storage behind the list's back: the count is still 3 while only the null at
    // index 0 is left.
    items.items.resize(1);
    EXPECT_FALSE(list->collide(*target)) << "the array shortened under the count";
    // Index 1 is within the count but past the end of the array. The removal still takes the count
    // from 3 to 2.
    byname::call(byName, "removeAt", {1});
    EXPECT_EQ(list->get_count(), 2);
    EXPECT_EQ(byname::get(byName, "_temp"), members) << "removing swaps the two arrays";

    list->removeAll();
    auto inner = Masklist::make({}, owner);
    list->add(inner);
    const core::Value innerMembers = byname::get(core::Value(inner), "_masks");
    // Pushing straight into the array passes by the check that add makes, so this loop is first
    // noticed when the list tests.
    std::static_pointer_cast<core::Array>(innerMembers.object())->push(byName);
    byname::set(core::Value(inner), "_count", 1);
    // The second attempt must fail in the same way, which shows that the first throw left no state
    // behind that changes the next test.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            list->collide(*target);
            ADD_FAILURE() << "no refusal";
        } catch (const core::ScriptError& e) {
            EXPECT_STREQ(e.what(), "Masklist: a mask list cannot hold itself or a list that holds it");
        }
    }
}

// Lists nested more than 100 deep (the depth a list placed inside itself reaches first) are a
// script error when they test, against a mask or against another list; 100 deep still test.
TEST(MaskTest, MaskListsNestedOver100DeepAreAScriptError) {
    const core::Ref<Actor> owner = actorAt(0, 0, 40, 40);
    // A list holds a hit box; each further list holds the one before through its member array.
    const auto nested = [&](int depth) {
        auto member = std::make_shared<Hitbox>(10, 10, 0, 0);
        member->groupID = GameModel::REGION_ID;
        core::Ref<Masklist> list = Masklist::make({member}, owner);
        // Depth 1 is the list with the hit box alone, so the loop adds depth - 1 lists around it:
        // 99 for a depth of 100.
        for (int i = 1; i < depth; ++i) {
            auto outer = Masklist::make({}, owner);
            const core::Value members = byname::get(core::Value(outer), "_masks");
            std::static_pointer_cast<core::Array>(members.object())->push(core::Value(list));
            byname::set(core::Value(outer), "_count", 1);
            list = outer;
        }
        return list;
    };
    auto target = std::make_shared<Mask>();
    target->groupID = GameModel::REGION_ID;  // tested whatever the collision table says
    target->assignTo(actorAt(5, 5, 5, 5));
    auto box = std::make_shared<Hitbox>(5, 5, 0, 0);
    box->groupID = GameModel::REGION_ID;
    // A list of depth 1 whose box covers 5..10, inside the 0..10 of the nested hit box, so that
    // only the depth decides the outcome.
    const core::Ref<Masklist> flat = Masklist::make({box}, actorAt(5, 5, 5, 5));
    EXPECT_TRUE(nested(100)->collide(*target));
    EXPECT_TRUE(nested(100)->collideMasklist(*flat));
    // Each call builds new lists, so a depth count left raised by a throw would have to live
    // outside them, and the 100 deep test that follows would then fail.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_THROW(nested(101)->collide(*target), core::ScriptError);
        EXPECT_THROW(nested(101)->collideMasklist(*flat), core::ScriptError);
        EXPECT_TRUE(nested(100)->collide(*target)) << "the depth counted goes back down";
    }
}

// A list's box is the union of its members' boxes, kept to the int range when a member's size
// is written to the largest int.
TEST(MaskTest, MaskListUnionOfHugeMembersStaysInRange) {
    auto list = Masklist::make({std::make_shared<Hitbox>(10, 10, 5, 5), std::make_shared<Hitbox>(4, 4, -3, 0)}, nullptr);
    // The boxes span 5..15 on both axes, and -3..1 by 0..4. The union runs from -3 to 15 in x and
    // from 0 to 15 in y, which gives 18 by 15.
    EXPECT_EQ(std::make_tuple(list->_x, list->_y, list->_width, list->_height), std::make_tuple(-3, 0, 18, 15));
    // The right edge, INT_MAX + INT_MAX, does not fit an int, nor does the height from INT_MIN
    // down to 15. Both sizes stop at INT_MAX while the corner stays exact.
    auto huge = std::make_shared<Hitbox>(INT_MAX, INT_MAX, INT_MAX, INT_MIN);
    list->add(huge);
    EXPECT_EQ(std::make_tuple(list->_x, list->_y, list->_width, list->_height),
              std::make_tuple(-3, INT_MIN, INT_MAX, INT_MAX));
}

// Swaps the audio device, the engine and the master volume, which are shared by the whole process,
// and puts them back afterwards so that other tests are not affected.
class SoundChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path is relative, so the tests need a working directory that holds the compiled
        // assets. A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(std::filesystem::exists("assets/sfx/sound-12.ogg")) << "content not compiled (target vostrik_content)";
        device = std::make_shared<platform::NullAudioDevice>();
        previous = platform::AudioDevice::install(device);
        savedEngine = Engine::engine;
        Engine::engine = nullptr;
        SoundChannel::masterVolume = 1;
        sound = std::make_shared<Sound>(12, "Jump", false, false, 0, 1, "WAVE");
    }
    void TearDown() override {
        // No device means SetUp stopped at its first check and saved nothing, so there is nothing
        // to put back.
        if (!device) return;
        SoundChannel::masterVolume = 1;
        Engine::engine = savedEngine;
        platform::AudioDevice::install(previous);
    }
    std::shared_ptr<platform::NullAudioDevice> device;
    std::shared_ptr<platform::AudioDevice> previous;
    core::Ref<Engine> savedEngine;
    core::Ref<Sound> sound;
};

TEST_F(SoundChannelTest, VolumeIsChannelTimesMaster) {
    ASSERT_TRUE(sound->src);
    auto ch = std::make_shared<SoundChannel>(core::Value(), 3);
    // The channel volume of 0.8 times the master volume of 0.5 gives the 0.4 expected on both the
    // sound and the transform.
    SoundChannel::masterVolume = 0.5;
    ch->setVolume(0.8);
    ASSERT_TRUE(ch->playSound(sound));
    EXPECT_DOUBLE_EQ(sound->volume, 0.4);
    EXPECT_DOUBLE_EQ(ch->transform->volume, 0.4);
    EXPECT_EQ(ch->currentSource, sound->src);
    device->advance(1000);  // the sound ends: without an engine the channel frees itself
    EXPECT_FALSE(ch->currentSound);
}

TEST_F(SoundChannelTest, PausedLoopResumesOnceThenLoopsAgain) {
    auto ch = std::make_shared<SoundChannel>(core::Value(), 0);
    ASSERT_TRUE(ch->loopSound(sound));
    device->advance(50);
    ch->setPause(true);
    // The pause keeps the place reached after 50, from which the sound goes on later.
    EXPECT_GT(ch->position, 0);
    EXPECT_TRUE(ch->currentSound);  // still busy
    // Recording starts after the first loop and the pause, so entry 0 is the play made by
    // resuming. It has 0 loops because it plays just the rest of the sound.
    device->setRecording(true);
    ch->setPause(false);
    ASSERT_FALSE(device->record().empty());
    EXPECT_EQ(device->record()[0].event, "play");
    EXPECT_EQ(device->record()[0].loops, 0);
    device->clearRecord();
    device->advance(1000);
    // When the rest has ended, the channel has to start the sound again with the full loop count.
    // The whole record is searched, since other events may stand before that play.
    bool relooped = false;
    for (auto& r : device->record())
        if (r.event == "play" && r.loops == Sound::LOOP_COUNT) relooped = true;
    EXPECT_TRUE(relooped);
    EXPECT_TRUE(ch->looping);
}

TEST_F(SoundChannelTest, StopInstancesOnlyWhereTheSoundPlays) {
    auto engine = std::make_shared<Engine>();
    engine->channels = core::Array::make();
    for (int i = 0; i < 32; ++i)
        engine->channels->push(core::Value(std::make_shared<SoundChannel>(core::Value(), i)));
    // stopInstances is given no channel, so it has to find them through the engine installed here.
    Engine::engine = engine;
    auto other = std::make_shared<Sound>(14, "Theme", true, true, 0, 1, "MP3");
    auto a = engine->channels->get(0).as<SoundChannel>(), b = engine->channels->get(1).as<SoundChannel>();
    a->playSound(sound);
    b->playSound(other);
    sound->stopInstances();
    EXPECT_FALSE(a->currentSound);
    EXPECT_TRUE(b->currentSound);
    // Playing null acts as a stop: it reports success and clears both the loop flag and the
    // position.
    auto stopped = b->playSound(nullptr);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(b->looping);
    EXPECT_EQ(b->position, 0);
    Engine::engine = nullptr;
}
