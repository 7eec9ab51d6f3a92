#pragma once
#include "core/IntMap.h"

namespace plindex {

/// An integer-keyed table of engine objects (several entries per key allowed), shared by
/// reference: reading it by name gives this same table every time.
template <class T>
class ObjectTable final : public core::Object, public core::IntTable<core::Ref<T>> {};

/// A shared table of engine objects; null while no scene is loaded.
template <class T>
using IntTableRef = core::Ref<ObjectTable<T>>;

/// Stores `v` as the only entry under `key` of a map that allows several.
inline void replaceKey(core::IntMap& m, int32_t key, core::Value v) {
    while (m.table.remove(key)) {
    }
    m.table.set(key, std::move(v));
}

}  // namespace plindex
