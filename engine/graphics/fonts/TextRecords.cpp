#include "engine/graphics/fonts/TextRecords.h"

#include <algorithm>

namespace plindex {

void TextRecords::finish() {
    // Held by the owner alone, the array can next be reached only through `shared`, which writes
    // it then: a frame nobody reads the records in sets no entries.
    behind_ = array_.shared().use_count() == 1;
    if (!behind_) write();
}

const core::Ref<core::Array>& TextRecords::shared() const {
    if (behind_) {
        write();
        behind_ = false;
    }
    return array_.shared();
}

void TextRecords::assign(const core::Value& v) {
    array_.assign(v);
    behind_ = false;
}

void TextRecords::write() const {
    std::vector<core::Value>& items = array_.shared()->items;
    const size_t count = numbers_.size(), kept = std::min(count, items.size());
    // Plain pointers: a store into an entry cannot then make the loop read its bounds again.
    core::Value* const out = items.data();
    const double* const in = numbers_.data();
    for (size_t i = 0; i < kept; ++i) out[i].setFloat(in[i]);
    if (count < items.size()) items.resize(count);
    for (size_t i = kept; i < count; ++i) items.emplace_back(numbers_[i]);
}

}  // namespace plindex
