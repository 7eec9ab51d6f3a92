// The one rule every table of records prunes by: once it has doubled since what its last prune
// left. Written to without end while a set of entries stays alive, a table stays within twice
// them, finds each of them after every prune, and walks no more than a constant share per write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <unordered_map>
#include <vector>

#include "core/PruneSchedule.h"

namespace {

struct Written {
    std::size_t largest = 0;  ///< the table's largest size
    std::size_t walked = 0;   ///< entries the prunes looked at
    bool liveFound = true;    ///< every live entry found after every prune
};

/// Writes `writes` entries that end at once into a table that holds `live` entries alive
/// throughout (the first keys), checking the live ones after each prune.
template <class Table>
Written writeMany(std::size_t live, std::size_t writes, std::size_t floor) {
    Table table;
    core::PruneSchedule schedule(floor);
    Written w;
    auto ended = [&w, live](const auto& entry) {
        ++w.walked;
        return entry.first >= live;
    };
    for (std::size_t key = 0; key < live + writes; ++key) {
        table[key] = int(key);
        w.largest = std::max(w.largest, std::size(table));
        if (schedule.prune(table, ended))
            for (std::size_t k = 0; k < std::min(live, key + 1); ++k)
                w.liveFound = w.liveFound && table.count(k) == 1;
    }
    return w;
}

TEST(PruneSchedule, ATableStaysWithinTwiceItsLiveEntriesAndFindsThemAfterEveryPrune) {
    struct Case {
        std::size_t live, writes, floor;
    };
    for (const Case c : {Case{0, 10000, 64}, Case{1, 10000, 64}, Case{100, 10000, 64}, Case{5000, 20000, 64},
                         Case{5000, 20000, 256}, Case{40, 3, 64}}) {
        for (const Written& w :
             {writeMany<std::map<std::size_t, int>>(c.live, c.writes, c.floor),
              writeMany<std::unordered_map<std::size_t, int>>(c.live, c.writes, c.floor)}) {
            const std::size_t written = c.live + c.writes;
            EXPECT_LE(w.largest, std::max(c.floor, 2 * c.live))
                << c.live << " live, " << c.writes << " writes";
            EXPECT_TRUE(w.liveFound) << c.live << " live";
            EXPECT_LE(w.walked, 3 * written) << c.live << " live, " << c.writes << " writes: the walks stay "
                                             << "within a constant share of the writes";
        }
    }
}

// A table whose entries all stay alive doubles before it looks again: its walks stay linear too.
TEST(PruneSchedule, ATableOfLiveEntriesOnlyWalksLinearly) {
    std::vector<int> table;
    core::PruneSchedule schedule;
    std::size_t walked = 0;
    for (int i = 0; i < 100000; ++i) {
        table.push_back(i);
        schedule.prune(table, [&walked](int) {
            ++walked;
            return false;
        });
    }
    EXPECT_EQ(table.size(), 100000u);
    EXPECT_LE(walked, 2 * table.size());
}

// A reset prunes whatever the size, and the schedule starts again from what it left.
TEST(PruneSchedule, APruneNowStartsTheScheduleFromWhatItLeft) {
    std::vector<int> table(10, 1);
    table.push_back(0);
    core::PruneSchedule schedule(4);
    schedule.pruneNow(table, [](int v) { return v == 0; });
    EXPECT_EQ(table.size(), 10u);
    EXPECT_EQ(schedule.next(), 20u);
    EXPECT_FALSE(schedule.due(19));
    EXPECT_TRUE(schedule.due(20));
}

}  // namespace
