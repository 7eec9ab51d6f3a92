#pragma once
#include "engine/io/AbstractReader.h"

namespace plindex {

/// Reads "background" elements of the resource list into image or scrolling backgrounds, and a
/// scene's "color-bg" and "grad-bg" elements into colour and gradient backgrounds.
class BackgroundReader : public AbstractReader {
    VOSTRIK_CLASS(BackgroundReader)
    BackgroundReader() = default;
    bool accepts(const std::string& type) override { return type == "background"; }
    core::Ref<Resource> read(int ID, int atlasID, const std::string& type, const std::string& name,
                             const platform::XmlElement& xml) override;
};

}  // namespace plindex
