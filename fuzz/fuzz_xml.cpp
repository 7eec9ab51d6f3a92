// Fuzz target: the XML reader. Any input must either be rejected with an XmlError or give a tree
// that can be walked completely through the reader's own calls.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    try {
        platform::XmlDocument doc = platform::XmlDocument::parse(in, "fuzz.xml");
        std::vector<platform::XmlElement> todo{doc.firstElement()};
        while (!todo.empty()) {  // iterative: deep documents must not exhaust the stack here
            platform::XmlElement e = todo.back();
            todo.pop_back();
            (void)e.text();
            (void)e.line();
            for (const auto& [name, value] : e.attributes()) {
                if (e.att(name) != e.attOr(name, "")) __builtin_trap();
            }
            try {
                e.att("\x01missing");
                __builtin_trap();
            } catch (const platform::XmlError&) {
            }
            for (platform::XmlElement c = e.firstChild(); c; c = c.nextSibling()) {
                if (e.child(c.name()).isNull()) __builtin_trap();
                todo.push_back(c);
            }
        }
    } catch (const platform::XmlError&) {
    }
    return 0;
}
