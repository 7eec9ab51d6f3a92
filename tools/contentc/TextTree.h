#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace contentc {

/// One element of a content source: a name, ordered attributes and child elements.
struct Node {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attrs;
    std::vector<std::unique_ptr<Node>> children;
    std::string file;
    int line = 0;

    bool has(const std::string& k) const;
    /// The attribute's text; throws naming the file, line and element when it is absent.
    const std::string& at(const std::string& k) const;
    std::string get(const std::string& k, const std::string& fallback) const;
    double num(const std::string& k, double fallback) const;
    std::string where() const { return file + ":" + std::to_string(line) + ": " + name; }
};

/// A fault in a content source, with its place.
struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Reads the indented text form: one element per line ("name key=value key=\"a b\""), children
/// indented deeper than their parent, "#" comment lines. Returns a synthetic root holding the
/// top-level elements.
std::unique_ptr<Node> parseTextTree(const std::string& text, const std::string& file);

/// Writes an element tree as XML; attributes whose names begin with "@" are compiler hints and
/// are left out.
std::string toXml(const Node& root);

}  // namespace contentc
