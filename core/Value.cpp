/*
 * Implements how a dynamic value is built, converted, compared, hashed and printed, plus the edits
 * and texts of the shared containers. A constructor fixes the kind tag, and later calls test that
 * tag before using the payload, so the downcasts on obj_ need no runtime check. Conversions chain:
 * toInt falls back on toFloat, which for objects falls back on toText, so asking a container for a
 * number prints it first. Equality and hash form a pair and must change together.
 */
#include "core/Value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/IntMap.h"
#include "core/StrMap.h"

namespace core {

std::string Object::toString() const { return "[object]"; }

namespace {
// str() returns a reference, so the kinds that hold no text need a string that outlives the call.
const std::string kEmpty;

Kind kindOf(ObjectKind k) {
    switch (k) {
        case ObjectKind::Text: return Kind::String;
        case ObjectKind::Closure: return Kind::Closure;
        case ObjectKind::Array: return Kind::Array;
        case ObjectKind::Map: return Kind::Map;
        case ObjectKind::IntMap: return Kind::IntMap;
        default: return Kind::Object;
    }
}
}  // namespace

// A string_view cannot be built from a null pointer, so an empty text stands in until the body
// swaps it for null.
Value::Value(const char* s) : Value(std::string_view(s ? s : "")) {
    if (!s) *this = Value();
}
Value::Value(std::string_view s) : kind_(Kind::String), i_(0), obj_(std::make_shared<Text>(std::string(s))) {}
Value::Value(std::string&& s) : kind_(Kind::String), i_(0), obj_(std::make_shared<Text>(std::move(s))) {}
// The kind is read from obj before the last initialiser moves it away; a null reference becomes
// the null value.
Value::Value(Ref<Object> obj) : kind_(obj ? kindOf(obj->objectKind()) : Kind::Null), i_(0), obj_(std::move(obj)) {}

const std::string& Value::str() const {
    return kind_ == Kind::String ? static_cast<const Text*>(obj_.get())->text : kEmpty;
}

Array* Value::array() const { return kind_ == Kind::Array ? static_cast<Array*>(obj_.get()) : nullptr; }
StrMap* Value::map() const { return kind_ == Kind::Map ? static_cast<StrMap*>(obj_.get()) : nullptr; }
Closure* Value::closure() const {
    return kind_ == Kind::Closure ? static_cast<Closure*>(obj_.get()) : nullptr;
}

// Drops the fraction and keeps the low 32 bits: 4294967297.0 gives 1 and 2147483648.0 gives
// -2147483648.
int32_t truncToInt(double f) {
    if (!std::isfinite(f)) return 0;
    // The bound is 2^63; casting a double outside the range of int64_t is undefined, so those give
    // 0.
    if (f >= 9.2233720368547758e18 || f <= -9.2233720368547758e18) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(f))));
}

double parseLeadingNumber(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\f' ||
                            s[i] == '\v'))
        ++i;
    size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Counts digits on both sides of the point, so ".5" and "5." parse while "." gives NaN.
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return std::nan("");
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // j looks ahead so that an exponent without digits is left out: "2e+" reads as 2.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        size_t expDigits = 0;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++expDigits;
        if (expDigits > 0) i = j;
    }
    // strtod sees only the scanned span, as it would accept hex by itself: "0x10" stops after the
    // first 0.
    std::string num(s.substr(start, i - start));
    return std::strtod(num.c_str(), nullptr);
}

std::string numberToText(double f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, while 1e15 prints
    // as 1e+15.
    std::snprintf(buf, sizeof buf, "%.15g", f);
    return buf;
}

double Value::toFloat() const {
    switch (kind_) {
        case Kind::Null: return 0.0;
        case Kind::Bool: return b_ ? 1.0 : 0.0;
        case Kind::Int: return i_;
        case Kind::Float: return f_;
        case Kind::String: return parseLeadingNumber(str());
        default: return parseLeadingNumber(toText());
    }
}

int32_t Value::toInt() const {
    switch (kind_) {
        case Kind::Null: return 0;
        case Kind::Bool: return b_ ? 1 : 0;
        case Kind::Int: return i_;
        default: return truncToInt(toFloat());
    }
}

bool Value::toBool() const {
    if (kind_ == Kind::Bool) return b_;
    // Truncation comes first, so 0.5 is false, and so is the text "true", which parses to NaN and
    // then 0.
    return toInt() != 0;
}

