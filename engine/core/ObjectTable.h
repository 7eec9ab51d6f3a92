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

}  // namespace plindex
