#pragma once

#include "physics/common/P2Color.h"

namespace physics {

/// The colour the world's debug drawing draws joints in; the world's `s_jointColor` by name.
extern P2Color p2_jointColor;

}  // namespace physics
