/*
 * Implements element handles over a pugixml tree: each pairs a raw node pointer with a share of
 * the document that owns it, and every handle reached from another passes that share on.
 * Navigation skips comments, text and other non-element nodes. Optional lookups answer with a null
 * handle, an empty value or the fallback, while the required ones go through fail, which attaches
 * the source name and line. The last block registers part of this for access by name.
 */
#include "platform/xml/XmlElement.h"

#include "core/Registry.h"
#include "platform/xml/XmlError.h"
#include "platform/xml/XmlNative.h"
#include "platform/xml/XmlSource.h"

namespace platform {

namespace {

pugi::xml_node nodeOf(pugi::xml_node_struct* n) {
    return pugi::xml_node(n);
}

// pugixml wants NUL-terminated names; names are short, so a small copy is fine.
std::string z(std::string_view s) {
    return std::string(s);
}

// Starts with `n` itself, so callers pass the first candidate, not the current element. Running
// out of siblings gives a null pointer.
pugi::xml_node_struct* nextElement(pugi::xml_node n) {
    while (n && n.type() != pugi::node_element) n = n.next_sibling();
    return n.internal_object();
}

}  // namespace

std::string XmlElement::name() const {
    return node_ ? nodeOf(node_).name() : std::string();
}

bool XmlElement::has(std::string_view attr) const {
    return node_ && nodeOf(node_).attribute(z(attr).c_str());
}

std::string XmlElement::att(std::string_view attr) const {
    pugi::xml_attribute a = node_ ? nodeOf(node_).attribute(z(attr).c_str()) : pugi::xml_attribute();
    // A null handle ends here too, and since its name is empty the message then starts with " is
    // missing attribute".
    if (!a) fail(name() + " is missing attribute " + std::string(attr));
    return a.value();
}

std::string XmlElement::attOr(std::string_view attr, std::string_view fallback) const {
    pugi::xml_attribute a = node_ ? nodeOf(node_).attribute(z(attr).c_str()) : pugi::xml_attribute();
    // An attribute that is present but empty gives "", not the fallback.
    return a ? std::string(a.value()) : std::string(fallback);
}

std::vector<std::pair<std::string, std::string>> XmlElement::attributes() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (!node_) return out;
    for (pugi::xml_attribute a : nodeOf(node_).attributes()) out.emplace_back(a.name(), a.value());
    return out;
}

XmlElement XmlElement::child(std::string_view name) const {
    XmlElement c = findChild(name);
    // Also throws on a null handle, so chained calls stop at the first missing element.
    if (!c) fail(this->name() + " is missing element " + std::string(name));
    return c;
}

XmlElement XmlElement::findChild(std::string_view name) const {
    if (!node_) return {};
    pugi::xml_node c = nodeOf(node_).child(z(name).c_str());
    // The new handle shares doc_, without which its node pointer would dangle once the document is
    // dropped.
    return c ? XmlElement(doc_, c.internal_object()) : XmlElement();
}

std::vector<XmlElement> XmlElement::children() const {
    std::vector<XmlElement> out;
    // Ends on the null handle that nextSibling returns after the last element.
    for (XmlElement c = firstChild(); c; c = c.nextSibling()) out.push_back(c);
    return out;
}

std::vector<XmlElement> XmlElement::children(std::string_view name) const {
    std::vector<XmlElement> out;
    if (!node_) return out;
    // Kept outside the loop because every step reuses its character pointer.
    std::string n = z(name);
    for (pugi::xml_node c = nodeOf(node_).child(n.c_str()); c; c = c.next_sibling(n.c_str())) {
        out.push_back(XmlElement(doc_, c.internal_object()));
    }
    return out;
}

XmlElement XmlElement::firstChild() const {
    if (!node_) return {};
    pugi::xml_node_struct* c = nextElement(nodeOf(node_).first_child());
    return c ? XmlElement(doc_, c) : XmlElement();
}

XmlElement XmlElement::nextSibling() const {
    if (!node_) return {};
    pugi::xml_node_struct* c = nextElement(nodeOf(node_).next_sibling());
    return c ? XmlElement(doc_, c) : XmlElement();
}

std::string XmlElement::text() const {
    std::string out;
    if (!node_) return out;
    for (pugi::xml_node c : nodeOf(node_).children()) {
        // Looks at direct children only: `<a>x<b>y</b>z</a>` gives "xz" for a.
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    }
    return out;
}

const std::string& XmlElement::source() const {
    // The result is a reference, so a null handle needs an empty string that outlives the call.
    static const std::string none;
    return doc_ ? doc_->source : none;
}

int XmlElement::line() const {
    if (!node_ || !doc_) return 0;
    // offset_debug gives a negative offset when the position is unknown, which lineAt turns into
    // 0.
    return doc_->lineAt(nodeOf(node_).offset_debug());
}

void XmlElement::fail(const std::string& text) const {
    throw XmlError(text, source(), line());
}

VOSTRIK_REGISTER_NATIVE(XmlElement, "platform.xml.XmlElement", "") {
    // Only these four are registered here; attributes and child elements stay reachable from C++
    // alone.
    c.custom("name", [](XmlElement& e) { return core::Value(e.name()); }, nullptr)
        .custom("text", [](XmlElement& e) { return core::Value(e.text()); }, nullptr)
        .custom("source", [](XmlElement& e) { return core::Value(e.source()); }, nullptr)
        .custom("line", [](XmlElement& e) { return core::Value(e.line()); }, nullptr);
}

}  // namespace platform
