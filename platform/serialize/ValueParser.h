#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"

namespace platform {

/// Reads the text serialization that `ValueSerializer` writes. Every length, count and index it
/// reads is checked against the input and fixed limits; malformed, truncated or oversized input
/// throws core::ScriptError naming the offset and the fault.
class ValueParser {
public:
    explicit ValueParser(std::string_view text) : in_(text) {}

    /// Reads one value at the current position. Records with named fields ("o" ... "g") and
    /// text-keyed maps read as core::StrMap, integer-keyed maps as core::IntMap.
    core::Value read();
    bool atEnd() const { return pos_ >= in_.size(); }
    size_t position() const { return pos_; }

    /// Parses a whole text holding exactly one value (trailing white space allowed).
    static core::Value parse(std::string_view text);

    /// Limits that keep hostile input from exhausting the stack or memory.
    static constexpr int kMaxDepth = 512;
    static constexpr size_t kMaxNullRun = size_t(1) << 20;  ///< nulls one "u" run (and one parse) may add
    /// Map keys are copied into each map, also when they are references: all keys read together
    /// may hold at most this many bytes per byte of input, plus `kKeyBytesAllowance`. Text values
    /// are shared, so a reference to a long text costs no more than a short one.
    static constexpr size_t kKeyBytesPerInputByte = 16;
    static constexpr size_t kKeyBytesAllowance = size_t(1) << 20;

private:
    [[noreturn]] void fail(const std::string& what) const;
    char next();
    char peek() const { return pos_ < in_.size() ? in_[pos_] : '\0'; }
    long long readInt(size_t maxDigits);
    std::string readTextBody();
    const core::Value& readText(char tag);
    std::string readKey();
    double readDouble();

    std::string_view in_;
    size_t pos_ = 0;
    int depth_ = 0;
    size_t nulls_ = 0;
    size_t keyBytes_ = 0;
    std::vector<core::Value> texts_;  ///< every text read so far, in order: what references name
};

}  // namespace platform
