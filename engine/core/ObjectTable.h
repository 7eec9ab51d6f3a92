#pragma once
#include <cstdint>
#include <vector>

#include "core/IntMap.h"

namespace plindex {

/// An integer-keyed table of engine objects (several entries per key allowed), shared by
/// reference: reading it by name gives this same table every time.
template <class T>
class ObjectTable final : public core::Object, public core::IntTable<core::Ref<T>> {};

/// A shared table of engine objects; null while no scene is loaded.
template <class T>
using IntTableRef = core::Ref<ObjectTable<T>>;

/// Takes out every entry under `key` that is `item` (or the first `most` of them), keeping the
/// others under the key; how many it took out. Another entry before one of the item's moves to
/// the end of the walk order.
template <class V>
int dropEntriesOf(core::IntTable<V>& table, int32_t key, const V& item, int most = INT32_MAX) {
    int dropped = 0;
    while (dropped < most && table.exists(key) && *table.find(key) == item) {
        table.remove(key);
        ++dropped;
    }
    if (dropped == most || !table.exists(key)) return dropped;
    std::vector<V> kept;
    while (const V* v = table.find(key)) {
        if (dropped < most && *v == item)
            ++dropped;
        else
            kept.push_back(*v);
        table.remove(key);
    }
    for (V& v : kept) table.set(key, std::move(v));
    return dropped;
}

/// Whether an entry under `key` is `item`.
template <class V>
bool holdsEntry(const core::IntTable<V>& table, int32_t key, const V& item) {
    if (!table.exists(key)) return false;
    if (*table.find(key) == item) return true;
    bool found = false;
    table.forEach([&](int32_t k, const V& v) { found = found || (k == key && v == item); });
    return found;
}

/// Moves the entries that are `item` from under `from` to under `to`.
template <class V>
void refileEntriesOf(core::IntTable<V>& table, int32_t from, int32_t to, const V& item) {
    for (int n = dropEntriesOf(table, from, item); n > 0; --n) table.set(to, item);
}

/// Stores `v` as the only entry under `key` of a map that allows several.
inline void replaceKey(core::IntMap& m, int32_t key, core::Value v) {
    while (m.table.remove(key)) {
    }
    m.table.set(key, std::move(v));
}

}  // namespace plindex
