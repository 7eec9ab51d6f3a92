/*
 * Builds an ActorType from one element: body settings and flags come from attributes, and the
 * enabled children of "snippets" become BehaviorInstance objects. Control runs from read through
 * readBehaviors to readBehavior, which hands nested values to readList or readMap; both of these
 * type their entries with readItem. The behaviour functions are static and keep no state, so they
 * can be called without a reader object.
 */
#include "engine/io/ActorTypeReader.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/Registry.h"
#include "engine/behavior/BehaviorInstance.h"
#include "engine/io/DataParse.h"
#include "engine/models/actor/ActorType.h"
#include "platform/xml/XmlElement.h"
#include "platform/xml/XmlNative.h"

namespace plindex {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF, which a plain char can hold for non-ASCII bytes.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

/// One item of a list or map: typed by its element name; nested lists and maps hold texts.
bool readItem(const platform::XmlElement& item, core::Value& out) {
    std::string kind = lower(item.name());
    if (kind == "number") {
        out = DataParse::toFloat(item.att("value"));
    } else if (kind == "text") {
        out = item.att("value");
    } else if (kind == "bool" || kind == "boolean") {
        out = DataParse::toBoolean(item.att("value"));
    } else if (kind == "list") {
        out = readOrderedTexts(item, "a list");
    } else if (kind == "map") {
        out = readKeyedTexts(item);
    } else {
        // An unknown element name leaves `out` untouched; the false result makes readList and
        // readMap drop the entry.
        return false;
    }
    return true;
}

}  // namespace

core::Ref<Resource> ActorTypeReader::read(int ID, int atlasID, const std::string&, const std::string& name,
                                          const platform::XmlElement& xml) {
    physics::P2BodyDef bodyDef;
    bodyDef.fixedRotation = DataParse::toBoolean(xml.att("fixedrot"));
    std::string bodyType = xml.att("bodytype");
    // Any text other than "0" or "1", an empty one included, selects type 2.
    bodyDef.type = bodyType == "0" ? 0 : bodyType == "1" ? 1 : 2;
    bodyDef.linearDamping = DataParse::toFloat(xml.att("ldamp"));
    bodyDef.angularDamping = DataParse::toFloat(xml.att("adamp"));
    bodyDef.friction = DataParse::toFloat(xml.att("fric"));
    bodyDef.bounciness = DataParse::toFloat(xml.att("rest"));
    bodyDef.mass = DataParse::toFloat(xml.att("mass"));
    bodyDef.aMass = DataParse::toFloat(xml.att("inertia"));
    bodyDef.allowSleep = false;
    bodyDef.awake = true;
    bodyDef.bullet = DataParse::toBoolean(xml.att("continuous"));
    bodyDef.active = true;
    bodyDef.ignoreGravity = DataParse::toBoolean(xml.att("ignoreg"));
    int spriteID = DataParse::toInt(xml.att("sprite"));
    int groupID = DataParse::toInt(xml.att("gid"));
    int physicsMode = DataParse::toInt(xml.att("physicsMode"));
    if (!knownPhysicsMode(physicsMode))
        dataError(xml, "actor type " + std::to_string(ID) + ": physicsMode " + std::to_string(physicsMode) +
                           " is none of 0, 1 and 2");
    bool autoScale = DataParse::toBoolean(xml.att("ascale"));
    bool pausable = DataParse::toBoolean(xml.att("pausable"));
    // Types 0 and 1 ignore gravity whatever "ignoreg" says. Only this flag is widened: with
    // bodytype "0" and a false "ignoreg", the ActorType receives true while bodyDef.ignoreGravity
    // stays false.
    bool ignoreGravity = bodyDef.ignoreGravity || bodyDef.type == 0 || bodyDef.type == 1;
    auto behaviorValues = readBehaviors(xml.child("snippets"));
    std::string t = xml.att("eventsnippetid");
    // An empty or negative ID means there is no event snippet. Otherwise it joins the behaviours
    // with an empty value map, after readBehaviors has run, so it takes the place of an entry with
    // the same ID text.
    if (!t.empty() && DataParse::toInt(t) >= 0)
        behaviorValues->set(
            t, core::Value(std::make_shared<BehaviorInstance>(DataParse::toInt(t), core::StrMap::make())));
    return std::make_shared<ActorType>(ID, atlasID, name, groupID, spriteID, behaviorValues, bodyDef,
                                       physicsMode, autoScale, pausable, ignoreGravity);
}

core::Ref<core::StrMap> ActorTypeReader::readBehaviors(const platform::XmlElement& snippets) {
    auto out = core::StrMap::make();
    // Disabled behaviours are left out altogether. The key is the attribute's text, not the parsed
    // number, so "7" and "07" would be separate entries.
    for (auto& c : snippets.children())
        if (DataParse::toBoolean(c.att("enabled"))) out->set(c.att("id"), core::Value(readBehavior(c)));
    return out;
}

core::Ref<BehaviorInstance> ActorTypeReader::readBehavior(const platform::XmlElement& xml) {
    int id = DataParse::toInt(xml.att("id"));
    auto values = core::StrMap::make();
    for (auto& v : xml.children()) {
        std::string key = v.att("id");
        // The plain text is stored first and stays when the element has no child or its "list"
        // kind is neither 1 (list) nor 2 (map); otherwise the nested value replaces it under the
        // same key.
        values->set(key, v.att("val"));
        if (v.firstChild()) {
            int kind = DataParse::toInt(v.att("list"));
            if (kind == 1)
                values->set(key, core::Value(readList(v)));
            else if (kind == 2)
                values->set(key, core::Value(readMap(v)));
        }
    }
    return std::make_shared<BehaviorInstance>(id, values);
}

core::Ref<core::Array> ActorTypeReader::readList(const platform::XmlElement& xml) {
    auto out = core::Array::make();
    for (auto& item : xml.children()) {
        // The place in the array comes from the "order" attribute, not from where the item stands
        // in the file.
        int position = DataParse::toInt(item.att("order"));
        core::Value v;
        if (readItem(item, v)) out->insert(position, std::move(v));
    }
    return out;
}

core::Ref<core::StrMap> ActorTypeReader::readMap(const platform::XmlElement& xml) {
    auto out = core::StrMap::make();
    for (auto& item : xml.children()) {
        // Maps have no order to keep; when a key is repeated, the later readable item wins.
        std::string key = item.att("key");
        core::Value v;
        if (readItem(item, v)) out->set(key, std::move(v));
    }
    return out;
}

// `read` is not named here: the base class given as the third argument registers it.
VOSTRIK_REGISTER(ActorTypeReader, "com.plindex.io.ActorTypeReader", "com.plindex.io.AbstractReader") {
    c.constructor<>()
        .method<&ActorTypeReader::accepts>("accepts")
        .staticMethod<&ActorTypeReader::readBehaviors>("readBehaviors")
        .staticMethod<&ActorTypeReader::readBehavior>("readBehavior")
        .staticMethod<&ActorTypeReader::readList>("readList")
        .staticMethod<&ActorTypeReader::readMap>("readMap");
}

}  // namespace plindex
