#pragma once
// When a table of records lets go of entries whose objects have ended. Every such table (records
// kept by address or by holder for what scripts made, linked or held) follows this one rule: it
// prunes once it has doubled since what its last prune left. A table so stays within twice the
// entries alive at its last prune (or a small floor), and each prune walks no more than twice
// the entries written since the one before: a write pays a constant share of the walks. A table
// that can drop an entry when what the entry names ends does that instead, and every table finds
// an entry by its key, never by a walk.
#include <cstddef>
#include <iterator>

namespace core {

class PruneSchedule {
public:
    /// `floor`: the size below which a table never prunes.
    explicit constexpr PruneSchedule(std::size_t floor = 64) : floor_(floor), next_(floor) {}

    /// Drops the entries of `table` for which `gone(entry)` holds when the table is due: it
    /// holds `next()` entries or more. Returns whether it pruned.
    template <class Table, class Gone>
    bool prune(Table& table, Gone&& gone) {
        if (std::size(table) < next_) return false;
        pruneNow(table, gone);
        return true;
    }
    /// Drops them now, whatever the size (a reset), and starts the schedule from what is left.
    template <class Table, class Gone>
    void pruneNow(Table& table, Gone&& gone) {
        std::erase_if(table, gone);
        pruned(std::size(table));
    }
    /// For a table that prunes in its own way: notes that a prune left `left` entries.
    void pruned(std::size_t left) { next_ = 2 * left > floor_ ? 2 * left : floor_; }
    /// For such a table: whether one `size` long is due a prune.
    bool due(std::size_t size) const { return size >= next_; }
    /// The size at which the table next prunes.
    std::size_t next() const { return next_; }

private:
    std::size_t floor_;
    std::size_t next_;
};

}  // namespace core
