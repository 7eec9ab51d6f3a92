#pragma once
#include <cstdint>
#include <cstddef>
#include <vector>

#include "core/LiveContainers.h"
#include "core/OrderedMap.h"
#include "core/Value.h"

namespace core {

/// An integer-keyed table with several entries per key: storing under a present key adds an
/// entry, a look-up gives the first (oldest) one, removal by key takes out exactly one. Iterates
/// in insertion order; removing any entry during a walk by position is safe. The index is an
/// open-addressing hash of the keys, and entries and index reuse their storage, so a table whose
/// size stays within what it once held allocates nothing however often keys come and go.
template <class V>
class IntTable {
public:
    struct Entry {
        int32_t key;
        V value;
        bool alive;
        uint32_t next;  ///< the next entry under the same key, NONE at the last
    };

    bool empty() const { return live_ == 0; }
    size_t size() const { return live_; }
    bool exists(int32_t k) const { return slotOf(k) != nullptr; }
    /// The first entry under k, nullptr when none.
    V* find(int32_t k) {
        const Slot* s = slotOf(k);
        return s ? &entries_[s->head].value : nullptr;
    }
    const V* find(int32_t k) const { return const_cast<IntTable*>(this)->find(k); }
    V get(int32_t k) const {
        const V* v = find(k);
        return v ? *v : V();
    }
    /// Adds an entry (also when k is present).
    void set(int32_t k, V v) {
        if (entries_.size() > 16 && entries_.size() > 2 * live_ && walkers_ == 0) compact();
        if ((occupied_ + 1) * 4 > slots_.size() * 3) reindex();
        entries_.push_back(Entry{k, std::move(v), true, NONE});
        ++live_;
        link(uint32_t(entries_.size() - 1));
    }
    /// Removes the first entry under k; true when there was one.
    bool remove(int32_t k) {
        Slot* s = const_cast<Slot*>(slotOf(k));
        if (s == nullptr) return false;
        Entry& e = entries_[s->head];
        e.alive = false;
        e.value = V();
        s->head = e.next;
        if (s->head == NONE) s->state = GONE;
        --live_;
        return true;
    }
    void clear() {
        entries_.clear();
        for (Slot& s : slots_) s.state = EMPTY;
        live_ = 0;
        occupied_ = 0;
    }
    /// Calls f(key, value) for every live entry in insertion order; entries added or removed by
    /// f are handled correctly.
    template <class F>
    void forEach(F&& f) {
        WalkGuard guard(walkers_);
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (!entries_[i].alive) continue;
            V v = entries_[i].value;  // copy: f may grow the table
            f(entries_[i].key, v);
        }
    }
    /// Read-only walk; f must not change the table.
    template <class F>
    void forEach(F&& f) const {
        for (const Entry& e : entries_)
            if (e.alive) f(e.key, e.value);
    }
    std::vector<V> values() const {
        std::vector<V> out;
        out.reserve(live_);
        for (auto& e : entries_)
            if (e.alive) out.push_back(e.value);
        return out;
    }
    std::vector<int32_t> keys() const {
        std::vector<int32_t> out;
        out.reserve(live_);
        for (auto& e : entries_)
            if (e.alive) out.push_back(e.key);
        return out;
    }

private:
    static constexpr uint32_t NONE = UINT32_MAX;
    enum : uint8_t { EMPTY, USED, GONE };
    /// A key's chain of entries; GONE marks a key whose entries were all removed, which a probe
    /// steps over.
    struct Slot {
        int32_t key;
        uint8_t state;
        uint32_t head, tail;
    };

    /// Fibonacci hashing: the top bits of the product pick the slot.
    size_t home(int32_t k) const { return (uint32_t(k) * 2654435769u) >> shift_; }

    const Slot* slotOf(int32_t k) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = home(k);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[i];
            if (s.state == EMPTY) return nullptr;
            if (s.state == USED && s.key == k) return &s;
        }
    }
    /// The slot holding k, else the first free one of its probe; the index has a free slot.
    Slot& claim(int32_t k) {
        Slot* free = nullptr;
        for (size_t i = home(k);; i = (i + 1) & (slots_.size() - 1)) {
            Slot& s = slots_[i];
            if (s.state == USED && s.key == k) return s;
            if (s.state == GONE && !free) free = &s;
            if (s.state == EMPTY) return free ? *free : s;
        }
    }
    /// Files entry `at` last in its key's chain; the index has a free slot.
    void link(uint32_t at) {
        const int32_t k = entries_[at].key;
        Slot& s = claim(k);
        if (s.state == USED) {
            entries_[s.tail].next = at;
        } else {
            if (s.state == EMPTY) ++occupied_;
            s = Slot{k, USED, at, at};
        }
        s.tail = at;
    }
    /// Rebuilds the index from the live entries, growing it only when the keys need room.
    void reindex() {
        size_t keys = 1;
        for (const Slot& s : slots_) keys += s.state == USED;
        size_t n = slots_.empty() ? 16 : slots_.size();
        while (keys * 2 > n) n *= 2;
        if (n != slots_.size()) {
            slots_.resize(n);
            shift_ = 32;
            for (size_t m = n; m > 1; m >>= 1) --shift_;
        }
        for (Slot& s : slots_) s.state = EMPTY;
        occupied_ = 0;
        for (uint32_t i = 0; i < entries_.size(); ++i) {
            if (!entries_[i].alive) continue;
            entries_[i].next = NONE;
            link(i);
        }
    }
    /// Moves the live entries to the front, in order, keeping the storage.
    void compact() {
        size_t kept = 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (!entries_[i].alive) continue;
            if (kept != i) entries_[kept] = std::move(entries_[i]);
            ++kept;
        }
        entries_.erase(entries_.begin() + std::ptrdiff_t(kept), entries_.end());
        reindex();
    }

    std::vector<Entry> entries_;
    std::vector<Slot> slots_;  ///< size a power of two, or empty
    size_t live_ = 0;
    size_t occupied_ = 0;  ///< slots USED or GONE
    int shift_ = 32;
    int walkers_ = 0;
};

/// An integer-keyed table of dynamic values, shared by reference.
class IntMap final : public Object, public LiveContainer {
public:
    IntMap() : Object(ObjectKind::IntMap), LiveContainer(this) {}
    static Ref<IntMap> make() { return std::make_shared<IntMap>(); }
    IntTable<Value> table;

private:
    void dropContents() override {
        auto gone = std::move(table);
        table = {};
    }
};

}  // namespace core
