#include "engine/io/DataParse.h"

#include <cctype>
#include <cmath>
#include <cstdint>

#include "core/Value.h"

namespace plindex {

int DataParse::toInt(std::string_view s) {
    size_t i = 0;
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
        return any ? int32_t(uint32_t(v)) : 0;
    }
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    uint64_t v = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
        v = v * 10 + uint64_t(s[i] - '0');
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
        if (p == std::string_view::npos) {
            out.emplace_back(s.substr(start));
            return out;
        }
        out.emplace_back(s.substr(start, p - start));
        start = p + sep.size();
    }
}

int DataParse::floorTo10(int v) {
    return int(std::floor(double(v) / 10.0) * 10.0);
}

}  // namespace plindex

#include "platform/xml/XmlError.h"

namespace plindex {

void dataError(const platform::XmlElement& el, const std::string& text) {
    throw platform::XmlError(text, el.source(), el.line());
}

}  // namespace plindex
