#pragma once
#include "core/Closure.h"
#include "core/Value.h"

namespace plindex {

/// Calls a save or load's completion closure, when one was given, with whether it worked.
inline void reportCompletion(const core::Value& onComplete, bool ok) {
    if (core::Closure* c = onComplete.closure()) c->call({ok});
}

}  // namespace plindex
