/*
 * Turns tagged text back into script values by recursive descent: read() takes one tag byte and
 * either returns a value at once or goes on to read digits, a text or nested values. The helpers
 * share one cursor, pos_, and fail() puts it in the error message, so several paths step it back
 * to the faulty byte first. The list of texts, the null count and the key byte count last as long
 * as the parser, so consecutive read() calls on one object share them. parse() wraps a single
 * read() and accepts only white space after it.
 */
#include "platform/serialize/ValueParser.h"

#include <charconv>
#include <limits>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"

namespace platform {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void ValueParser::fail(const std::string& what) const {
    throw core::ScriptError("Invalid serialized data at offset " + std::to_string(pos_) + ": " + what);
}

char ValueParser::next() {
    if (pos_ >= in_.size()) fail("unexpected end of input");
    return in_[pos_++];
}

// The sign is not counted in maxDigits. Callers pass 10, so the result stays within 9999999999
// either way and cannot overflow a long long; they check narrower ranges themselves.
long long ValueParser::readInt(size_t maxDigits) {
    bool neg = false;
    if (peek() == '-') {
        neg = true;
        ++pos_;
    }
    size_t start = pos_;
    long long v = 0;
    while (pos_ < in_.size() && isDigit(in_[pos_])) {
        if (pos_ - start >= maxDigits) fail("number too long");
        v = v * 10 + (in_[pos_++] - '0');
    }
    if (pos_ == start) fail(atEnd() ? "unexpected end of input" : "digits expected");
    return neg ? -v : v;
}

// The length counts encoded bytes, not decoded ones: "5:a%20b" takes the five bytes a%20b and
// yields the three characters "a b".
std::string ValueParser::readTextBody() {
    long long len = readInt(10);
    if (len < 0) fail("negative text length");
    if (next() != ':') fail("':' expected after text length");
    // pos_ never exceeds the input size, so the subtraction cannot wrap. Without this test substr
    // would quietly return a shorter text.
    if (static_cast<unsigned long long>(len) > in_.size() - pos_) fail("text length beyond the end of input");
    std::string_view enc = in_.substr(pos_, size_t(len));
    std::string out;
    out.reserve(enc.size());
    for (size_t i = 0; i < enc.size(); ++i) {
        if (enc[i] != '%') {
            out += enc[i];
            continue;
        }
        // Both digits must lie within the declared length: in "a%20b" the escape at i = 1 passes
        // because 3 < 5 and gives 2 * 16 + 0 = 32, a space, while a text ending in "%2" fails.
        int hi = i + 2 < enc.size() ? hexDigit(enc[i + 1]) : -1;
        int lo = hi >= 0 ? hexDigit(enc[i + 2]) : -1;
        if (lo < 0) {
            // pos_ still marks the start of the text, so adding i makes the error point at the
            // percent sign.
            pos_ += i;
            fail("bad percent escape in text");
        }
        out += char(hi * 16 + lo);
        i += 2;
    }
    pos_ += enc.size();
    return out;
}

// Tag 'y' adds a new text; the other tag refers back by index, so after "y1:a" and "y1:b", "R1"
// gives "b". The result refers into texts_, so copy it before another text is read, since growth
// can move the elements.
const core::Value& ValueParser::readText(char tag) {
    if (tag == 'y') {
        texts_.emplace_back(readTextBody());
        return texts_.back();
    }
    long long idx = readInt(10);
    if (idx < 0 || static_cast<unsigned long long>(idx) >= texts_.size()) fail("text reference out of range");
    return texts_[size_t(idx)];
}

std::string ValueParser::readKey() {
    char tag = next();
    if (tag != 'y' && tag != 'R') {
        --pos_;
        fail("text expected as key");
    }
    const std::string& key = readText(tag).str();
    keyBytes_ += key.size();
    // For an input of 100 bytes the budget is 16 * 100 + 1048576 = 1050176 decoded key bytes.
    if (keyBytes_ > kKeyBytesPerInputByte * in_.size() + kKeyBytesAllowance)
        fail("keys too long for the size of the input");
    return key;
}

double ValueParser::readDouble() {
    size_t start = pos_;
    while (pos_ < in_.size() && pos_ - start < 64) {
        char c = in_[pos_];
        if (!(isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) break;
        ++pos_;
    }
    double d = 0;
    // from_chars must consume the entire scanned run, so "1-2" fails rather than reading as 1. A
    // leading '+' is refused as well.
    auto r = std::from_chars(in_.data() + start, in_.data() + pos_, d);
    if (r.ec != std::errc() || r.ptr != in_.data() + pos_) {
        pos_ = start;
        fail("bad number");
    }
    return d;
}

core::Value ValueParser::read() {
    // Tested before the count goes up, so 512 nested values pass and the 513th fails. The guard's
    // destructor gives the level back even when a nested read throws.
    if (depth_ >= kMaxDepth) fail("values nested too deeply");
    struct Depth {
        int& d;
        explicit Depth(int& d) : d(d) { ++d; }
        ~Depth() { --d; }
    } depth(depth_);

    char tag = next();
    switch (tag) {
        case 'n':
            return {};
        case 't':
            return true;
        case 'f':
            return false;
        case 'z':
            return 0;
        case 'k':
            return std::numeric_limits<double>::quiet_NaN();
        case 'm':
            return -std::numeric_limits<double>::infinity();
        case 'p':
            return std::numeric_limits<double>::infinity();
        case 'i': {
            long long v = readInt(10);
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
                fail("integer out of range");
            }
            return static_cast<int>(v);
        }
        case 'd':
            return readDouble();
        case 'y':
        case 'R':
            return readText(tag);  // shared with every other reference to the same text
        case 'a': {
            auto arr = core::Array::make();
            for (;;) {
                // At the end of the input peek() gives '\0', which leads to read(), whose next()
                // throws; truncated text therefore cannot keep the loop running.
                char c = peek();
                if (c == 'h') {
                    ++pos_;
                    return arr;
                }
                if (c == 'u') {
                    ++pos_;
                    long long run = readInt(10);
                    // nulls_ never passes kMaxNullRun, so the subtraction cannot wrap. The total
                    // covers all arrays: after 1000000 nulls a further run may hold at most 48576.
                    if (run < 0 || static_cast<unsigned long long>(run) > kMaxNullRun - nulls_) {
                        fail("run of nulls too long");
                    }
                    nulls_ += size_t(run);
                    arr->items.resize(arr->items.size() + size_t(run));
                    continue;
                }
                arr->items.push_back(read());
            }
        }
        case 'b':
        case 'o': {
            const char end = tag == 'b' ? 'h' : 'g';
            auto map = core::StrMap::make();
            while (peek() != end) {
                std::string key = readKey();
                map->set(key, read());
            }
            ++pos_;
            return map;
        }
        case 'q': {
            auto map = core::IntMap::make();
            while (peek() != 'h') {
                // For "q:5i7h" this takes the ':', then the key 5 up to the 'i', then the value 7.
                if (next() != ':') {
                    --pos_;
                    fail("':' expected before integer key");
                }
                long long k = readInt(10);
                if (k < std::numeric_limits<int32_t>::min() || k > std::numeric_limits<int32_t>::max()) {
                    fail("integer key out of range");
                }
                map->table.set(static_cast<int32_t>(k), read());
            }
            ++pos_;
            return map;
        }
        default:
            break;
    }
    // Also reached by 'h', 'g' or 'u' where a value has to start.
    --pos_;
    fail(std::string("unknown tag '") + (tag >= 32 && tag < 127 ? std::string(1, tag) : "?") + "'");
}

// An empty text throws in the first next(), so a caller that accepts empty files has to test for
// that beforehand.
core::Value ValueParser::parse(std::string_view text) {
    ValueParser p(text);
    core::Value v = p.read();
    while (!p.atEnd()) {
        char c = p.in_[p.pos_];
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') p.fail("unexpected data after the value");
        ++p.pos_;
    }
    return v;
}

}  // namespace platform
