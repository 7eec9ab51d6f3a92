// The stores' one way of reading their files: regular files only, never waited on, up to a size.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/TempFolder.h"
#include "platform/store/StoreFile.h"

using platform::StoreFile;
using Status = StoreFile::Status;

TEST(StoreFile, ReadsRegularFilesUpToTheSizeAndRefusesTheRest) {
    TempFolder dir;
    std::ofstream(dir / "small") << "Dash\nDouble_Jump\n";
    std::ofstream(dir / "empty");
    // One byte more than the limit of 18 passed below; small takes 17 and fits.
    std::ofstream(dir / "big") << std::string(19, 'x');
    // Opening a pipe that has no writer would normally block, so a reader that waits would hang
    // the test in the loop below.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    // This link leads to an endless device and the next to a plain file: what counts is the type
    // of the target, not that the name is a link.
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    std::filesystem::create_symlink(dir / "small", dir / "link");
    std::filesystem::create_directory(dir / "folder");
    // text and error are compared for each case, so a refused file must also hand back no partial
    // text.
    struct Case {
        const char* name;
        Status status;
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"small", Status::Read, "Dash\nDouble_Jump\n", ""},
        {"empty", Status::Read, "", ""},
        {"link", Status::Read, "Dash\nDouble_Jump\n", ""},  // a link to a regular file is read
        {"big", Status::Unreadable, "", "file too large"},
        {"fifo", Status::Unreadable, "", "not a regular file"},
        {"zero", Status::Unreadable, "", "not a regular file"},
        {"folder", Status::Unreadable, "", "not a regular file"},
        {"missing", Status::Missing, "", ""},
        {"small/below", Status::Missing, "", ""},  // through something that is no folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StoreFile f = StoreFile::read(dir / c.name, 18);
        EXPECT_EQ(f.status, c.status);
        EXPECT_EQ(f.text, c.text);
        EXPECT_EQ(f.error, c.error);
    }
    // The same 19 bytes refused at 18 pass at 19, so the limit is inclusive.
    EXPECT_EQ(StoreFile::read(dir / "big", 19).text, std::string(19, 'x'))
        << "a file of exactly the size is read";
}
