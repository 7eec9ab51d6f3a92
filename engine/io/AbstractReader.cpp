/*
 * Registers the abstract reader base and its two virtual methods by name, with no constructor to
 * call.
 */
#include "engine/io/AbstractReader.h"
#include "core/Registry.h"
#include "engine/models/Resource.h"
#include "platform/xml/XmlElement.h"
#include "platform/xml/XmlNative.h"

namespace plindex {

VOSTRIK_REGISTER(AbstractReader, "com.plindex.io.AbstractReader", "") {
    c.method<&AbstractReader::accepts>("accepts").method<&AbstractReader::read>("read");
}

}  // namespace plindex
