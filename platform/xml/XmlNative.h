#pragma once
#include <memory>

#include "core/Native.h"

namespace platform {
class XmlElement;
}

/// An XML element reached by name is a handle on a copy of the element (which keeps its document
/// alive), registered as "platform.xml.XmlElement".
template <>
struct core::NativeTraits<platform::XmlElement> {
    static constexpr bool value = true;
    static std::shared_ptr<void> owner(const platform::XmlElement*) { return nullptr; }
};
