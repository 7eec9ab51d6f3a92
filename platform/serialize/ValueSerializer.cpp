/*
 * Walks a value recursively and appends its tagged text to out_, the form ValueParser reads.
 * write() picks the tag by kind and calls itself for the elements of arrays and maps; writeText()
 * and writeNumber() handle the kinds with more than one spelling. Text numbering lives in the
 * object, so everything appended to one serializer must be read back by one parser, in the same
 * order. An error is thrown midway and leaves partial output in out_, which the static functions
 * discard.
 */
#include "platform/serialize/ValueSerializer.h"

#include <charconv>
#include <cmath>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "platform/net/PercentEncoding.h"

namespace platform {

namespace {

// Nesting deeper than this can only come from a cycle (an array holding itself).
constexpr int kMaxDepth = 256;

}  // namespace

// Output exactly at the limit passes. The size is tested between steps, not on each append, so
// out_ can briefly go past the limit; the static functions test once more at the end.
void ValueSerializer::checkSize() const {
    if (out_.size() > maxSize_)
        throw core::ScriptError("Cannot serialize: the data would take more than " + std::to_string(maxSize_) +
                                " bytes");
}

void ValueSerializer::writeText(const std::string& s, const core::Ref<core::Object>& shared) {
    // Map keys come without a shared object and go straight to the lookup by content.
    auto known = shared ? shared_.find(shared) : shared_.end();
    size_t index = 0;
    if (known != shared_.end()) {
        index = known->second;
    } else {
        // cache_.size() is taken before the insertion, so the first text gets 0 and each new one
        // the next number, matching the order in which the parser fills its list. Writing "ab"
        // twice gives "y2:abR0".
        auto [it, added] = cache_.try_emplace(s, cache_.size());
        if (shared) shared_.emplace(shared, it->second);
        if (added) {
            std::string enc = percentEncode(s);
            out_ += 'y';
            // This must be the encoded length, because the parser cuts the text out by it before
            // decoding.
            out_ += std::to_string(enc.size());
            out_ += ':';
            out_ += enc;
            checkSize();
            return;
        }
        index = it->second;
    }
    out_ += 'R';
    out_ += std::to_string(index);
}

// Whole values from -1 to 255 come back from the parser as integers, other finite ones as doubles:
// 255.0 gives "i255", 256.0 gives "d256" and 3.5 gives "d3.5". NaN and the infinities are tested
// first because to_chars would spell them in letters that readDouble() does not take.
void ValueSerializer::writeNumber(double d) {
    if (std::isnan(d)) {
        out_ += 'k';
    } else if (std::isinf(d)) {
        out_ += d < 0 ? 'm' : 'p';
    } else if (d == std::floor(d) && d >= -1 && d <= 255) {
        // Small whole numbers are held as integers and written that way.
        int i = static_cast<int>(d);
        if (i == 0) {
            out_ += 'z';
        } else {
            out_ += 'i';
            out_ += std::to_string(i);
        }
    } else {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, d);  // shortest text that reads back exactly
        out_ += 'd';
        out_.append(buf, r.ptr);
    }
}

void ValueSerializer::write(const core::Value& v) {
    // Depths 0 to 256 pass, so up to 257 nested values are written, well within the 512 the parser
    // accepts.
    if (depth_ > kMaxDepth) throw core::ScriptError("Cannot serialize: values nested too deeply (a cycle?)");
    checkSize();  // shared children are written in full each time: the output can outgrow the data
    struct Depth {
        int& d;
        Depth(int& d) : d(d) { ++d; }
        ~Depth() { --d; }
    } depth(depth_);
    switch (v.kind()) {
        case core::Kind::Null:
            out_ += 'n';
            return;
        case core::Kind::Bool:
            out_ += v.rawBool() ? 't' : 'f';
            return;
        case core::Kind::Int:
            if (v.rawInt() == 0) {
                out_ += 'z';
            } else {
                out_ += 'i';
                out_ += std::to_string(v.rawInt());
            }
            return;
        case core::Kind::Float:
            writeNumber(v.rawFloat());
            return;
        case core::Kind::String:
            writeText(v.str(), v.object());
            return;
        case core::Kind::Array: {
            const auto& items = v.array()->items;
            out_ += 'a';
            for (size_t i = 0; i < items.size();) {
                if (!items[i].isNull()) {
                    write(items[i++]);
                    continue;
                }
                // Nulls at the end of the array are written too, so its length survives: 1, null,
                // null, null, 2 gives "ai1u3i2h".
                size_t run = 0;
                while (i < items.size() && items[i].isNull()) ++run, ++i;
                if (run == 1) {
                    out_ += 'n';
                } else {
                    out_ += 'u';
                    out_ += std::to_string(run);
                }
            }
            out_ += 'h';
            return;
        }
        case core::Kind::Map:
            out_ += 'b';
            v.map()->map.forEach([&](const std::string& k, const core::Value& e) {
                // Keys and text values share one numbering, so a key "a" holding the text "a"
                // gives "y1:aR0".
                writeText(k);
                write(e);
            });
            out_ += 'h';
            return;
        case core::Kind::IntMap: {
            auto m = v.as<core::IntMap>();
            out_ += 'q';
            m->table.forEach([&](int32_t k, const core::Value& e) {
                // The colon keeps a key apart from the digits of the value before it: 5 -> 7 and 6
                // -> 8 give "q:5i7:6i8h".
                out_ += ':';
                out_ += std::to_string(k);
                write(e);
            });
            out_ += 'h';
            return;
        }
        case core::Kind::Closure:
            throw core::ScriptError("Cannot serialize a function");
        case core::Kind::Object:
            break;
    }
    throw core::ScriptError("Cannot serialize " + v.toText());
}

// The record itself does not count towards the depth; its field values start at the current one.
void ValueSerializer::writeObject(const core::StrMap& fields) {
    out_ += 'o';
    fields.map.forEach([&](const std::string& k, const core::Value& e) {
        writeText(k);
        write(e);
    });
    out_ += 'g';
}

std::string ValueSerializer::serialize(const core::Value& v, size_t maxSize) {
    ValueSerializer s(maxSize);
    s.write(v);
    s.checkSize();
    return s.out_;
}

std::string ValueSerializer::serializeObject(const core::StrMap& fields, size_t maxSize) {
    ValueSerializer s(maxSize);
    s.writeObject(fields);
    s.checkSize();
    return s.out_;
}

}  // namespace platform
