/*
 * Exercises a named record store on real files in a throwaway folder. A test gets a store with
 * getLocal, changes its data() and calls flush(), then reads the file itself or opens the name
 * again to see what was kept. The folder, the size limit and the AtomicFile fault hook are static
 * settings, so the fixture sets the folder before each test and resets all three afterwards. The
 * hook runs inside flush(), which lets a test break a write halfway or inspect the folder while it
 * goes on.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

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

// The stream is a temporary, so the file is closed by the end of the statement and can be read at
// once. The parent folder must exist already; otherwise nothing is written and no error shows.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// SharedObject is given a subfolder that does not exist yet, so flush() has to create it; a test
// that plants files before the first flush creates it itself. TearDown also runs after a failed
// ASSERT, so a hook or limit left set by one test cannot reach the next.
class SharedObjectTest : public ::testing::Test {
protected:
    void SetUp() override { SharedObject::setFolder(dir.path + "/saves"); }
    void TearDown() override {
        SharedObject::setFolder("");
        SharedObject::setMaxFileSize(0);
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
    // o and g enclose the record; y5:Lives is a string led by its length, i3 an integer.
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

    // After this flush both contents must exist: the bad bytes under the .unreadable name and the
    // new record under the usual one.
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
    // Throwing only once bytes have gone out puts the failure in the middle of the write; the
    // 20000-character value makes sure there is a later chunk to fail on.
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
    // Dots are refused as the whole name or as part of a path, not as such: ..a is an ordinary
    // file name, and with the suffix it becomes ..a.sol.
    for (const char* good : {"mySave", "_jc-Player 1", "..a", "a..b", "slot.2"}) {
        EXPECT_TRUE(SharedObject::isValidName(good)) << good;
    }
    auto so = SharedObject::getLocal("..a");
    so->flush();
    EXPECT_TRUE(fs::exists(file("..a.sol")));
}

TEST_F(SharedObjectTest, ARecordTooLargeToReadBackIsNotWritten) {
    auto so = SharedObject::getLocal("mySave");
    so->data()->set("Level", 4);
    so->flush();
    const std::string before = readFile(file("mySave.sol"));

    SharedObject::setMaxFileSize(4096);
    core::Value node = core::Array::make({1});
    // Each round puts the last node in twice, so the innermost array is reached along 2^20 =
    // 1048576 paths after 20 rounds. Written out, that far exceeds 4096 bytes.
    for (int depth = 0; depth < 20; ++depth) node = core::Array::make({node, node});
    so->data()->set("Tree", node);
    try {
        so->flush();
        FAIL() << "no error";
    } catch (const core::ScriptError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot save " + file("mySave.sol") + ": Cannot serialize: the data would take more than 4096 bytes");
    }
    EXPECT_EQ(readFile(file("mySave.sol")), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path + "/saves"), fs::directory_iterator()), 1);

    // Reading has the same limit.
    writeFile(file("big.sol"), "oy1:ay4097:" + std::string(4097, 'x') + "g");
    // The planted file is 11 + 4097 + 1 = 4109 bytes, over the limit though its content is well
    // formed.
    core::LogCapture log;
    auto big = SharedObject::getLocal("big");
    EXPECT_EQ(big->state(), SharedObject::State::Unreadable);
    EXPECT_EQ(big->error(), "file too large");
    SharedObject::setMaxFileSize(0);
}

TEST_F(SharedObjectTest, TemporaryFilesAreFreshPrivateAndClearedWhenLeftBehind) {
    auto so = SharedObject::getLocal("mySave");
    so->data()->set("Level", 4);
    std::vector<std::string> temps;
    // Each call lists the folder in mid-write. lstat looks at the entry itself, so a link would
    // fail the regular-file check. On the second flush the finished save is there too and must
    // have mode 0600 as well.
    AtomicFile::setFaultHook([&](size_t) {
        for (const auto& e : fs::directory_iterator(dir.path + "/saves")) {
            struct stat st {};
            ASSERT_EQ(lstat(e.path().c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            if (e.path().filename() != "mySave.sol") temps.push_back(e.path().filename());
        }
    });
    so->flush();
    so->flush();
    AtomicFile::setFaultHook(nullptr);
    // Entries 0 and 1 come from the first flush, 2 and 3 from the second.
    ASSERT_EQ(temps.size(), 4u);  // two calls of the hook per write
    EXPECT_EQ(temps[0], temps[1]);
    EXPECT_NE(temps[0], temps[2]) << "the name of the temporary file can be foreseen";
    EXPECT_EQ(temps[0].rfind("mySave.sol.tmp-", 0), 0u);
    EXPECT_EQ(temps[0].size(), std::string("mySave.sol.tmp-").size() + 16);

    // What a crash left is removed when the store next opens; a file still being written (fresh)
    // and other stores' files stay. A planted link is removed, never followed.
    const std::string outside = dir / "outside";
    writeFile(outside, "keep");
    writeFile(file("mySave.sol.tmp-0123456789abcdef"), "half");
    writeFile(file("mySave.sol.tmp4242-0"), "half, written by an older version");
    fs::create_symlink(outside, file("mySave.sol.tmp-feed"));
    writeFile(file("mySave.sol.tmp-f00d"), "in progress");
    writeFile(file("other.sol.tmp-0a"), "another store's");
    // This is the file of a store named mySave.sol.tmpx, so matching just the start of the name
    // would delete a real save.
    writeFile(file("mySave.sol.tmpx.sol"), "a store of its own");
    // Age decides between a leftover and a write in progress: the listed names are set an hour
    // back, while mySave.sol.tmp-f00d is left out and stays fresh. AT_SYMLINK_NOFOLLOW ages the
    // link, not the file it points to.
    const timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    for (const char* name : {"mySave.sol.tmp-0123456789abcdef", "mySave.sol.tmp4242-0", "mySave.sol.tmp-feed",
                             "other.sol.tmp-0a", "mySave.sol.tmpx.sol"}) {
        ASSERT_EQ(utimensat(AT_FDCWD, file(name).c_str(), old, AT_SYMLINK_NOFOLLOW), 0) << name;
    }
    EXPECT_EQ(SharedObject::getLocal("mySave")->data()->get("Level"), core::Value(4));
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path + "/saves")) left.insert(e.path().filename());
    EXPECT_EQ(left, (std::set<std::string>{"mySave.sol", "mySave.sol.tmp-f00d", "other.sol.tmp-0a",
                                           "mySave.sol.tmpx.sol"}));
    EXPECT_EQ(readFile(outside), "keep");
}
