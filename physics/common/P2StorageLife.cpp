/*
 * Numbers storage lives from one program-wide atomic counter, starting at 1.
 */
#include "physics/common/P2StorageLife.h"

#include <atomic>

namespace physics {

std::uint64_t newStorageLife() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace physics
