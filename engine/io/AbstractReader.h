#pragma once
#include <string>

#include "core/Class.h"

namespace platform {
class XmlElement;
}

namespace plindex {

class Resource;

/// A resource reader: builds resources from the elements of "assets/data/resources.xml" whose
/// name it accepts.
class AbstractReader : public core::Object {
    VOSTRIK_CLASS(AbstractReader)
    /// True when this reader builds resources from elements of that name.
    virtual bool accepts(const std::string& type) = 0;
    /// The resource the element describes; the element's "id", "atlasID" and "name" come read.
    virtual core::Ref<Resource> read(int ID, int atlasID, const std::string& type, const std::string& name,
                                     const platform::XmlElement& xml) = 0;
};

}  // namespace plindex
