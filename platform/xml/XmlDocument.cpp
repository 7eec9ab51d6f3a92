/*
 * Turns XML text or a file into a shared tree that element handles keep alive. Parsing first
 * indexes the line starts, which serve both syntax errors and later line queries, and failures
 * leave as XmlError with the place already in the text.
 */
#include "platform/xml/XmlDocument.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/xml/XmlError.h"
#include "platform/xml/XmlSource.h"

namespace platform {

int XmlSource::lineAt(ptrdiff_t offset) const {
    if (offset < 0 || lineStarts.empty()) return 0;
    auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), static_cast<size_t>(offset));
    return static_cast<int>(it - lineStarts.begin());
}

XmlDocument XmlDocument::parse(std::string_view text, std::string source) {
    auto doc = std::make_shared<XmlSource>();
    doc->source = std::move(source);
    doc->lineStarts.push_back(0);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') doc->lineStarts.push_back(i + 1);
    }
    // load_buffer works on its own copy, so `text` need not outlive the call.
    pugi::xml_parse_result r =
        doc->doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) {
        int line = doc->lineAt(r.offset);
        // Columns count bytes from 1, not characters.
        size_t col = static_cast<size_t>(r.offset) - doc->lineStarts[line > 0 ? line - 1 : 0] + 1;
        throw XmlError::placed(doc->source + ":" + std::to_string(line) + ":" + std::to_string(col) +
                                   ": malformed XML: " + r.description(),
                               doc->source, line);
    }
    if (!doc->doc.document_element()) {
        throw XmlError::placed(doc->source + ": no root element", doc->source, 0);
    }
    return XmlDocument(std::move(doc));
}

XmlDocument XmlDocument::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buf;
    if (in) buf << in.rdbuf();
    // An empty file passes this check and is rejected by parse instead.
    if (!in || in.bad()) throw XmlError::placed(path + ": cannot read the file", path, 0);
    return parse(buf.str(), path);
}

XmlElement XmlDocument::firstElement() const {
    pugi::xml_node root = doc_->doc.document_element();
    return XmlElement(doc_, root.internal_object());
}

const std::string& XmlDocument::source() const {
    return doc_->source;
}

}  // namespace platform
