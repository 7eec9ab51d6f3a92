#pragma once

namespace plindex {

/// Writes through what scripts changed in place in the physics' lists they hold (`sharedList`)
/// since their last read. A list that refuses what was written takes the physics' list back; the
/// others still flush, and the first refusal is then thrown as a script error naming its list.
/// Costs nothing while no script holds a list.
void flushSharedLists();

}  // namespace plindex
