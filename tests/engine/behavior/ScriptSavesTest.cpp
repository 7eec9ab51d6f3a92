// Save slots through the script interface: every value kind round-trips, merging rules, and a
// failed write leaves the old save as it was.
#include <signal.h>
#include <sys/resource.h>


#include "core/Array.h"
#include "core/Closure.h"
#include "core/IntMap.h"
#include "core/StrMap.h"
#include "platform/store/SharedObject.h"
#include "tests/engine/behavior/BehaviorFixture.h"
#include "tests/platform/TempFolder.h"

using namespace plindex;
using core::Value;

namespace behaviortest {
namespace {

// Sends all saves of a test to a temporary folder and collects in `reports` the success flag that
// each save or load hands to its callback, in call order.
class ScriptSavesTest : public BehaviorTest {
protected:
    TempFolder dir;
    std::vector<bool> reports;

    void SetUp() override {
        BehaviorTest::SetUp();
        platform::SharedObject::setFolder(dir.path);
    }
    void TearDown() override {
        // The folder is a static setting that outlives the fixture, so it is reset before `dir`
        // goes away.
        platform::SharedObject::setFolder("");
        BehaviorTest::TearDown();
    }
    Value report() {
        return Value(core::Closure::make([this](std::span<const Value> a) {
            reports.push_back(a[0].toBool());
            return Value();
        }));
    }
};

TEST_F(ScriptSavesTest, EveryValueKindRoundTrips) {
    // Two nulls in a row, and below a text with a space, a percent sign and a two-byte character,
    // are included because the format must encode them specially.
    auto list = core::Array::make({Value(1), Value(), Value(), Value("x")});
    auto map = core::StrMap::make();
    map->set("k", Value(2.5));
    auto table = core::IntMap::make();
    table->table.set(7, Value("seven"));
    const std::pair<const char*, Value> kinds[] = {
        {"null", Value()},          {"yes", Value(true)},   {"no", Value(false)},   {"zero", Value(0)},
        {"int", Value(-42)},        {"float", Value(2.5)},  {"text", Value("a b%\xC3\xA9")},
        {"list", Value(list)},      {"map", Value(map)},    {"table", Value(table)},
    };
    for (const auto& [k, v] : kinds) Script::setGameAttribute(k, v);
    Script::saveGame("mySave", report());
    // Every attribute is overwritten first, so a value that matches afterwards can only have come
    // from the save.
    for (const auto& [k, v] : kinds) Script::setGameAttribute(k, Value("changed"));
    Script::loadGame("mySave", report());
    EXPECT_EQ(reports, (std::vector<bool>{true, true}));
    for (const auto& [k, v] : kinds) {
        SCOPED_TRACE(k);
        const Value got = Script::getGameAttribute(k);
        // Int and Float count as one group here: a number may return as the other numeric kind as
        // long as its text is the same.
        EXPECT_EQ(got.kind() == core::Kind::Float || got.kind() == core::Kind::Int,
                  v.kind() == core::Kind::Float || v.kind() == core::Kind::Int);
        EXPECT_EQ(got.toText(), v.toText());
    }
    // Text is stored percent-encoded after its encoded length: `a%20b%25%C3%A9` has 1 + 3 + 1 + 3
    // + 6 = 14 characters, hence `y14:`.
    EXPECT_NE(readFile(dir / "mySave.sol").find("y14:a%20b%25%C3%A9"), std::string::npos);

    // Both directions merge: nothing is cleared.
    Script::setGameAttribute("X", Value(1));
    Script::saveGame("mySave", Value());
    Script::setGameAttribute("X", Value(2));
    Script::setGameAttribute("Y", Value(5));
    // The save holds X = 1, so X goes back from 2 to 1, while Y is not in it and keeps its 5. The
    // null callback means that no report is wanted.
    Script::loadGame("mySave", Value());
    EXPECT_EQ(Script::getGameAttribute("X").toInt(), 1);
    EXPECT_EQ(Script::getGameAttribute("Y").toInt(), 5);

    // A key saved with null counts as absent for `checkData`.
    Script::saveData("s", "k", Value(), Value());
    EXPECT_FALSE(Script::checkData("s", "k"));
    Script::saveData("s", "k", Value(3), report());
    EXPECT_TRUE(Script::checkData("s", "k"));
    EXPECT_EQ(Script::loadData("s", "k", report()).toInt(), 3);
    EXPECT_TRUE(Script::loadData("missing", "k", Value()).isNull());
}

TEST_F(ScriptSavesTest, FailedWriteLeavesTheOldSaveIntact) {
    Script::setGameAttribute("Lives", Value(3));
    Script::saveGame("mySave", Value());
    const std::string before = readFile(dir / "mySave.sol");
    ASSERT_FALSE(before.empty());

    // Files may grow no larger than the old save: the new, longer one cannot be written.
    Script::setGameAttribute("Name", Value(std::string(4096, 'n')));
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, so the process can raise it again without special rights.
    small.rlim_cur = before.size();
    // Going over the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
    // the write fails with an error that the save code can report.
    auto previous = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    Script::saveGame("mySave", report());
    // The limit and the handler belong to the whole process, so both are restored before the
    // checks.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);

    EXPECT_EQ(reports, std::vector<bool>{false}) << "the failure is reported, not success";
    EXPECT_EQ(readFile(dir / "mySave.sol"), before);
    // Lives is changed to 0 so that the 3 read back must come from the old file.
    Script::setGameAttribute("Lives", Value(0));
    Script::loadGame("mySave", Value());
    EXPECT_EQ(Script::getGameAttribute("Lives").toInt(), 3);
}

}  // namespace
}  // namespace behaviortest
