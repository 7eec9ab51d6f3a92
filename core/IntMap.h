#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/OrderedMap.h"
#include "core/Value.h"

namespace core {

/// An integer-keyed table with several entries per key: storing under a present key adds an
/// entry, a look-up gives the first (oldest) one, removal by key takes out exactly one. Iterates
/// in insertion order; removing any entry during a walk by position is safe.
template <class V>
class IntTable {
public:
    struct Entry {
        int32_t key;
        V value;
        bool alive;
    };

    bool empty() const { return live_ == 0; }
    size_t size() const { return live_; }
    bool exists(int32_t k) const {
        auto it = index_.find(k);
        return it != index_.end() && !it->second.empty();
    }
    /// The first entry under k, nullptr when none.
    V* find(int32_t k) {
        auto it = index_.find(k);
        return it == index_.end() || it->second.empty() ? nullptr : &entries_[it->second.front()].value;
    }
    const V* find(int32_t k) const { return const_cast<IntTable*>(this)->find(k); }
    V get(int32_t k) const {
        const V* v = find(k);
        return v ? *v : V();
    }
    /// Adds an entry (also when k is present).
    void set(int32_t k, V v) {
        if (entries_.size() > 16 && entries_.size() > 2 * live_ && walkers_ == 0) compact();
        index_[k].push_back(uint32_t(entries_.size()));
        entries_.push_back(Entry{k, std::move(v), true});
        ++live_;
    }
    /// Removes the first entry under k; true when there was one.
    bool remove(int32_t k) {
        auto it = index_.find(k);
        if (it == index_.end() || it->second.empty()) return false;
        Entry& e = entries_[it->second.front()];
        e.alive = false;
        e.value = V();
        it->second.erase(it->second.begin());
        if (it->second.empty()) index_.erase(it);
        --live_;
        return true;
    }
    void clear() {
        entries_.clear();
        index_.clear();
        live_ = 0;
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
    void compact() {
        std::vector<Entry> kept;
        kept.reserve(live_);
        for (auto& e : entries_)
            if (e.alive) kept.push_back(std::move(e));
        entries_ = std::move(kept);
        index_.clear();
        for (uint32_t i = 0; i < entries_.size(); ++i) index_[entries_[i].key].push_back(i);
    }

    std::vector<Entry> entries_;
    std::unordered_map<int32_t, std::vector<uint32_t>> index_;
    size_t live_ = 0;
    int walkers_ = 0;
};

/// An integer-keyed table of dynamic values, shared by reference.
class IntMap final : public Object {
public:
    IntMap() : Object(ObjectKind::IntMap) {}
    static Ref<IntMap> make() { return std::make_shared<IntMap>(); }
    IntTable<Value> table;
};

}  // namespace core
