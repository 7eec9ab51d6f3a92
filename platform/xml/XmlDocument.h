#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/xml/XmlElement.h"

namespace platform {

struct XmlSource;

/// A parsed XML document. `parse` throws `XmlError` on text that is not well-formed XML.
class XmlDocument {
public:
    /// Parses `text`; `source` names it in errors (usually the file path).
    static XmlDocument parse(std::string_view text, std::string source = "<xml>");
    /// Reads and parses a file; a file that cannot be read throws `XmlError` too.
    static XmlDocument load(const std::string& path);

    /// The document's first element child (the root element).
    XmlElement firstElement() const;
    const std::string& source() const;

private:
    explicit XmlDocument(std::shared_ptr<const XmlSource> doc) : doc_(std::move(doc)) {}
    std::shared_ptr<const XmlSource> doc_;
};

}  // namespace platform
