#pragma once

namespace physics {

/// A list of indices that grows as its entries are set, up to N of them, on fixed storage (a
/// scratch list the algorithms reuse from call to call without allocating).
template <int N>
class P2IndexList {
public:
    static constexpr int kCapacity = N;
    int items[N] = {};
    /// Entries in use: one past the highest index set so far.
    int size = 0;

    void put(int i, int value) {
        items[i] = value;
        if (i >= size) size = i + 1;
    }
    int operator[](int i) const { return items[i]; }
};

}  // namespace physics
