/*
 * Turns the texts of the game data into numbers, pieces and engine containers. The parsing methods
 * are static and keep no state, and a malformed number gives a fallback value instead of an error.
 * Rejecting bad data is left to the free functions, which throw an XmlError carrying the element's
 * source and line. readOrderedTexts joins the two sides: it parses an order with toInt, checks its
 * range and fails through dataError.
 */
#include "engine/io/DataParse.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/Value.h"

namespace plindex {

int DataParse::toInt(std::string_view s) {
    size_t i = 0;
    // The prefix must stand at the very start: " 0x10" and "-0x10" take the decimal path, which
    // stops at the x and gives 0.
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        uint64_t v = 0;
        bool any = false;
        for (i = 2; i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])); ++i) {
            int d = std::isdigit(static_cast<unsigned char>(s[i]))
                        ? s[i] - '0'
                        : (std::tolower(static_cast<unsigned char>(s[i])) - 'a' + 10);
            v = (v << 4) | uint64_t(d);
            any = true;
        }
        // Digits shifted past the top of v are lost, but the low 32 bits stay exact: "0xFFFFFFFF"
        // gives -1.
        return any ? int32_t(uint32_t(v)) : 0;
    }
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    uint64_t v = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
        v = v * 10 + uint64_t(s[i] - '0');
    // Wrapping of v leaves its low 32 bits exact, and negating them as unsigned avoids signed
    // overflow: "4294967295" gives -1 and "-2147483648" the lowest int.
    uint32_t low = uint32_t(v);
    return int32_t(neg ? uint32_t(0) - low : low);
}

double DataParse::toFloat(std::string_view s) {
    return core::parseLeadingNumber(s);
}

std::vector<std::string> DataParse::split(std::string_view s, std::string_view sep) {
    std::vector<std::string> out;
    if (sep.empty()) {
        out.emplace_back(s);
        return out;
    }
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        // The rest after the last separator is a piece too, even when empty: "a,,b" gives "a", "",
        // "b", and "a," gives "a" and "".
        if (p == std::string_view::npos) {
            out.emplace_back(s.substr(start));
            return out;
        }
        out.emplace_back(s.substr(start, p - start));
        start = p + sep.size();
    }
}

int DataParse::floorTo10(int v) {
    // Below -2147483640 the multiple of 10 is past the int range: the lowest one in it stands for
    // it (a duration below 0 shows its frame for no time either way).
    constexpr int lowest = std::numeric_limits<int>::min() / 10 * 10;
    // Floor rounds towards the lower multiple for negative values as well: 19 gives 10 and -5
    // gives -10.
    return v < lowest ? lowest : int(std::floor(double(v) / 10.0) * 10.0);
}

}  // namespace plindex

#include "core/Array.h"
#include "core/StrMap.h"
#include "platform/xml/XmlError.h"

namespace plindex {

void dataError(const platform::XmlElement& el, const std::string& text) {
    throw platform::XmlError(text, el.source(), el.line());
}

void checkFrameCount(const platform::XmlElement& el, const std::string& what, const char* how,
                     int64_t frames) {
    if (frames > MAX_DATA_INDEX)
        dataError(el, what + ": " + how + " " + std::to_string(frames) + " frames, more than " +
                          std::to_string(MAX_DATA_INDEX));
}

core::Ref<core::Array> readOrderedTexts(const platform::XmlElement& list, const std::string& what) {
    auto out = core::Array::make();
    for (auto& item : list.children()) {
        // An order without a number parses as 0, so its value goes to the first slot.
        int order = DataParse::toInt(item.att("order"));
        if (order < 0 || order > MAX_DATA_INDEX)
            dataError(item, item.name() + " of " + what + " has order " + std::to_string(order) +
                                ", outside 0 to " + std::to_string(MAX_DATA_INDEX));
        out->set(order, item.att("value"));
    }
    return out;
}

core::Ref<core::StrMap> readKeyedTexts(const platform::XmlElement& map) {
    auto out = core::StrMap::make();
    for (auto& item : map.children()) out->set(item.att("key"), item.att("value"));
    return out;
}

}  // namespace plindex
