/*
 * Builds a Behavior from its definition element: readBehavior takes the header attributes, then
 * passes the children to readAttribute and stores each result under the child's ID text. The event
 * flag has to be known before the children are read, because it hides all their attributes.
 */
#include "engine/io/BehaviorReader.h"

#include "core/Registry.h"
#include "engine/behavior/Attribute.h"
#include "engine/behavior/Behavior.h"
#include "engine/io/DataParse.h"
#include "platform/xml/XmlElement.h"
#include "platform/xml/XmlNative.h"

namespace plindex {

core::Ref<Behavior> BehaviorReader::readBehavior(const platform::XmlElement& xml) {
    int id = DataParse::toInt(xml.att("id"));
    std::string name = xml.att("name");
    std::string classname = xml.attOr("class", "");
    // Testing `has` first makes a missing "attachedevent" count as false without reading it.
    bool isEvent = xml.has("attachedevent") && DataParse::toBoolean(xml.att("attachedevent"));
    auto attributes = core::StrMap::make();
    std::string type = xml.att("type");
    for (auto& c : xml.children()) {
        std::string n = c.name();
        // Children with these three names are not attributes; a child with any other name is read
        // as one.
        if (n == "snippets" || n == "blocks" || n == "events") continue;
        std::string key = c.att("id");
        attributes->set(key, core::Value(readAttribute(c, isEvent)));
    }
    return std::make_shared<Behavior>(core::Value(), core::Value(), id, name, classname, true, true,
                                      attributes, type, isEvent);
}

core::Ref<Attribute> BehaviorReader::readAttribute(const platform::XmlElement& xml, bool forceHidden) {
    int id = DataParse::toInt(xml.att("id"));
    std::string fieldName = xml.att("name");
    std::string fullName = xml.att("fullname");
    bool hidden = forceHidden || DataParse::toBoolean(xml.att("hidden"));
    // The default stays text here, whatever the element name says, and is empty when absent.
    std::string value = xml.attOr("defaultValue", "");
    return std::make_shared<Attribute>(id, fieldName, fullName, core::Value(value), xml.name(), core::Value(),
                                       hidden);
}

VOSTRIK_REGISTER(BehaviorReader, "com.plindex.io.BehaviorReader", "") {
    c.staticMethod<&BehaviorReader::readBehavior>("readBehavior")
        .staticMethod<&BehaviorReader::readAttribute>("readAttribute");
}

}  // namespace plindex
