/*
 * Converts text to and from percent escapes byte by byte, so a UTF-8 character of several bytes
 * becomes several escapes.
 */
#include "platform/net/PercentEncoding.h"

namespace platform {

namespace {
bool keepsAsIs(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string percentEncode(std::string_view text, bool form) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The unsigned type keeps `c >> 4` within 0 to 15 for bytes above 0x7F: 0xE9 gives "%E9".
    for (unsigned char c : text) {
        if (keepsAsIs(c)) {
            out += char(c);
        } else if (c == ' ' && form) {
            out += '+';
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The length test keeps both digits inside the text, so a trailing "%4" is copied as
        // written. For "%41", hi is 4 and lo is 1, giving byte 65, "A".
        const int hi = c == '%' && i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int lo = hi >= 0 ? hexValue(text[i + 2]) : -1;
        if (c == '+') {
            out += ' ';
        } else if (lo >= 0) {
            out += char(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace platform
