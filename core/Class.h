#pragma once
#include "core/Object.h"

/// Declares the registry hooks inside a registered class's body; leaves the access public. The
/// class is described in its .cpp file with `VOSTRIK_REGISTER` (core/Registry.h).
#define VOSTRIK_CLASS(T)                                                 \
public:                                                                  \
    static ::core::ClassInfo& staticClass();                             \
    const ::core::ClassInfo* classInfo() const override { return &staticClass(); }
