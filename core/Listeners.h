#pragma once
#include <span>

#include "core/Value.h"

namespace core {

/// Walks a listener list (an `Array` of closures) and calls each closure with the arguments
/// followed by the list itself. The length is read afresh on every iteration (appended closures
/// run in the same pass); the index advances only while the called closure is still in the list
/// (so a closure may remove itself). A thrown text is logged as `source`:`line` with the text as
/// the message and the walk goes on at the next index; a null element counts as one that throws
/// "Null Function Pointer"; anything else that is thrown leaves the walk unchanged.
void invokeListenerList(const Value& listeners, std::span<const Value> args, const char* source, int line);

}  // namespace core
