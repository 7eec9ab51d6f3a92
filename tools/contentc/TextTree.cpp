/*
 * Turns indented text into a tree of Node objects and writes such a tree out as XML. Parsing goes
 * line by line: indentation picks the parent, and parseLine builds the element with its attributes
 * in source order. Each node keeps its file and line, so that the attribute lookups, and checks
 * made long after parsing, can name the place of a fault. Writing puts each tag on a line of its
 * own, a layout that the scene checks in Validate.cpp depend on.
 */
#include "TextTree.h"

#include <cstdlib>

namespace contentc {

bool Node::has(const std::string& k) const {
    for (auto& a : attrs)
        if (a.first == k) return true;
    return false;
}

// The returned reference points into attrs, so it must not be used after the attributes change or
// the node is gone.
const std::string& Node::at(const std::string& k) const {
    for (auto& a : attrs)
        if (a.first == k) return a.second;
    throw ContentError(where() + " is missing attribute " + k);
}

std::string Node::get(const std::string& k, const std::string& fallback) const {
    for (auto& a : attrs)
        if (a.first == k) return a.second;
    return fallback;
}

// The fallback covers only an absent attribute; one that is present but malformed throws.
double Node::num(const std::string& k, double fallback) const {
    if (!has(k)) return fallback;
    const std::string& s = at(k);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The first test catches text with no number at its start, such as an empty value; the second
    // catches leftovers, as in "12px".
    if (end == s.c_str() || *end) throw ContentError(where() + ": attribute " + k + " is not a number: " + s);
    return v;
}

namespace {

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '@' ||
           c == ':';
}

// Expects i at the first character of the name, past the indentation.
std::unique_ptr<Node> parseLine(const std::string& s, size_t i, const std::string& file, int line) {
    auto n = std::make_unique<Node>();
    n->file = file;
    n->line = line;
    auto fail = [&](const std::string& what) {
        throw ContentError(file + ":" + std::to_string(line) + ": " + what);
    };
    while (i < s.size() && isNameChar(s[i])) n->name += s[i++];
    if (n->name.empty()) fail("expected an element name");
    for (;;) {
        while (i < s.size() && s[i] == ' ') ++i;
        if (i >= s.size()) break;
        std::string key;
        while (i < s.size() && isNameChar(s[i])) key += s[i++];
        // A bare word without "=" is an error, and no space may stand before the "=".
        if (key.empty() || i >= s.size() || s[i] != '=') fail("expected key=value after " + n->name);
        ++i;
        std::string val;
        if (i < s.size() && s[i] == '"') {
            ++i;
            bool closed = false;
            while (i < s.size()) {
                char c = s[i++];
                if (c == '\\' && i < s.size()) {
                    val += s[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    val += c;
                }
            }
            if (!closed) fail("unterminated quoted value of " + key);
        } else {
            while (i < s.size() && s[i] != ' ') val += s[i++];
        }
        // The lookups return the first match, so a second value would be silently ignored if it
        // were let in.
        for (auto& a : n->attrs)
            if (a.first == key) fail("attribute " + key + " given twice");
        n->attrs.emplace_back(key, val);
    }
    return n;
}

std::string escape(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
            case '&':
                o += "&amp;";
                break;
            case '<':
                o += "&lt;";
                break;
            case '>':
                o += "&gt;";
                break;
            case '"':
                o += "&quot;";
                break;
            // A raw line break would be read back as a space by an XML parser, and would split the
            // element over two lines.
            case '\n':
                o += "&#10;";
                break;
            default:
                o += c;
        }
    }
    return o;
}

void writeXml(const Node& n, int depth, std::string& out) {
    out.append(size_t(depth) * 2, ' ');
    out += "<" + n.name;
    for (auto& a : n.attrs)
        if (a.first.empty() || a.first[0] != '@') out += " " + a.first + "=\"" + escape(a.second) + "\"";
    if (n.children.empty()) {
        out += "/>\n";
        return;
    }
    out += ">\n";
    for (auto& c : n.children) writeXml(*c, depth + 1, out);
    out.append(size_t(depth) * 2, ' ');
    out += "</" + n.name + ">\n";
}

}  // namespace

std::unique_ptr<Node> parseTextTree(const std::string& text, const std::string& file) {
    auto root = std::make_unique<Node>();
    root->file = file;
    // The chain of open elements with their indents. The root's -1 is below any real indent, so
    // the stack never runs empty.
    std::vector<std::pair<int, Node*>> stack{{-1, root.get()}};
    size_t pos = 0;
    int line = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string s = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        // Without a final newline, pos moves past text.size() and ends the loop after this last
        // line.
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        ++line;
        if (!s.empty() && s.back() == '\r') s.pop_back();
        size_t i = 0;
        while (i < s.size() && s[i] == ' ') ++i;
        if (i < s.size() && s[i] == '\t')
            throw ContentError(file + ":" + std::to_string(line) + ": tab in indentation");
        if (i == s.size() || s[i] == '#') continue;
        // Dropping entries at the same or a deeper indent leaves the parent on top. For indents 0,
        // 2, 4, 2 the last line drops 4 and 2 and becomes a second child of the element at 0.
        int indent = int(i);
        while (stack.back().first >= indent) stack.pop_back();
        auto n = parseLine(s, i, file, line);
        // Taken before the move; it stays valid because the node itself does not move when the
        // children vector grows.
        Node* raw = n.get();
        stack.back().second->children.push_back(std::move(n));
        stack.emplace_back(indent, raw);
    }
    return root;
}

std::string toXml(const Node& root) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The root has no name of its own, so only its children are written.
    for (auto& c : root.children) writeXml(*c, 0, out);
    return out;
}

}  // namespace contentc
