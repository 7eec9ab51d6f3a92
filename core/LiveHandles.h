#pragma once
// The script handles alive now (core::NativeBox). A run that lets go of everything it made at its
// end (a fuzz input, a test) tells by them whether a cycle still keeps something it made.
#include <vector>

namespace core {

struct ClassInfo;

/// The classes of the handles alive now, one entry a handle.
std::vector<const ClassInfo*> liveNativeHandles();

}  // namespace core
