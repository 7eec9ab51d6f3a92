// Script statics: values, comparisons, character codes and random numbers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/input/Key.h"

namespace plindex {

bool Script::sameAs(const core::Value& a, const core::Value& b) {
    return a == b;
}

bool Script::sameAsAny(const core::Value& value, const core::Value& a, const core::Value& b) {
    return sameAs(value, a) || sameAs(value, b);
}

bool Script::asBoolean(const core::Value& value) {
    if (value.isBool()) return value.rawBool();
    return value.isString() && value.str() == "true";
}

namespace {
/// Byte order of two texts; a null text sorts before every other. Negative, 0 or positive.
int order(const core::Value& a, const core::Value& b) {
    if (a.isNull() || b.isNull()) return int(!a.isNull()) - int(!b.isNull());
    const std::string sa = a.toText(), sb = b.toText();
    // std::string compares as unsigned bytes (char_traits<char>::compare uses memcmp semantics).
    const int c = std::string_view(sa).compare(sb);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
}  // namespace

bool Script::strCompare(const core::Value& a, const core::Value& b, int direction) {
    return direction < 0 ? strCompareBefore(a, b) : strCompareAfter(a, b);
}

bool Script::strCompareBefore(const core::Value& a, const core::Value& b) {
    return order(a, b) < 0;
}

bool Script::strCompareAfter(const core::Value& a, const core::Value& b) {
    return order(a, b) > 0;
}

double Script::asNumber(const core::Value& value) {
    switch (value.kind()) {
        case core::Kind::Null: return 0;
        case core::Kind::Int:
        case core::Kind::Float: return value.toFloat();
        case core::Kind::Bool: return value.rawBool() ? 1 : 0;
        default: return core::parseLeadingNumber(value.toText());
    }
}

bool Script::hasValue(const core::Value& value) {
    if (value.isBool() || value.isNumber()) return true;
    if (value.isString()) return !value.str().empty();
    return !value.isNull();
}

bool Script::isPrimitive(const core::Value& value) {
    return value.isBool() || value.isNumber();
}

core::Value Script::getDefaultValue(const core::Value& value) {
    if (value.isBool()) return core::Value(false);
    if (value.isNumber()) return core::Value(0);
    if (value.isString()) return core::Value("");
    return core::Value();
}

std::string Script::charFromCharCode(int code) {
    // Surrogate halves and codes past the last character give the empty text like control codes.
    return Key::characterOf(code);
}

double Script::randomFloat() {
    return Engine::random ? Engine::random() : 0.0;
}

double Script::randomFloatBetween(double a, double b) {
    const double lo = std::min(a, b), hi = std::max(a, b);
    return lo + randomFloat() * (hi - lo);
}

int Script::randomInt(double a, double b) {
    // The smaller bound is chosen before truncating: bounds 2.9 and 2.1 always give 2.
    const int lo = core::truncToInt(std::min(a, b)), hi = core::truncToInt(std::max(a, b));
    // Over the whole int range there are 2^32 results: the step is worked out in doubles and
    // kept below their count, so it converts and adds without leaving the range.
    const double count = double(hi) - lo + 1;
    const double step = std::floor(randomFloat() * count);
    return int(int64_t(lo) + int64_t(step > 0 ? std::min(step, count - 1) : 0));
}

}  // namespace plindex
