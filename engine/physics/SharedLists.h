#pragma once
#include <initializer_list>
#include <memory>

namespace plindex {

/// Writes through what scripts changed in place in the physics' lists they hold (`sharedList`)
/// since their last read. A list that refuses what was written takes the physics' list back; the
/// others still flush, and the first refusal is then thrown as a script error naming its list.
/// Costs nothing while no script holds a list. This one looks at every list held (and lets go of
/// those whose holders are gone): the engine's step, once a frame.
void flushSharedLists();
/// The same for the lists of the holders that `owners` keep (compared at the end of their chains:
/// a world's lists go with its world) and the class-wide ones, found by key: what the physics
/// does by name with one holder (a broad phase's operation, a world's step) uses those alone.
void flushSharedLists(std::initializer_list<std::shared_ptr<void>> owners);

}  // namespace plindex
