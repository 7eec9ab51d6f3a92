#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Array.h"
#include "core/Log.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "platform/TempFolder.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/SharedObject.h"

using platform::AtomicFile;
using platform::SharedObject;
namespace fs = std::filesystem;

namespace {

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class SharedObjectTest : public ::testing::Test {
protected:
    void SetUp() override { SharedObject::setFolder(dir.path + "/saves"); }
    void TearDown() override {
        SharedObject::setFolder("");
        AtomicFile::setFaultHook(nullptr);
    }
    std::string file(const std::string& name) { return dir.path + "/saves/" + name; }
    TempFolder dir;
};

}  // namespace

TEST_F(SharedObjectTest, FlushWritesTheRecordAndOpeningReadsItBack) {
    auto so = SharedObject::getLocal("mySave");
    EXPECT_EQ(so->state(), SharedObject::State::Absent);
    EXPECT_EQ(so->data()->size(), 0u);
    so->data()->set("Lives", 3);
    so->data()->set("Name", "Ann");
    EXPECT_EQ(so->flush(), 0);  // creates the folder too
    EXPECT_EQ(readFile(file("mySave.sol")), "oy5:Livesi3y4:Namey3:Anng");

    auto again = SharedObject::getLocal("mySave");
    EXPECT_EQ(again->state(), SharedObject::State::Loaded);
    EXPECT_EQ(again->data()->get("Lives"), core::Value(3));
    EXPECT_EQ(again->data()->get("Name"), core::Value("Ann"));
    for (const auto& e : fs::directory_iterator(dir.path + "/saves")) {
        EXPECT_EQ(e.path().filename(), "mySave.sol") << "stray file";
    }
}

TEST_F(SharedObjectTest, UnreadableStoreIsReportedAndKeptAsideOnSave) {
    fs::create_directories(dir.path + "/saves");
    writeFile(file("slot.sol"), "oy5:Livesi3y4:Nam");  // truncated
    core::LogCapture log;
    auto so = SharedObject::getLocal("slot");
    EXPECT_EQ(so->state(), SharedObject::State::Unreadable);
    EXPECT_FALSE(so->error().empty());
    EXPECT_EQ(so->data()->size(), 0u);
    ASSERT_FALSE(log.texts().empty());
    EXPECT_EQ(log.lines()[0].message, "Could not unserialize SharedObject: slot");

    so->data()->set("x", 1);
    EXPECT_EQ(so->flush(), 0);
    EXPECT_EQ(readFile(file("slot.sol.unreadable")), "oy5:Livesi3y4:Nam");
    EXPECT_EQ(readFile(file("slot.sol")), "oy1:xi1g");

    writeFile(file("slot.sol"), "garbage");  // a second bad file gets a numbered name
    auto again = SharedObject::getLocal("slot");
    again->flush();
    EXPECT_EQ(readFile(file("slot.sol.unreadable")), "oy5:Livesi3y4:Nam");
    EXPECT_EQ(readFile(file("slot.sol.unreadable-2")), "garbage");

    fs::create_directories(file("dir.sol"));  // not a file at all
    EXPECT_EQ(SharedObject::getLocal("dir")->state(), SharedObject::State::Unreadable);
    writeFile(file("list.sol"), "ai1h");  // well-formed but not a record
    EXPECT_EQ(SharedObject::getLocal("list")->state(), SharedObject::State::Unreadable);
}

TEST_F(SharedObjectTest, AWriteThatFailsHalfwayLeavesTheOldSaveIntact) {
    auto so = SharedObject::getLocal("mySave");
    so->data()->set("Level", 4);
    so->flush();
    const std::string before = readFile(file("mySave.sol"));

    so->data()->set("Big", std::string(20000, 'q'));  // several chunks
    AtomicFile::setFaultHook([](size_t written) {
        if (written > 0) throw core::ScriptError("No space left on device");
    });
    EXPECT_THROW(so->flush(), core::ScriptError);
    AtomicFile::setFaultHook(nullptr);

    EXPECT_EQ(readFile(file("mySave.sol")), before);
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir.path + "/saves")) files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << "the temporary file was left behind";
    EXPECT_EQ(so->flush(), 0);  // the record kept its values; a later flush writes them
    EXPECT_EQ(SharedObject::getLocal("mySave")->data()->get("Big").str().size(), 20000u);
}

TEST_F(SharedObjectTest, NamesCannotLeaveTheSaveFolder) {
    for (const char* bad : {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b", "c:x", "a\nb", "x\x7f"}) {
        EXPECT_FALSE(SharedObject::isValidName(bad)) << bad;
        EXPECT_THROW(SharedObject::getLocal(bad), core::ScriptError) << bad;
    }
    EXPECT_FALSE(SharedObject::isValidName(std::string(201, 'a')));
    for (const char* good : {"mySave", "_jc-Player 1", "..a", "a..b", "slot.2"}) {
        EXPECT_TRUE(SharedObject::isValidName(good)) << good;
    }
    auto so = SharedObject::getLocal("..a");
    so->flush();
    EXPECT_TRUE(fs::exists(file("..a.sol")));
}
