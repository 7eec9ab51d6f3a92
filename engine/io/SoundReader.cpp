/*
 * Converts the attributes of one sound element into a Sound and registers the reader under its
 * script-visible name, with the constructor and the accepts test reachable from there.
 */
#include "engine/io/SoundReader.h"

#include "core/Registry.h"
#include "engine/io/DataParse.h"
#include "engine/models/Sound.h"
#include "platform/xml/XmlElement.h"

namespace plindex {

core::Ref<Resource> SoundReader::read(int ID, int atlasID, const std::string&, const std::string& name,
                                      const platform::XmlElement& xml) {
    bool stream = DataParse::toBoolean(xml.att("stream"));
    bool loop = DataParse::toBoolean(xml.att("loop"));
    double pan = DataParse::toFloat(xml.att("pan"));
    double volume = DataParse::toFloat(xml.att("volume"));
    std::string type = xml.att("type");
    auto sound = std::make_shared<Sound>(ID, name, stream, loop, pan, volume, type);
    // The atlas ID is not among the constructor arguments, so it is set here before the sound is
    // handed out.
    sound->atlasID = atlasID;
    return sound;
}

VOSTRIK_REGISTER(SoundReader, "com.plindex.io.SoundReader", "com.plindex.io.AbstractReader") {
    c.constructor<>().method<&SoundReader::accepts>("accepts");
}

}  // namespace plindex
