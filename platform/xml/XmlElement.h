#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace platform {

struct XmlSource;

/// A handle to one element of a parsed XML document. Copies are cheap and keep the document
/// alive. A default-made handle is null: every query on it answers "absent".
class XmlElement {
public:
    XmlElement() = default;

    bool isNull() const { return node_ == nullptr; }
    explicit operator bool() const { return node_ != nullptr; }

    /// The element's tag name ("" for a null handle).
    std::string name() const;
    /// True when the element carries the attribute.
    bool has(std::string_view attr) const;
    /// The attribute's text; throws `XmlError` with the text name + " is missing attribute " +
    /// attr when it is absent.
    std::string att(std::string_view attr) const;
    /// The attribute's text, or `fallback` when it is absent.
    std::string attOr(std::string_view attr, std::string_view fallback) const;
    /// Every attribute in document order.
    std::vector<std::pair<std::string, std::string>> attributes() const;

    /// The first child element named `name`; throws `XmlError` with the text name + " is missing
    /// element " + child when there is none.
    XmlElement child(std::string_view name) const;
    /// The first child element named `name`, or a null handle.
    XmlElement findChild(std::string_view name) const;
    /// True when a child element named `name` exists.
    bool hasChild(std::string_view name) const { return !findChild(name).isNull(); }
    /// Every element child in document order.
    std::vector<XmlElement> children() const;
    /// Every element child named `name` in document order.
    std::vector<XmlElement> children(std::string_view name) const;
    /// The first element child, or a null handle.
    XmlElement firstChild() const;
    /// The next element sibling, or a null handle (walks without building lists).
    XmlElement nextSibling() const;

    /// The text inside the element: its text and CDATA children joined, as written.
    std::string text() const;

    /// The source name of the document (usually the file path).
    const std::string& source() const;
    /// 1-based line of the element's start tag; 0 when unknown.
    int line() const;

    /// Same element of the same document.
    friend bool operator==(const XmlElement& a, const XmlElement& b) { return a.node_ == b.node_; }

private:
    friend class XmlDocument;
    XmlElement(std::shared_ptr<const XmlSource> doc, pugi::xml_node_struct* node)
        : doc_(std::move(doc)), node_(node) {}
    [[noreturn]] void fail(const std::string& text) const;

    std::shared_ptr<const XmlSource> doc_;
    pugi::xml_node_struct* node_ = nullptr;
};

}  // namespace platform
