/*
 * Builds a Font from the ID, atlas ID and name alone, ignoring the element's content, and
 * registers the reader's class so that it can be made by name.
 */
#include "engine/io/FontReader.h"

#include "core/Registry.h"
#include "engine/models/Font.h"

namespace plindex {

core::Ref<Resource> FontReader::read(int ID, int atlasID, const std::string&, const std::string& name,
                                     const platform::XmlElement&) {
    return std::make_shared<Font>(ID, atlasID, name, false);
}

VOSTRIK_REGISTER(FontReader, "com.plindex.io.FontReader", "com.plindex.io.AbstractReader") {
    c.constructor<>().method<&FontReader::accepts>("accepts");
}

}  // namespace plindex
