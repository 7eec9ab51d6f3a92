// The game-wide values and blocks, and the internal names of attributes.
#include <gtest/gtest.h>

#include "core/Array.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "game/AttributeDecl.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"

using scripts::Design_19_19_GlobalCustomBlocks;

namespace {
constexpr const char* kClass = "scripts.Design_19_19_GlobalCustomBlocks";

// Defines the control with the keys in the order given. The order matters, since a control is
// named after its first key.
void bind(const char* control, std::initializer_list<int> keys) {
    auto list = core::Array::make();
    for (int k : keys) list->push(core::Value(k));
    plindex::Input::define(control, core::Value(list));
}
}  // namespace

TEST(GameWideValues, StartValuesAndBlocks) {
    // These are statics shared by the whole process, so the start values hold only while no
    // earlier write is still in place.
    EXPECT_EQ(Design_19_19_GlobalCustomBlocks::_customBlock_getCurrHealth(), -1);
    EXPECT_FALSE(Design_19_19_GlobalCustomBlocks::_customBlock_getScMode());
    EXPECT_FALSE(Design_19_19_GlobalCustomBlocks::_customBlock_getStartMusic());
    EXPECT_EQ(Design_19_19_GlobalCustomBlocks::_customBlock_getGameTime(), 0);
    EXPECT_EQ(Design_19_19_GlobalCustomBlocks::_customBlock_getDeaths(), 0);

    Design_19_19_GlobalCustomBlocks::_customBlock_setCurrHealth(3);
    Design_19_19_GlobalCustomBlocks::_customBlock_setStartMusic(true);
    Design_19_19_GlobalCustomBlocks::_customBlock_setGameTime(12345);
    Design_19_19_GlobalCustomBlocks::_customBlock_setDeaths(2);
    // The values set through the blocks are read back by name, which shows that both routes reach
    // the same storage.
    EXPECT_EQ(core::Registry::getStatic(kClass, "currHealth").toFloat(), 3);
    EXPECT_TRUE(core::Registry::getStatic(kClass, "startMusic").toBool());
    EXPECT_EQ(core::Registry::getStatic(kClass, "gameTime").toFloat(), 12345);
    EXPECT_EQ(core::Registry::callStatic(kClass, "_customBlock_getDeaths", {}).toFloat(), 2);
    // No block sets scMode, so it must still hold its start value.
    EXPECT_FALSE(core::Registry::getStatic(kClass, "scMode").toBool());
}

TEST(GameWideValues, WritesByNameAreRefusedAndTheValueStays) {
    // Set directly to a value other than the 1 written below, so a write that got through would
    // show.
    Design_19_19_GlobalCustomBlocks::currHealth = 4;
    // Each name is tried on its own, so a single writable field is reported by name.
    for (const char* name : {"currHealth", "scMode", "startMusic", "gameTime", "deaths"})
        EXPECT_THROW(core::Registry::setStatic(kClass, name, core::Value(1)), core::ScriptError) << name;
    EXPECT_EQ(Design_19_19_GlobalCustomBlocks::currHealth, 4);
    EXPECT_FALSE(Design_19_19_GlobalCustomBlocks::scMode);
}

TEST(GameWideValues, SettersCalledByNameWithoutTheirArgumentStoreZeroOrFalse) {
    // Both values are first moved away from what the calls should store. The 0 expected below also
    // differs from the start value of -1, so it can only come from the setter.
    Design_19_19_GlobalCustomBlocks::currHealth = 4;
    Design_19_19_GlobalCustomBlocks::startMusic = true;
    core::Registry::callStatic(kClass, "_customBlock_setCurrHealth", {});
    core::Registry::callStatic(kClass, "_customBlock_setStartMusic", {});
    EXPECT_EQ(Design_19_19_GlobalCustomBlocks::currHealth, 0);
    EXPECT_FALSE(Design_19_19_GlobalCustomBlocks::startMusic);
}

TEST(GameWideValues, KeyNameOfControlNamesTheFirstKeyAndSpellsOutArrows) {
    // This control and the shoot control hold the same two keys in opposite order. One must read
    // as the arrow and the other as Z, so only the first key can decide the name.
    bind("G Left", {37, 90});
    bind("G Right", {39});
    bind("G Jump", {38});
    bind("Down", {40});
    bind("G Shoot", {90, 37});
    bind("G Dash", {16});
    // A control that exists but has an empty key list, as opposed to one that was never defined.
    bind("Nothing", {});
    struct Case {
        const char* control;
        const char* name;
    } cases[] = {{"G Left", "LEFT ARROW"}, {"G Right", "RIGHT ARROW"}, {"G Jump", "UP ARROW"},
                 {"Down", "DOWN ARROW"},   {"G Shoot", "Z"},           {"G Dash", "SHIFT"}};
    for (const Case& c : cases)
        EXPECT_EQ(Design_19_19_GlobalCustomBlocks::_customBlock_keyNameOfControl(c.control), c.name)
            << c.control;
    // No key: the name of key code 0; a control the map lacks reads as one without keys.
    const std::string none = plindex::Key::nameOfKey(0);
    // The expected text is taken from the key table itself, so the check holds whatever that table
    // calls code 0.
    EXPECT_EQ(Design_19_19_GlobalCustomBlocks::_customBlock_keyNameOfControl("Nothing"), none);
    EXPECT_EQ(Design_19_19_GlobalCustomBlocks::_customBlock_keyNameOfControl("Not A Control"), none);
    // The same block through the registry, where the name arrives as a script value and the result
    // is read back as text.
    const core::Value arg[] = {core::Value("G Left")};
    EXPECT_EQ(core::Registry::callStatic(kClass, "_customBlock_keyNameOfControl", arg).toText(),
              "LEFT ARROW");
}

TEST(AttributeNames, InternalNameDropsEverythingButLettersAndDigits) {
    struct Case {
        const char* display;
        const char* internal;
    } cases[] = {{"Facing Right", "_FacingRight"},
                 {"Dash Counter L", "_DashCounterL"},
                 {"Time between Images", "_TimebetweenImages"},
                 {"Sprite Priority?", "_SpritePriority"},
                 {"Enable Multi-Touch", "_EnableMultiTouch"},
                 {"auxX", "_auxX"},
                 {"Show Only in Mobile Games", "_ShowOnlyinMobileGames"},
                 {"", "_"}};
    // The internal name is an underscore followed by the display name's letters and digits, with
    // their case kept. "Enable Multi-Touch" loses the space and the hyphen and becomes
    // _EnableMultiTouch; an empty name leaves just the underscore.
    for (const Case& c : cases) {
        EXPECT_EQ(scripts::internalName(c.display), c.internal) << c.display;
        // The matcher must agree with the builder on every pair.
        EXPECT_TRUE(scripts::isInternalNameOf(c.display, c.internal)) << c.display;
    }
    // Each refused pair breaks one rule: a question mark kept, the underscore missing, a letter in
    // the wrong case, and text left over after the display name has run out.
    EXPECT_FALSE(scripts::isInternalNameOf("Sprite Priority?", "_SpritePriority?"));
    EXPECT_FALSE(scripts::isInternalNameOf("Facing Right", "FacingRight"));
    EXPECT_FALSE(scripts::isInternalNameOf("Facing Right", "_Facingright"));
    EXPECT_FALSE(scripts::isInternalNameOf("Facing", "_FacingRight"));
}
