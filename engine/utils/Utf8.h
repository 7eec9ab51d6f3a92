#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace plindex::utf8 {

/// How many bytes the character starting at s[i] takes (i below s.size()): a lead byte and its
/// continuation bytes, or 1 for a byte that starts no whole sequence (a stray continuation byte,
/// a sequence broken or cut short by the end of the text, one past the last code 0x10FFFF).
/// Fonts and labels all count by it.
inline size_t lengthAt(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return 1;
    for (size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    // Above 0x10FFFF: a lead byte past 0xF4, or 0xF4 with a second byte past 0x8F.
    if (len == 4 && (c > 0xF4 || (c == 0xF4 && static_cast<unsigned char>(s[i + 1]) > 0x8F))) return 1;
    return len;
}

/// The code of the character of `len` bytes (as `lengthAt` gives) at s[i]; a byte that starts no
/// sequence stands for the code of its value.
inline int codeAt(std::string_view s, size_t i, size_t len) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (len == 1) return int(c);
    unsigned v = c & (0x7Fu >> len);
    for (size_t k = 1; k < len; ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    return int(v);
}

/// Calls f(code, first byte, bytes) for every character of the text, in order.
template <class F>
void forEach(std::string_view s, F&& f) {
    for (size_t i = 0; i < s.size();) {
        const size_t len = lengthAt(s, i);
        f(codeAt(s, i, len), i, len);
        i += len;
    }
}

/// The character codes of the text, into `out` (emptied first).
inline void decode(std::string_view s, std::vector<int>& out) {
    out.clear();
    forEach(s, [&](int code, size_t, size_t) { out.push_back(code); });
}

/// The number of characters of the text.
inline size_t count(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += lengthAt(s, i)) ++n;
    return n;
}

/// Where the text's last character starts; 0 for an empty text. Every byte that is no
/// continuation byte starts a character, so the last one is the longest whole sequence that
/// ends the text, else its last byte.
inline size_t lastStart(std::string_view s) {
    const size_t n = s.size();
    for (size_t len = 4; len > 1; --len)
        if (n >= len && lengthAt(s, n - len) == len) return n - len;
    return n == 0 ? 0 : n - 1;
}

}  // namespace plindex::utf8
