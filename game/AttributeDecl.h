#pragma once
// One line per attribute of a game script class: `VOSTRIK_ATTRIBUTES((Speed, "Speed", Number, 0), ...)`
// gives each attribute its field (`_Speed`), a setter that notifies the property's watchers
// (`set_Speed(v)`), its registration by name and its row in the class's attribute table, which the
// constructor turns into the name map and the game's behaviour definitions must match.
#include <span>
#include <string>
#include <string_view>

#include "core/Convert.h"

namespace scripts {

/// The kind of an attribute: its field's type and the element name of its data definition.
enum class AttributeKind : unsigned char {
    Boolean,    ///< bool; "bool"
    Number,     ///< double (whole numbers too); "number"
    Text,       ///< std::string; "text"
    Control,    ///< a control's name, std::string; "control"
    Animation,  ///< an animation's name, std::string; "animation"
    List,       ///< a new empty list per script; "list"
    Map,        ///< text-keyed map, none until written; "map"
    Actor,      ///< an actor reference; "actor"
    Image,      ///< an image on a layer (`BitmapWrapper`); "image"
    ThisActor,  ///< the "Actor" entry of an actor behaviour: no field of its own (the base's `actor`)
                ///< and no definition in the game data
};

/// One row of a class's attribute table, in declaration order.
struct AttributeDecl {
    const char* displayName;   ///< the designer's name: "Sprite Priority?"
    const char* internalName;  ///< the field's name: "_SpritePriority" ("actor" for `ThisActor`)
    AttributeKind kind;
    const char* defaultText;  ///< the definition's default in its data form ("true", "0.3", "")
};

/// The element name of an attribute kind in the behaviour definitions.
const char* kindName(AttributeKind kind);

/// The internal name of a display name: "_" and the display name without every character that is
/// not a letter or a digit ("Sprite Priority?" gives "_SpritePriority").
std::string internalName(std::string_view displayName);

/// True when `internal` is the internal name of `display` (checked at compile time per attribute).
constexpr bool isInternalNameOf(const char* display, const char* internal) {
    if (*internal++ != '_') return false;
    for (; *display; ++display) {
        const char c = *display;
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (keep && *internal++ != c) return false;
    }
    return *internal == '\0';
}

/// A field's value for its watchers (`Dependent` defers the conversion to the setter's use).
template <class Dependent, class F>
core::Value attributeValue(const F& field) {
    return core::ConvOf<F>::to(field);
}

constexpr bool sameText(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

}  // namespace scripts

// ---- A for-each over macro arguments (up to 256) ----
#define VOSTRIK_PARENS ()
#define VOSTRIK_EXPAND(...) VOSTRIK_EXPAND4(VOSTRIK_EXPAND4(VOSTRIK_EXPAND4(VOSTRIK_EXPAND4(__VA_ARGS__))))
#define VOSTRIK_EXPAND4(...) VOSTRIK_EXPAND3(VOSTRIK_EXPAND3(VOSTRIK_EXPAND3(VOSTRIK_EXPAND3(__VA_ARGS__))))
#define VOSTRIK_EXPAND3(...) VOSTRIK_EXPAND2(VOSTRIK_EXPAND2(VOSTRIK_EXPAND2(VOSTRIK_EXPAND2(__VA_ARGS__))))
#define VOSTRIK_EXPAND2(...) VOSTRIK_EXPAND1(VOSTRIK_EXPAND1(VOSTRIK_EXPAND1(VOSTRIK_EXPAND1(__VA_ARGS__))))
#define VOSTRIK_EXPAND1(...) __VA_ARGS__
#define VOSTRIK_FOR_EACH(macro, ...) __VA_OPT__(VOSTRIK_EXPAND(VOSTRIK_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define VOSTRIK_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(VOSTRIK_FOR_EACH_AGAIN VOSTRIK_PARENS(macro, __VA_ARGS__))
#define VOSTRIK_FOR_EACH_AGAIN() VOSTRIK_FOR_EACH_STEP

// ---- Per kind: the field, whether there is one, the internal name and the default's data text ----
#define VOSTRIK_FIELD_Boolean(id, ...) bool _##id{__VA_ARGS__};
#define VOSTRIK_FIELD_Number(id, ...) double _##id{__VA_ARGS__};
#define VOSTRIK_FIELD_Text(id, ...) std::string _##id{__VA_ARGS__};
#define VOSTRIK_FIELD_Control(id, ...) std::string _##id;
#define VOSTRIK_FIELD_Animation(id, ...) std::string _##id;
#define VOSTRIK_FIELD_List(id, ...) core::Ref<core::Array> _##id = ::scripts::newList();
#define VOSTRIK_FIELD_Map(id, ...) core::Ref<core::StrMap> _##id;
#define VOSTRIK_FIELD_Actor(id, ...) core::Ref<plindex::Actor> _##id;
#define VOSTRIK_FIELD_Image(id, ...) core::Ref<plindex::BitmapWrapper> _##id;
#define VOSTRIK_FIELD_ThisActor(id, ...)

#define VOSTRIK_IF_FIELD_Boolean(...) __VA_ARGS__
#define VOSTRIK_IF_FIELD_Number(...) __VA_ARGS__
#define VOSTRIK_IF_FIELD_Text(...) __VA_ARGS__
#define VOSTRIK_IF_FIELD_Control(...) __VA_ARGS__
#define VOSTRIK_IF_FIELD_Animation(...) __VA_ARGS__
#define VOSTRIK_IF_FIELD_List(...) __VA_ARGS__
#define VOSTRIK_IF_FIELD_Map(...) __VA_ARGS__
#define VOSTRIK_IF_FIELD_Actor(...) __VA_ARGS__
#define VOSTRIK_IF_FIELD_Image(...) __VA_ARGS__
#define VOSTRIK_IF_FIELD_ThisActor(...)

#define VOSTRIK_DEFAULT_TEXT_Boolean(...) #__VA_ARGS__
#define VOSTRIK_DEFAULT_TEXT_Number(...) #__VA_ARGS__
#define VOSTRIK_DEFAULT_TEXT_Text(...) "" __VA_ARGS__
#define VOSTRIK_DEFAULT_TEXT_Control(...) ""
#define VOSTRIK_DEFAULT_TEXT_Animation(...) ""
#define VOSTRIK_DEFAULT_TEXT_List(...) ""
#define VOSTRIK_DEFAULT_TEXT_Map(...) ""
#define VOSTRIK_DEFAULT_TEXT_Actor(...) ""
#define VOSTRIK_DEFAULT_TEXT_Image(...) ""
#define VOSTRIK_DEFAULT_TEXT_ThisActor(...) ""

// ---- What one attribute tuple (id, "Display Name", Kind, default) gives ----
#define VOSTRIK_ATTR_FIELD(t) VOSTRIK_ATTR_FIELD_I t
#define VOSTRIK_ATTR_FIELD_I(id, name, kind, ...) VOSTRIK_FIELD_##kind(id, __VA_ARGS__)

#define VOSTRIK_ATTR_SETTER(t) VOSTRIK_ATTR_SETTER_I t
#define VOSTRIK_ATTR_SETTER_I(id, name, kind, ...)                                           \
    VOSTRIK_IF_FIELD_##kind(template <class V = decltype(_##id)> void set_##id(const V& v) { \
        _##id = v;                                                                           \
        this->propertyChanged("_" #id, ::scripts::attributeValue<V>(_##id));                 \
    })

