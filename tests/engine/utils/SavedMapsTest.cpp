/*
 * Checks that maps and game attributes survive a trip through named stores on disk, and that
 * trouble on the way is reported in the agreed form. The fixture gives each test its own folder
 * and a recorder for completion callbacks, and the tests compare the recorded flags, the raw file
 * text and the maps read back. Saving and loading both merge: incoming fields replace those of the
 * same name and leave the others alone. A failed flush or an unreadable file ends in a false
 * report, whereas a refused argument throws a ScriptError.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "core/Closure.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "engine/utils/SaveSlots.h"
#include "engine/utils/SavedMaps.h"
#include "platform/TempFolder.h"
#include "platform/store/SharedObject.h"

using core::Value;
using platform::SharedObject;
using plindex::SavedMaps;
using plindex::SaveSlots;

namespace {

/// Records every completion report.
struct Reports {
    std::vector<bool> got;
    // The closure holds a pointer to this object, so the recorder must outlive any call that might
    // still report. The fixture keeps it as a member for that reason.
    Value fn() {
        return core::Closure::make([this](std::span<const Value> a) {
            got.push_back(a[0].toBool());
            return Value();
        });
    }
};

// Entries are added in the order listed, and the saved text follows that order, so the exact file
// comparisons depend on it.
core::Ref<core::StrMap> mapOf(std::initializer_list<std::pair<const char*, Value>> entries) {
    auto m = core::StrMap::make();
    for (auto& [k, v] : entries) m->set(k, v);
    return m;
}

class SavedMapsTest : public ::testing::Test {
protected:
    // The folder is static state of SharedObject, shared by all tests in the process. TearDown
    // sets it back so that one test's directory does not carry over into the next.
    void SetUp() override { SharedObject::setFolder(dir.path); }
    void TearDown() override { SharedObject::setFolder(""); }
    TempFolder dir;
    Reports reports;
};

}  // namespace

TEST_F(SavedMapsTest, SaveMapMergesIntoTheStoreAndLoadMapMergesBack) {
    SavedMaps::saveMap(mapOf({{"a", 0}, {"b", 2}}), "_jc-pad", reports.fn());
    SavedMaps::saveMap(mapOf({{"a", 1}}), "_jc-pad", reports.fn());
    SavedMaps::saveMap(core::StrMap::make(), "_jc-pad", reports.fn());  // still flushes, keeps fields
    EXPECT_EQ(reports.got, (std::vector<bool>{true, true, true}));
    // The value of a comes from the second save and b from the first; the third save, with an
    // empty map, removed neither.
    EXPECT_EQ(readFile(dir / "_jc-pad.sol"), "oy1:ai1y1:bi2g");

    auto into = mapOf({{"c", 3}, {"a", 9}});
    // The stored a replaces 9 with 1, b is added, and c stays because the store has no such field.
    SavedMaps::loadMap(into, "_jc-pad", reports.fn());
    EXPECT_EQ(into->get("a"), Value(1));
    EXPECT_EQ(into->get("b"), Value(2));
    EXPECT_EQ(into->get("c"), Value(3));

    auto untouched = mapOf({{"c", 3}});
    // A store that was never saved is an empty one, not an error: the map is unchanged and the
    // report is true.
    SavedMaps::loadMap(untouched, "never-saved", reports.fn());
    EXPECT_EQ(untouched->size(), 1u);
    EXPECT_EQ(reports.got.back(), true);
    SavedMaps::loadMap(untouched, "never-saved");  // no callback: same effect, nothing called
}

TEST_F(SavedMapsTest, FailedFlushIsLoggedAndReportedFalseButNeverRaised) {
    std::ofstream(dir / "afile") << "x";
    // A plain file stands where the parent folder should be, so creating the folder fails on any
    // system.
    SharedObject::setFolder(dir / "afile" + "/saves");  // cannot be created
    core::LogCapture log;
    EXPECT_NO_THROW(SavedMaps::saveMap(mapOf({{"a", 1}}), "pad", reports.fn()));
    EXPECT_EQ(reports.got, std::vector<bool>{false});
    ASSERT_EQ(log.lines().size(), 1u);
    // rfind with position 0 is a prefix test; the rest of the message is left open.
    EXPECT_EQ(log.lines()[0].message.rfind("Error: Failed to flush save file: ", 0), 0u) << log.texts()[0];

    auto so = SharedObject::getLocal("pad");
    // Writing a field changes only the store in memory. It can still be read after the flush
    // fails, so a later flush has something to write.
    SavedMaps::saveToSharedObject(so, "k", "v");
    EXPECT_FALSE(SavedMaps::flushSharedObject(so));
    EXPECT_EQ(SavedMaps::loadFromSharedObject(so, "k"), Value("v"));  // kept for a later flush
    EXPECT_TRUE(SavedMaps::loadFromSharedObject(so, "never").isNull());
}

TEST_F(SavedMapsTest, UnreadableStoreIsReportedNotTreatedAsEmpty) {
    // The text breaks off in the middle of a field. Loading must report false and leave the map as
    // it was, so that a caller can tell damage from a store that does not exist yet.
    std::ofstream(dir / "pad.sol") << "oy1:a";
    auto map = mapOf({{"a", 5}});
    core::LogCapture log;
    SavedMaps::loadMap(map, "pad", reports.fn());
    EXPECT_EQ(reports.got, std::vector<bool>{false});
    EXPECT_EQ(map->get("a"), Value(5));
    Value got = SaveSlots::loadData("pad", "a", reports.fn());
    EXPECT_TRUE(got.isNull());
    EXPECT_EQ(reports.got.back(), false);
    SaveSlots::loadGame("pad", map, reports.fn());
    EXPECT_EQ(reports.got.back(), false);
    SaveSlots::saveData("pad", "a", 1, reports.fn());  // the bad file is kept aside, not replaced
    EXPECT_EQ(readFile(dir / "pad.sol.unreadable"), "oy1:a");
}

TEST_F(SavedMapsTest, SaveSlotsMergeGameAttributesAndTaggedValues) {
    auto attrs = mapOf({{"X", 1}, {"Text", "a b%"}});
    SaveSlots::saveData("mySave", "extra", 2.5, reports.fn());
    SaveSlots::saveGame("mySave", attrs, reports.fn());
    // The tagged value saved first is still there, since saveGame merges into the store. The
    // length 8 counts the escaped text, in which the space and the percent sign take three
    // characters each.
    EXPECT_EQ(readFile(dir / "mySave.sol"), "oy5:extrad2.5y1:Xi1y4:Texty8:a%20b%25g");
    attrs->set("X", 2);
    attrs->set("Y", 5);
    // X returns to its saved 1, while Y was set after the save, is not in the file and keeps 5.
    SaveSlots::loadGame("mySave", attrs, reports.fn());
    EXPECT_EQ(attrs->get("X"), Value(1));
    EXPECT_EQ(attrs->get("Y"), Value(5));
    EXPECT_EQ(attrs->get("extra"), Value(2.5));  // fields of the file become attributes
    EXPECT_EQ(reports.got, (std::vector<bool>{true, true, true}));

    SaveSlots::saveData("s", "k", Value(), Value());
    // A field saved as null counts as having no data.
    EXPECT_FALSE(SaveSlots::checkData("s", "k"));
    EXPECT_TRUE(SaveSlots::checkData("mySave", "X"));
    EXPECT_EQ(SaveSlots::loadData("mySave", "Text", Value()), Value("a b%"));
    // A name that leads out of the save folder throws, unlike a failed flush, which only reports
    // false.
    EXPECT_THROW(SaveSlots::saveGame("../escape", attrs, Value()), core::ScriptError);
}

TEST_F(SavedMapsTest, ReachableByNameAsUtilsStatics) {
    auto map = mapOf({{"a", 1}});
    std::vector<Value> args{Value(map), Value("byName"), reports.fn()};
    // The functions of SavedMaps are registered under the name Utils, so scripts reach them there.
    // The shared object fetched below by the same name sees the saved field.
    core::Registry::callStatic("com.plindex.utils.Utils", "saveMap", args);
    auto so = SharedObject::getLocal("byName");
    std::vector<Value> get{Value(so), Value("a")};
    EXPECT_EQ(core::Registry::callStatic("com.plindex.utils.Utils", "loadFromSharedObject", get), Value(1));
    EXPECT_EQ(reports.got, std::vector<bool>{true});
}

TEST_F(SavedMapsTest, NullMapOrStoreByNameIsAScriptErrorAndDoesNothing) {
    const char* utils = "com.plindex.utils.Utils";
    // Only the first argument of each row is null, so the refusal can come from nothing else.
    const std::vector<std::pair<const char*, std::vector<Value>>> calls = {
        {"saveMap", {Value(), Value("pad"), reports.fn()}},
        {"loadMap", {Value(), Value("pad"), reports.fn()}},
        {"saveToSharedObject", {Value(), Value("k"), Value(1)}},
        {"loadFromSharedObject", {Value(), Value("k")}},
        {"flushSharedObject", {Value(), reports.fn()}},
    };
    for (const auto& [fn, args] : calls) {
        try {
            core::Registry::callStatic(utils, fn, args);
            // Reached only when the call did not throw; it records the failure and lets the
            // remaining rows run.
            ADD_FAILURE() << fn << " took null";
        } catch (const core::ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Utils.") + fn + ": takes an object, not null");
        }
    }
    EXPECT_TRUE(reports.got.empty()) << "nothing is reported for a call that was refused";
    EXPECT_FALSE(std::ifstream(dir / "pad.sol").good());  // nothing was written
}
