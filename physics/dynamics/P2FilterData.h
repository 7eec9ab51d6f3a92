#pragma once

namespace physics {

/// Category, mask and group index; carried and copied but not consulted by the group filter.
class P2FilterData {
public:
    int categoryBits = 1;
    int maskBits = 0xFFFF;
    int groupIndex = 0;

    P2FilterData copy() const { return *this; }
};

}  // namespace physics
