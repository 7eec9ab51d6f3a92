/*
 * Claims resource elements whose type is exactly "font"; read does not test the type again, so
 * accepts has to be asked first.
 */
#pragma once
#include "engine/io/AbstractReader.h"

namespace plindex {

/// Reads "font" elements into `Font`s.
class FontReader : public AbstractReader {
    VOSTRIK_CLASS(FontReader)
    FontReader() = default;
    bool accepts(const std::string& type) override { return type == "font"; }
    core::Ref<Resource> read(int ID, int atlasID, const std::string& type, const std::string& name,
                             const platform::XmlElement& xml) override;
};

}  // namespace plindex
