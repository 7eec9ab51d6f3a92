/*
 * Converts an attribute's raw value, mostly text, into the value its type name calls for.
 * getRealValue picks the conversion by type and caches any result that is not null; the helpers
 * above it read integers, colours and resources, all by way of leadingInt. Resources and scenes
 * are looked up in the loaded game data, so those types give null until that data exists.
 */
#include "engine/behavior/Attribute.h"

#include <cctype>
#include <stdexcept>

#include "core/Array.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/io/Data.h"
#include "engine/models/Font.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "engine/models/Sound.h"
#include "engine/models/actor/ActorType.h"

namespace plindex {

// Skips white space, takes one optional sign and reads digits up to the first other character: "
// -12px" gives -12, while "- 5" and "abc" give none because a digit must follow directly.
std::optional<int> Attribute::leadingInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
    int64_t v = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
        v = (v * 10 + (s[i] - '0')) & 0xFFFFFFFFLL;  // wraps like a 32-bit integer
    v = negative ? -v : v;
    // Narrowing through unsigned types keeps the low 32 bits, so "4294967297" gives 1 and
    // "2147483648" gives -2147483648.
    return int32_t(uint32_t(uint64_t(v)));
}

namespace {

bool emptyText(const core::Value& v) {
    return v.isNull() || (v.isString() && v.toText().empty());
}

/// The resource under the value's leading integer (0 when none), null when it is not a T.
template <class T>
core::Value resourceOf(const core::Value& v) {
    // The text "null" counts as no resource, whereas other text without digits, such as "abc",
    // falls back to resource 0.
    if (emptyText(v) || v.toText() == "null") return core::Value();
    core::Ref<Data> data = Data::instance;
    if (!data) return core::Value();
    return core::Value(data->resource<T>(Attribute::leadingInt(v.toText()).value_or(0)));
}

// Unlike resourceOf, text without digits gives null here and not 0.
core::Value intOrNull(const core::Value& v) {
    if (v.isNull()) return core::Value();
    std::optional<int> i = Attribute::leadingInt(v.toText());
    return i ? core::Value(*i) : core::Value();
}

/// "r,g,b,a" parts, each a leading integer (0 when missing or not a number), as 0xAARRGGBB.
core::Value colorOf(const core::Value& v) {
    // An empty colour is opaque black, but a text with only three parts has alpha 0: "255,0,0"
    // gives 0x00FF0000.
    if (emptyText(v)) return core::Value(int32_t(0xFF000000u));
    const std::string text = v.toText();
    int parts[4] = {0, 0, 0, 0};
    size_t start = 0;
    for (int p = 0; p < 4 && start <= text.size(); ++p) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        parts[p] = Attribute::leadingInt(std::string_view(text).substr(start, end - start)).value_or(0);
        if (end == text.size()) break;
        start = end + 1;
    }
    // Alpha is the last part but ends in the top byte, so it is loaded first and the others are
    // shifted in below it: "255,128,0,255" becomes 0xFFFF8000. Parts are expected to be 0 to 255,
    // as none is masked.
    uint32_t c = uint32_t(parts[3]);
    for (int p = 0; p < 3; ++p) c = (c << 8) | uint32_t(parts[p]);
    return core::Value(int32_t(c));
}

}  // namespace

core::Value Attribute::getRealValue() {
    // Once a result is cached, later changes to value or type have no effect until realValue is
    // null again.
    if (!realValue.isNull()) return realValue;
    const std::string& t = type;
    core::Value r;
    if (t == "int") {
        r = intOrNull(value);
    } else if (t == "float" || t == "number") {
        // A null value has the text form "null" and so reads as NaN; NaN is not null and is cached
        // like any number.
        r = core::Value(core::parseLeadingNumber(value.toText()));
    } else if (t == "bool" || t == "boolean") {
        // Just the exact text "true" gives true; "1" or "TRUE" gives false.
        r = core::Value(value.isString() && value.toText() == "true");
    } else if (t == "color") {
        r = colorOf(value);
    } else if (t == "sound") {
        r = resourceOf<Sound>(value);
    } else if (t == "actortype") {
        r = resourceOf<ActorType>(value);
    } else if (t == "font") {
        r = resourceOf<Font>(value);
    } else if (t == "actorgroup") {
        r = intOrNull(value);
    } else if (t == "control" || t == "effect" || t == "animation" || t == "game-attribute" || t == "text") {
        r = value;
    } else if (t == "scene") {
        core::Ref<GameModel> model = GameModel::instance;
        // Without a model the result stays null and uncached, so a later call can still find the
        // scene.
        if (model) r = core::Value(model->scenes.get(leadingInt(value.toText()).value_or(0)));
    } else if (t == "list") {
        // An empty value yields a new array that is then cached, so later calls return that same
        // array. A filled value is returned as it is and shared, which is why Behavior copies it
        // before giving it to a script.
        r = emptyText(value) ? core::Value(core::Array::make()) : value;
    } else if (t == "map") {
        r = emptyText(value) ? core::Value(core::StrMap::make()) : value;
    } else if (t == "actor") {
        if (!value.isNull()) r = value.isString() && value.toText() == "thisactor" ? parent : intOrNull(value);
    } else if (t == "joint" || t == "region") {
        r = intOrNull(value);
    }
    if (!r.isNull()) realValue = r;
    return r;
}

VOSTRIK_REGISTER(Attribute, "com.plindex.behavior.Attribute", "") {
    c.constructor<int, std::string, std::string, core::Value, std::string, core::Value, bool>()
        .field("ID", &Attribute::ID)
        .field("fieldName", &Attribute::fieldName)
        .field("fullName", &Attribute::fullName)
        .field("type", &Attribute::type)
        .field("defaultValue", &Attribute::defaultValue)
        .field("value", &Attribute::value)
        .field("realValue", &Attribute::realValue)
        .field("parent", &Attribute::parent)
        .field("hidden", &Attribute::hidden)
        .method<&Attribute::getRealValue>("getRealValue");
}

}  // namespace plindex
