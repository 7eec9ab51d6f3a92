#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace core {

/// Counts a running walk over a map, so that compaction waits until no walk can observe it.
struct WalkGuard {
    explicit WalkGuard(int& walkers) : w(walkers) { ++w; }
    ~WalkGuard() { --w; }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;
    int& w;
};

/// A hash map that iterates in insertion order. Storing under a present key replaces the value in
/// place; removal leaves a hole that iteration skips, so removing the entry being visited (or any
/// other) during a walk by position is safe. Holes are compacted when no walk can observe it
/// (on insertion outside any walk, once they outnumber the live entries).
template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedMap {
public:
    struct Entry {
        K key;
        V value;
        bool alive;
    };

    size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    bool has(const K& k) const { return index_.find(k) != index_.end(); }

    V* find(const K& k) {
        auto it = index_.find(k);
        return it == index_.end() ? nullptr : &entries_[it->second].value;
    }
    const V* find(const K& k) const {
        auto it = index_.find(k);
        return it == index_.end() ? nullptr : &entries_[it->second].value;
    }
    /// The value under k, or a default-constructed V.
    V get(const K& k) const {
        const V* v = find(k);
        return v ? *v : V();
    }
    void set(const K& k, V v) {
        auto it = index_.find(k);
        if (it != index_.end()) {
            entries_[it->second].value = std::move(v);
            return;
        }
        if (entries_.size() > 16 && entries_.size() > 2 * index_.size() && walkers_ == 0) compact();
        index_.emplace(k, uint32_t(entries_.size()));
        entries_.push_back(Entry{k, std::move(v), true});
    }
    bool remove(const K& k) {
        auto it = index_.find(k);
        if (it == index_.end()) return false;
        Entry& e = entries_[it->second];
        e.alive = false;
        e.value = V();
        index_.erase(it);
        return true;
    }
    void clear() {
        entries_.clear();
        index_.clear();
    }

    /// Calls f(key, value) for every live entry in insertion order; entries added during the
    /// walk are visited too, removed ones are skipped.
    template <class F>
    void forEach(F&& f) {
        WalkGuard guard(walkers_);
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (!entries_[i].alive) continue;
            K k = entries_[i].key;  // copies: f may grow the map
            V v = entries_[i].value;
            f(k, v);
        }
    }
    /// Read-only walk; f must not change the map.
    template <class F>
    void forEach(F&& f) const {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].alive) f(entries_[i].key, entries_[i].value);
    }
    std::vector<K> keys() const {
        std::vector<K> out;
        out.reserve(size());
        forEach([&](const K& k, const V&) { out.push_back(k); });
        return out;
    }
    std::vector<V> values() const {
        std::vector<V> out;
        out.reserve(size());
        forEach([&](const K&, const V& v) { out.push_back(v); });
        return out;
    }

    /// Raw slots (live and dead) for walks by position.
    size_t slotCount() const { return entries_.size(); }
    const Entry& slot(size_t i) const { return entries_[i]; }
    Entry& slot(size_t i) { return entries_[i]; }

private:
    void compact() {
        std::vector<Entry> kept;
        kept.reserve(index_.size());
        for (auto& e : entries_)
            if (e.alive) kept.push_back(std::move(e));
        entries_ = std::move(kept);
        for (uint32_t i = 0; i < entries_.size(); ++i) index_[entries_[i].key] = i;
    }

    std::vector<Entry> entries_;
    std::unordered_map<K, uint32_t, Hash, Eq> index_;
    int walkers_ = 0;
};

}  // namespace core
