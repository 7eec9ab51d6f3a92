/*
 * Pins down how core::invokeListenerList walks a list that its own listeners change. Each test
 * fills a fixture's list with recording closures, runs one pass and compares the order of calls,
 * the arguments or the captured log. Together they fix the stepping rule: the index moves on when
 * the listener just called is still in the list or has thrown, and stays put when it removed
 * itself and returned normally.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Listeners.h"
#include "core/Log.h"

using core::Array;
using core::Closure;
using core::Value;

namespace {
// A listener list whose closures record their calls in `calls`.
struct Fixture {
    core::Ref<Array> list = Array::make();
    std::vector<std::string> calls;

    Value add(const std::string& name, std::function<void(std::span<const Value>)> extra = {}) {
        // Captures `this`, so the fixture must stay where it is while its closures can run.
        Value c(Closure::make([this, name, extra](std::span<const Value> args) {
            // Recorded before `extra` runs, so a listener that throws still shows up in `calls`.
            calls.push_back(name);
            if (extra) extra(args);
            return Value();
        }));
        list->push(c);
        return c;
    }
    void run(std::initializer_list<Value> args = {}) {
        // The label and number given here are the prefix the log tests expect, "Engine:3985: ".
        core::invokeListenerList(Value(list), std::span<const Value>(args.begin(), args.size()), "Engine", 3985);
    }
};
using Calls = std::vector<std::string>;
}  // namespace

TEST(Listeners, EmptyListCallsAndLogsNothing) {
    core::LogCapture log;
    Fixture f;
    f.run();
    EXPECT_TRUE(log.lines().empty());
    core::invokeListenerList(Value(), {}, "Engine", 1);  // not a list: nothing
}

TEST(Listeners, ArgumentsThenTheListItself) {
    Fixture f;
    Value seenList;
    std::vector<Value> seen;
    f.add("a", [&](std::span<const Value> args) { seen.assign(args.begin(), args.end()); });
    f.run({Value(true), Value(2)});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], Value(true));
    EXPECT_EQ(seen[1], Value(2));
    // The list follows the two arguments given, hence three in all.
    EXPECT_EQ(seen[2], Value(f.list));
}

TEST(Listeners, EveryArgumentReachesTheListenerHoweverMany) {
    for (int n : {0, 7, 8, 12}) {
        Fixture f;
        std::vector<Value> seen;
        f.add("a", [&](std::span<const Value> args) { seen.assign(args.begin(), args.end()); });
        std::vector<Value> args;
        for (int i = 0; i < n; ++i) args.push_back(Value(i));
        core::invokeListenerList(Value(f.list), args, "Engine", 1);
        // One more than was passed, for the list at the end; n = 0 therefore still delivers one
        // argument.
        ASSERT_EQ(seen.size(), size_t(n) + 1) << n;
        for (int i = 0; i < n; ++i) EXPECT_EQ(seen[size_t(i)], Value(i)) << n;
        EXPECT_EQ(seen.back(), Value(f.list)) << n;
    }
}

TEST(Listeners, SelfRemovalLetsTheNextOneRun) {
    Fixture f;
    // Reaches the list through the last argument. Once a is gone b sits at index 0, and the
    // unmoved index finds it there.
    Value a = f.add("a", [&](auto args) { args.back().array()->remove(f.list->get(0)); });
    f.add("b");
    f.run();
    EXPECT_EQ(f.calls, (Calls{"a", "b"}));
    EXPECT_EQ(f.list->length(), 1);
}

TEST(Listeners, RemovingAnEarlierEntrySkipsTheFollowingOne) {
    Fixture f;
    Value a = f.add("a");
    // b runs at index 1, and removing a shifts it to 0. The index still moves to 2, which now
    // holds d, so c is missed.
    f.add("b", [&](auto) { f.list->remove(a); });
    f.add("c");
    f.add("d");
    f.run();
    EXPECT_EQ(f.calls, (Calls{"a", "b", "d"}));
}

TEST(Listeners, AppendedClosuresRunInTheSamePass) {
    Fixture f;
    f.add("a", [&](auto) {
        // The length has to be read again at each step for this entry to be reached.
        if (f.calls.size() == 1) f.add("late");
    });
    f.run();
    EXPECT_EQ(f.calls, (Calls{"a", "late"}));
}

TEST(Listeners, DuplicateRemovingOneCopyStillAdvances) {
    Fixture f;
    Value a = f.add("a", [&](auto) {
        // The list goes from a, a, b to a, b. The index moves to 1, so b runs and the remaining
        // copy of a does not.
        if (f.calls.size() == 1) f.list->remove(f.list->get(0));
    });
    f.list->push(a);
    f.add("b");
    f.run();
    // a ran, removed one copy of itself, was still found so the index advanced past the second copy.
    EXPECT_EQ(f.calls, (Calls{"a", "b"}));
}

TEST(Listeners, ThrownTextIsLoggedAtTheFixedLineAndTheWalkGoesOn) {
    core::LogCapture log;
    Fixture f;
    f.add("a", [](auto) { throw core::ScriptError("boom"); });
    // A null entry is logged like a thrown text and does not keep b from running.
    f.list->push(Value());  // null element
    f.add("b");
    f.run();
    EXPECT_EQ(f.calls, (Calls{"a", "b"}));
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Engine:3985: boom", "Engine:3985: Null Function Pointer"}));
}

TEST(Listeners, RemovedItselfThenThrewSkipsItsSuccessor) {
    core::LogCapture log;
    Fixture f;
    f.add("a", [&](auto) {
        f.list->remove(f.list->get(0));
        // Unlike a plain self-removal, the throw makes the index advance: the list is now b, c and
        // index 1 is c.
        throw core::ScriptError("x");
    });
    f.add("b");
    f.add("c");
    f.run();
    EXPECT_EQ(f.calls, (Calls{"a", "c"}));
}

TEST(Listeners, NonTextErrorsPropagateAndStopThePass) {
    Fixture f;
    // Not a ScriptError, so the walk lets it through to the caller unlogged and b is never
    // reached.
    f.add("a", [](auto) { throw std::runtime_error("fatal"); });
    f.add("b");
    EXPECT_THROW(f.run(), std::runtime_error);
    EXPECT_EQ(f.calls, (Calls{"a"}));
}
