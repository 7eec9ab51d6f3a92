/*
 * Exercises four platform services through their public calls: achievements, the earned file
 * behind them, swipe recognition and the collector's deferred releases. The achievement tests work
 * on files in a temporary folder and compare events, log lines and file contents. Some state is
 * shared by the whole process, namely the installed achievements service, the file size limit and
 * the collector's count, so the tests put back what they change or measure from a starting value.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "core/Closure.h"
#include "core/Log.h"
#include "platform/TempFolder.h"
#include "platform/achievements/LocalAchievements.h"
#include "platform/achievements/RecordingAchievements.h"
#include "platform/gesture/SwipeRecognizer.h"
#include "platform/memory/Collector.h"
#include "platform/store/SharedObject.h"

using namespace platform;

TEST(Achievements, AnEventListenerThatInstallsAnotherRunsToItsEnd) {
    TempFolder dir;
    LocalAchievements a(dir / "ach.txt");
    // The counter is shared and captured by value, so the test can still read it after the service
    // has dropped the listener.
    auto ran = std::make_shared<int>(0);
    // The service holds the only reference; on an achievement the listener installs none.
    a.init("480", core::Value(core::Closure::make([ran, &a](std::span<const core::Value> v) {
        if (v[0].str() == "achievement") a.init("480", core::Value());
        // Runs after the listener has been replaced by none, so the closure and its captures must
        // outlive that change. The count reaches 2: once for the init event and once for the
        // achievement.
        ++*ran;
        return core::Value();
    })));
    EXPECT_TRUE(a.setAchievement("Dash"));
    EXPECT_EQ(*ran, 2);
}

TEST(Achievements, LocalStandInLogsAndRecordsEachIdOnce) {
    TempFolder dir;
    LocalAchievements a(dir / "ach.txt");
    core::LogCapture log;
    EXPECT_FALSE(a.setAchievement("Dash")) << "inactive before init";
    std::vector<std::string> events;
    auto onEvent = core::Closure::make([&](std::span<const core::Value> v) {
        events.push_back(v[0].str() + ":" + v[1].str());
        return core::Value();
    });
    EXPECT_TRUE(a.init("480", onEvent));
    EXPECT_TRUE(a.setAchievement("Dash"));
    EXPECT_TRUE(a.setAchievement("Dash"));
    EXPECT_TRUE(a.setAchievement("Perfect_Morvane"));
    // An empty id is refused, and the lists below show that it causes no event and no entry in the
    // file.
    EXPECT_FALSE(a.setAchievement(""));
    // Setting "Dash" twice reports two events but leaves one line in the file.
    EXPECT_EQ(events, (std::vector<std::string>{"init:480", "achievement:Dash", "achievement:Dash",
                                                "achievement:Perfect_Morvane"}));
    EXPECT_EQ(readFile(dir / "ach.txt"), "Dash\nPerfect_Morvane\n");
    EXPECT_EQ(log.lines()[1].message, "Achievement set: Dash");

    LocalAchievements again(dir / "ach.txt");  // a later run sees what was earned
    again.init("480", core::Value());
    EXPECT_EQ(again.earned().size(), 2u);

    auto dbl = std::make_shared<RecordingAchievements>();
    // install returns the service that was there before, which must go back at the end so that
    // later tests do not reach this recorder.
    auto previous = Achievements::install(dbl);
    Achievements::current().setAchievement("Early");
    Achievements::current().init("480", core::Value());
    Achievements::current().setAchievement("Dash");
    EXPECT_EQ(dbl->calls, (std::vector<std::string>{"set:Early", "init:480", "set:Dash"}));
    Achievements::install(previous);
}

// The earned achievements are read as the save slots are: start-up never waits on a FIFO there,
// nor reads a file larger than a slot may be, nor a folder; each is logged and nothing counts as
// earned. The next achievement keeps what could not be read aside, as the save slots do, and
// writes its own file.
TEST(Achievements, TheEarnedFileIsReadOnlyWhenRegularAndSmall) {
    TempFolder dir;
    ASSERT_EQ(mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
    // This is 25 bytes, over the limit of 16 set below. The temporary stream closes at the end of
    // the statement, so the file is complete before it is read.
    std::ofstream(dir / "big.txt") << "Dash\nDouble_Jump\nCareful\n";
    ASSERT_EQ(mkdir((dir / "folder.txt").c_str(), 0700), 0);
    std::ofstream((dir / "folder.txt") + "/inside") << "kept";
    // The limit is static rather than tied to one object, so it is set again after the loop.
    SharedObject::setMaxFileSize(16);
    for (const char* name : {"fifo.txt", "big.txt", "folder.txt"}) {
        SCOPED_TRACE(name);
        core::LogCapture log;
        LocalAchievements a(dir / name);
        // Run aside, so that a start-up that waits on the FIFO fails here instead of hanging:
        // a writer that opens and closes the FIFO lets such a wait end.
        std::promise<bool> started;
        std::future<bool> done = started.get_future();
        std::thread run([&] { started.set_value(a.init("480", core::Value())); });
        const bool waited = done.wait_for(std::chrono::seconds(30)) != std::future_status::ready;
        // With O_NONBLOCK this open cannot hang in turn when no reader has the FIFO open.
        if (waited) ::close(::open((dir / name).c_str(), O_WRONLY | O_NONBLOCK));
        // The thread uses the promise and the service by reference, so it must finish before
        // either goes out of scope.
        run.join();
        EXPECT_FALSE(waited) << "start-up waited on the file";
        EXPECT_TRUE(a.active());
        EXPECT_TRUE(a.earned().empty());
        EXPECT_NE(log.texts().at(0).find("Could not read the earned achievements in " + (dir / name)),
                  std::string::npos)
            << log.texts().at(0);

        const std::string path = dir / name, aside = path + ".unreadable";
        // lstat records the inode, which a rename keeps and a copy would not.
        struct stat before {};
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);
        EXPECT_TRUE(a.setAchievement("Early"));
        struct stat kept {};
        ASSERT_EQ(::lstat(aside.c_str(), &kept), 0) << "the unreadable file is kept aside";
        EXPECT_EQ(kept.st_ino, before.st_ino) << "the very file, moved";
        EXPECT_EQ(log.texts().back(), "Achievements:6: Kept the unreadable achievements as " + aside);
        // Only the new id is written, with nothing taken over from the file that could not be
        // read.
        EXPECT_EQ(readFile(path), "Early\n");
        EXPECT_TRUE(a.setAchievement("Dash"));
        // "Dash" stands before "Early" although it was earned later, so the file does not follow
        // the order of earning.
        EXPECT_EQ(readFile(path), "Dash\nEarly\n");
        EXPECT_FALSE(std::filesystem::exists(path + ".unreadable-2")) << "kept aside once";
    }
    EXPECT_EQ(readFile(dir / "big.txt.unreadable"), "Dash\nDouble_Jump\nCareful\n");
    EXPECT_EQ(readFile((dir / "folder.txt.unreadable") + "/inside"), "kept");
    SharedObject::setMaxFileSize(0);
}

TEST(Swipe, ReportsQualifyingDragsWithTheirVelocity) {
    SwipeRecognizer r;
    std::vector<std::pair<double, double>> got;
    r.setHandler([&](double vx, double vy) { got.emplace_back(vx, vy); });

    r.down(1, 100, 100, 1000);
    r.move(1, 150, 100, 1100);
    // The velocity is in pixels per second over the whole drag: 100 / 0.2 = 500 across and -20 /
    // 0.2 = -100 down, negative because y grows downwards.
    EXPECT_TRUE(r.up(1, 200, 80, 1200));  // 100 px right, 20 up in 0.2 s
    ASSERT_EQ(got.size(), 1u);
    EXPECT_DOUBLE_EQ(got[0].first, 500);
    EXPECT_DOUBLE_EQ(got[0].second, -100);

    struct Case {
        const char* why;
        double dx, dy, ms;
    };
    // The last case moves at about 1111 px/s, faster than the drag accepted above, so its 900 ms
    // are what rules it out. The slow one reaches only about 143 px/s.
    for (Case c :
         {Case{"too short", 10, 0, 50}, Case{"too slow", 100, 0, 700}, Case{"too long ago", 1000, 0, 900}}) {
        r.down(1, 0, 0, 0);
        EXPECT_FALSE(r.up(1, c.dx, c.dy, c.ms)) << c.why;
    }
    r.down(1, 0, 0, 0);
    // A second pointer spoils the gesture for both, although the first one's 200 px in 100 ms
    // would be fast enough alone.
    r.down(2, 50, 50, 10);  // a second finger
    EXPECT_FALSE(r.up(1, 0, 200, 100));
    EXPECT_FALSE(r.up(2, 50, 250, 100));
    r.down(-1, 0, 0, 0);  // the mouse
    // Counting at least 1 ms avoids a division by zero when press and release carry the same time.
    EXPECT_TRUE(r.up(-1, 0, 60, 0)) << "a same-millisecond release counts as 1 ms";
    // Only the two accepted drags reached the handler.
    EXPECT_EQ(got.size(), 2u);
}

TEST(Collector, DeferredReleasesHappenAtTheCollection) {
    struct Thing : core::Object {};
    core::Ref<core::Object> obj = std::make_shared<Thing>();
    std::weak_ptr<core::Object> watch = obj;
    // The reference is moved in, so the collector holds the only one and the weak pointer shows
    // when it lets go.
    Collector::deferRelease(std::move(obj));
    EXPECT_FALSE(watch.expired());
    int hookRuns = 0;
    int id = Collector::addHook([&] { ++hookRuns; });
    int before = Collector::count();
    // The result counts the released objects, here the one deferred above.
    EXPECT_EQ(Collector::collect(), 1u);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(hookRuns, 1);
    // The hook refers to a local counter, so it must be gone before the test returns.
    Collector::removeHook(id);
    Collector::collect();
    EXPECT_EQ(hookRuns, 1);
    // Both collections count, even the second, for which this test deferred nothing.
    EXPECT_EQ(Collector::count(), before + 2);
}
