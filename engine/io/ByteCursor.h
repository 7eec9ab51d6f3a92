#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ScriptError.h"

namespace plindex {

/// Reads signed big-endian integers from outside bytes, never past their end: a short read throws
/// a `core::ScriptError` naming the file and the offset.
class ByteCursor {
public:
    ByteCursor(std::string_view bytes, std::string file) : bytes_(bytes), file_(std::move(file)) {}

    size_t position() const { return pos_; }
    size_t remaining() const { return bytes_.size() - pos_; }
    const std::string& file() const { return file_; }

    int32_t readInt() { return int32_t(read(4)); }
    int16_t readShort() { return int16_t(read(2)); }

    /// Throws the reader's error for this file at `offset`.
    [[noreturn]] void fail(const std::string& what, size_t offset) const {
        throw core::ScriptError(file_ + ": " + what + " at offset " + std::to_string(offset));
    }

private:
    uint32_t read(size_t n) {
        if (remaining() < n) fail("ends early (" + std::to_string(n) + " bytes wanted)", pos_);
        uint32_t v = 0;
        for (size_t i = 0; i < n; ++i) v = v << 8 | uint8_t(bytes_[pos_ + i]);
        pos_ += n;
        return v;
    }

    std::string_view bytes_;
    std::string file_;
    size_t pos_ = 0;
};

}  // namespace plindex
