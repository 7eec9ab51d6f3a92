#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Object.h"

namespace core {

class Array;
class StrMap;
class Closure;
class Text;

/// The kind of a dynamic value.
enum class Kind : unsigned char { Null, Bool, Int, Float, String, Closure, Array, Map, IntMap, Object };

/// A dynamic value: null, boolean, 32-bit integer, 64-bit float, text, closure, shared array,
/// shared insertion-ordered text map, int map or object reference. Copying shares the referenced
/// object; comparing never allocates.
class Value {
public:
    Value() : kind_(Kind::Null), i_(0) {}
    Value(std::nullptr_t) : Value() {}
    Value(bool b) : kind_(Kind::Bool), b_(b) {}
    Value(int i) : kind_(Kind::Int), i_(i) {}
    Value(double f) : kind_(Kind::Float), f_(f) {}
    Value(float f) : kind_(Kind::Float), f_(f) {}
    Value(const char* s);
    Value(std::string_view s);
    Value(const std::string& s) : Value(std::string_view(s)) {}
    Value(std::string&& s);
    /// Any object; the kind follows the object's own classification.
    Value(Ref<Object> obj);
    template <class T>
        requires std::is_base_of_v<Object, T>
    Value(const Ref<T>& obj) : Value(std::static_pointer_cast<Object>(obj)) {}

    Kind kind() const { return kind_; }
    /// Makes this value the float `f` in place: what it held is let go, and no temporary is made
    /// (the text drawing rewrites thousands of numbers a frame this way).
    void setFloat(double f) {
        if (obj_) obj_.reset();
        kind_ = Kind::Float;
        f_ = f;
    }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isInt() const { return kind_ == Kind::Int; }
    bool isFloat() const { return kind_ == Kind::Float; }
    bool isNumber() const { return kind_ == Kind::Int || kind_ == Kind::Float; }
    bool isString() const { return kind_ == Kind::String; }
    bool isClosure() const { return kind_ == Kind::Closure; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isMap() const { return kind_ == Kind::Map; }
    /// True for every kind that refers to a shared object (texts included).
    bool isReference() const { return kind_ >= Kind::String; }

    /// Raw payloads; only meaningful for the matching kind.
    bool rawBool() const { return b_; }
    int32_t rawInt() const { return i_; }
    double rawFloat() const { return f_; }

    /// The number: integers and floats as they are, true 1, false 0, null 0, texts (and the text
    /// form of anything else) read as a leading decimal number, NaN when there is none.
    double toFloat() const;
    /// The integer form: the number truncated toward zero; outside 32 bits it is first truncated
    /// to 64 bits and keeps the low 32 bits; NaN and infinities give 0.
    int32_t toInt() const;
    /// True when the integer form is not 0 (booleans as they are; null false).
    bool toBool() const;
    /// The text form: "null", "true"/"false", integers in decimal, floats as "%.15g" ("NaN",
    /// "Infinity", "-Infinity"), texts as they are, arrays "[a,b]", objects their `toString`.
    std::string toText() const;
    /// The text of a String value (empty for any other kind).
    const std::string& str() const;

    /// The referenced object (null for non-reference kinds).
    const Ref<Object>& object() const { return obj_; }
    /// The object cast to T when it is one (null otherwise).
    template <class T>
    Ref<T> as() const {
        return std::dynamic_pointer_cast<T>(obj_);
    }
    Array* array() const;      ///< the array when the value is one, else nullptr
    StrMap* map() const;       ///< the text map when the value is one, else nullptr
    Closure* closure() const;  ///< the closure when the value is one, else nullptr

    /// Dynamic equality: the same value (the identical object, or both null) or both non-null and
    /// equal by value: numbers numerically (1 == 1.0), texts by content, booleans by value,
    /// closures by bound object and function, every other object by identity.
    friend bool operator==(const Value& a, const Value& b);
    friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }
    /// A hash consistent with `==`.
    size_t hash() const;

private:
    Kind kind_;
    union {
        bool b_;
        int32_t i_;
        double f_;
    };
    Ref<Object> obj_;
};

/// The text form of a float: "%.15g", with "NaN", "Infinity" and "-Infinity".
std::string numberToText(double f);
/// Reads the longest leading decimal number after leading white space; NaN when there is none.
double parseLeadingNumber(std::string_view s);
/// Float to 32-bit integer: truncation toward zero, then the low 32 bits of the 64-bit result.
int32_t truncToInt(double f);

struct ValueHash {
    size_t operator()(const Value& v) const { return v.hash(); }
};

/// An immutable text held by a `Value`.
class Text final : public Object {
public:
    explicit Text(std::string s) : Object(ObjectKind::Text), text(std::move(s)) {}
    std::string toString() const override { return text; }
    const std::string text;
};

}  // namespace core
