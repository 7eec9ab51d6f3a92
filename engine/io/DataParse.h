#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plindex {

/// The lenient text forms of the game data: integers, numbers, flags and comma lists.
class DataParse {
public:
    /// A leading integer: hexadecimal after "0x"/"0X", else an optionally signed decimal after
    /// leading blanks; 0 when the text holds no number. Values beyond 32 bits keep the low 32 bits.
    static int toInt(std::string_view s);
    /// A leading floating-point number after leading blanks; NaN when there is none.
    static double toFloat(std::string_view s);
    /// True only for the exact text "true".
    static bool toBoolean(std::string_view s) { return s == "true"; }
    /// Splits at every occurrence of sep; the empty text gives one empty piece.
    static std::vector<std::string> split(std::string_view s, std::string_view sep);
    /// floor(v / 10) * 10: a frame duration rounded down to a multiple of 10 ms (at least
    /// -2147483640, the lowest multiple of 10 an int holds).
    static int floorTo10(int v);
};

}  // namespace plindex

#include "core/IntMap.h"
#include "core/Object.h"
#include "core/Shared.h"
#include "platform/xml/XmlElement.h"

namespace core {
class Array;
class StrMap;
}  // namespace core

namespace plindex {

/// Stores v under k, replacing what the table held there (the engine's tables keep one entry
/// per key where the data says a later element replaces an earlier one).
template <class V>
void replaceIn(core::IntTable<V>& table, int k, V v) {
    while (table.remove(k)) {
    }
    table.set(k, std::move(v));
}
template <class T>
void replaceIn(core::IntMapOf<T>& table, int k, core::Ref<T> v) {
    while (table.remove(k)) {
    }
    table.set(k, std::move(v));
}

/// Throws the reader failure for bad data in `el`: the text, with the element's file and line.
[[noreturn]] void dataError(const platform::XmlElement& el, const std::string& text);

/// Largest index a data file may name for an array slot (tile IDs, list orders, autotile flags
/// are far below it); larger values are reported instead of growing an array without bound.
inline constexpr int MAX_DATA_INDEX = 65535;

/// Throws the reader failure for an animation of more than MAX_DATA_INDEX frames (a sprite's or a
/// background's: the engine makes a tile or steps a clock for each). `what` names the element
/// ("animation 0 of sprite 3"), `how` says how it gives them ("declares", "lists").
void checkFrameCount(const platform::XmlElement& el, const std::string& what, const char* how,
                     int64_t frames);

/// The "value" texts of a list element's children, each at the place its "order" names. An order
/// outside 0 to MAX_DATA_INDEX is an error; `what` names the list in it ("list L", "a list").
core::Ref<core::Array> readOrderedTexts(const platform::XmlElement& list, const std::string& what);
/// The "value" texts of a map element's children under their "key".
core::Ref<core::StrMap> readKeyedTexts(const platform::XmlElement& map);

}  // namespace plindex
