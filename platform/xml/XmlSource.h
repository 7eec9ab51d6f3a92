#pragma once
// Private to the XML reader: the parsed tree shared by every element handle.
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace platform {

struct XmlSource {
    pugi::xml_document doc;
    std::string source;
    std::vector<size_t> lineStarts;  ///< byte offset where each line begins

    /// 1-based line of a byte offset; 0 when unknown.
    int lineAt(ptrdiff_t offset) const;
};

}  // namespace platform
