#pragma once

namespace physics {

/// Final GJK simplex carried from one distance query to the next.
class P2SimplexCache {
public:
    double metric = 0.0;
    int count = 0;
    int indexA[3] = {0, 0, 0};
    int indexB[3] = {0, 0, 0};
};

}  // namespace physics
