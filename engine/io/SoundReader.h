/*
 * Declares a reader that claims two element types with one read; the definition ignores the type
 * argument and takes the Sound's type from the XML attribute.
 */
#pragma once
#include "engine/io/AbstractReader.h"

namespace plindex {

/// Reads "sound" and "music" elements into `Sound`s.
class SoundReader : public AbstractReader {
    VOSTRIK_CLASS(SoundReader)
    SoundReader() = default;
    bool accepts(const std::string& type) override { return type == "sound" || type == "music"; }
    core::Ref<Resource> read(int ID, int atlasID, const std::string& type, const std::string& name,
                             const platform::XmlElement& xml) override;
};

}  // namespace plindex
