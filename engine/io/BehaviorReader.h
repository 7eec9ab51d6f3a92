#pragma once
#include "core/Class.h"

namespace platform {
class XmlElement;
}

namespace plindex {

class Attribute;
class Behavior;

/// Reads the behaviour definitions of "assets/data/behaviors.xml".
class BehaviorReader : public core::Object {
    VOSTRIK_CLASS(BehaviorReader)
    static core::Ref<Behavior> readBehavior(const platform::XmlElement& xml);
    /// forceHidden: the behaviour belongs to an event sheet, so every attribute is hidden.
    static core::Ref<Attribute> readAttribute(const platform::XmlElement& xml, bool forceHidden);
};

}  // namespace plindex