#define VOSTRIK_ATTR_CHECK(t) VOSTRIK_ATTR_CHECK_I t
#define VOSTRIK_ATTR_CHECK_I(id, name, kind, ...)                                               \
    static_assert(::scripts::AttributeKind::kind == ::scripts::AttributeKind::ThisActor         \
                      ? ::scripts::sameText(name, "Actor") && ::scripts::sameText(#id, "actor") \
                      : ::scripts::isInternalNameOf(name, "_" #id),                             \
                  "the field of attribute " name " must be its internal name");

#define VOSTRIK_ATTR_ROW(t) VOSTRIK_ATTR_ROW_I t
#define VOSTRIK_ATTR_ROW_I(id, name, kind, ...)                                                      \
    ::scripts::AttributeDecl{                                                                        \
        name, ::scripts::AttributeKind::kind == ::scripts::AttributeKind::ThisActor ? #id : "_" #id, \
        ::scripts::AttributeKind::kind, VOSTRIK_DEFAULT_TEXT_##kind(__VA_ARGS__)},

// An actor or image written by name takes an object of its class; anything else stores as none,
// which the scripts' code checks for. A list or map keeps one: the scripts read through it.
#define VOSTRIK_REGISTER_Boolean(id) c.field("_" #id, &Self::_##id);
#define VOSTRIK_REGISTER_Number(id) c.field("_" #id, &Self::_##id);
#define VOSTRIK_REGISTER_Text(id) c.field("_" #id, &Self::_##id);
#define VOSTRIK_REGISTER_Control(id) c.field("_" #id, &Self::_##id);
#define VOSTRIK_REGISTER_Animation(id) c.field("_" #id, &Self::_##id);
#define VOSTRIK_REGISTER_List(id) c.field("_" #id, &Self::_##id);
#define VOSTRIK_REGISTER_Map(id) c.field("_" #id, &Self::_##id);
#define VOSTRIK_REGISTER_Actor(id) c.fieldOrNull("_" #id, &Self::_##id);
#define VOSTRIK_REGISTER_Image(id) c.fieldOrNull("_" #id, &Self::_##id);
#define VOSTRIK_REGISTER_ThisActor(id)

#define VOSTRIK_ATTR_REGISTER(t) VOSTRIK_ATTR_REGISTER_I t
#define VOSTRIK_ATTR_REGISTER_I(id, name, kind, ...) VOSTRIK_REGISTER_##kind(id)

/// The attributes of a game script class, one tuple each, in declaration order:
/// (identifier, "Display Name", kind, default). The identifier is the display name without the
/// characters that are not letters or digits (the compiler checks it); an actor behaviour lists
/// `(actor, "Actor", ThisActor, )` at the place of its "Actor" attribute.
#define VOSTRIK_ATTRIBUTES(...)                                     \
    VOSTRIK_FOR_EACH(VOSTRIK_ATTR_FIELD, __VA_ARGS__)               \
    VOSTRIK_FOR_EACH(VOSTRIK_ATTR_SETTER, __VA_ARGS__)              \
    VOSTRIK_FOR_EACH(VOSTRIK_ATTR_CHECK, __VA_ARGS__)               \
    /** The attribute table, in declaration order. */               \
    static std::span<const ::scripts::AttributeDecl> attributes() { \
        static constexpr ::scripts::AttributeDecl table[] = {       \
            VOSTRIK_FOR_EACH(VOSTRIK_ATTR_ROW, __VA_ARGS__)};       \
        return table;                                               \
    }                                                               \
    template <class B>                                              \
    static void describeAttributes(B& c) {                          \
        VOSTRIK_FOR_EACH(VOSTRIK_ATTR_REGISTER, __VA_ARGS__)        \
    }

#define VOSTRIK_CUSTOM_REGISTER(m) ::scripts::attachedOnly<&Self::m>(c, #m);
/// The class's custom events and blocks, in declaration order, for the registry.
#define VOSTRIK_CUSTOM(...)                                    \
    template <class B>                                         \
    static void describeCustom(B& c) {                         \
        VOSTRIK_FOR_EACH(VOSTRIK_CUSTOM_REGISTER, __VA_ARGS__) \
    }