std::string Value::toText() const {
    switch (kind_) {
        case Kind::Null: return "null";
        case Kind::Bool: return b_ ? "true" : "false";
        case Kind::Int: return std::to_string(i_);
        case Kind::Float: return numberToText(f_);
        case Kind::String: return str();
        default: return obj_->toString();
    }
}

bool operator==(const Value& a, const Value& b) {
    if (a.kind_ == Kind::Null || b.kind_ == Kind::Null) return a.kind_ == b.kind_;
    if (a.isNumber() && b.isNumber()) {
        if (a.kind_ == Kind::Int && b.kind_ == Kind::Int) return a.i_ == b.i_;
        return a.toFloat() == b.toFloat();
    }
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
        case Kind::Bool: return a.b_ == b.b_;
        case Kind::String: return a.obj_ == b.obj_ || a.str() == b.str();
        case Kind::Closure:
            return a.obj_ == b.obj_ ||
                   static_cast<const Closure*>(a.obj_.get())->sameFunction(*static_cast<const Closure*>(b.obj_.get()));
        default: return a.obj_ == b.obj_;
    }
}

size_t Value::hash() const {
    switch (kind_) {
        case Kind::Null: return 0;
        case Kind::Bool: return b_ ? 1 : 2;
        // Hashed as a double because Int 1 equals Float 1.0, and equal keys must share a hash.
        case Kind::Int: return std::hash<double>()(double(i_));
        case Kind::Float: return std::hash<double>()(f_ == 0.0 ? 0.0 : f_);
        case Kind::String: return std::hash<std::string>()(str());
        case Kind::Closure: return static_cast<const Closure*>(obj_.get())->identityHash();
        default: return std::hash<const void*>()(obj_.get());
    }
}

// A negative index is ignored; one past the end pads with nulls, so index 5 on length 2 gives
// length 6.
void Array::set(int i, Value v) {
    if (i < 0) return;
    ++changes_;
    if (size_t(i) >= items.size()) items.resize(size_t(i) + 1);
    items[size_t(i)] = std::move(v);
}

Value Array::pop() {
    if (items.empty()) return Value();
    ++changes_;
    Value v = std::move(items.back());
    items.pop_back();
    return v;
}

int Array::indexOf(const Value& v) const {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == v) return int(i);
    return -1;
}

bool Array::remove(const Value& v) {
    int i = indexOf(v);
    if (i < 0) return false;
    ++changes_;
    items.erase(items.begin() + i);
    return true;
}

// A negative position counts from the end, and both ends clamp: with three elements, -1 inserts
// before the last, -5 at the front and 9 appends.
void Array::insert(int pos, Value v) {
    int n = length();
    if (pos < 0) pos = std::max(0, n + pos);
    if (pos > n) pos = n;
    ++changes_;
    items.insert(items.begin() + pos, std::move(v));
}

namespace {
/// The containers whose text is being made, outermost first: one that holds itself (a script can
/// build that) prints as "..." where it comes round again, and nesting stops at a fixed depth.
class Printing {
public:
    explicit Printing(const Object* o) {
        auto& open = stack();
        again_ = open.size() >= 64 || std::find(open.begin(), open.end(), o) != open.end();
        // Pushed only when not a repeat, and the destructor pops on the same condition, which
        // keeps the stack balanced.
        if (!again_) open.push_back(o);
    }
    ~Printing() {
        if (!again_) stack().pop_back();
    }
    bool again() const { return again_; }

private:
    // One stack per thread serves arrays and maps alike, so a cycle running through both is
    // caught.
    static std::vector<const Object*>& stack() {
        thread_local std::vector<const Object*> open;
        return open;
    }
    bool again_;
};
}  // namespace

std::string Array::toString() const {
    const Printing printing(this);
    if (printing.again()) return "[...]";
    std::string s = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) s += ',';
        s += items[i].toText();
    }
    return s + "]";
}

std::string StrMap::toString() const {
    // Must be a named local: it keeps this map on the stack while the nested values print.
    const Printing printing(this);
    if (printing.again()) return "{...}";
    std::string s = "{";
    bool first = true;
    map.forEach([&](const std::string& k, const Value& v) {
        if (!first) s += ", ";
        first = false;
        s += k + " => " + v.toText();
    });
    return s + "}";
}

}  // namespace core
