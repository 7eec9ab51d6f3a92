/*
 * Turns the text tables in tests/integration/members into rows that describe classes and their
 * members, and answers lookups on them. classes() reads the .members files in name order on its
 * first call and keeps the result; listedMembers and omittedReason search that list. parse goes
 * line by line: a "class" line opens a new entry, and the rows after it belong to that entry until
 * the next one. A Reader takes each line apart from left to right, and malformed text throws with
 * the file, the line number and the text.
 */
#include "integration/MemberTable.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "support/Folders.h"

namespace membertable {

namespace {

// A cursor over one line. It keeps a reference, so the line must outlive it and must not change
// while it is in use.
struct Reader {
    const std::string& line;
    std::string where;
    size_t pos = 0;

    // Never returns, which is why value() can end in a call to it without a return statement.
    [[noreturn]] void fail(const std::string& what) const { throw std::runtime_error(where + ": " + what + ": " + line); }
    void skipBlanks() {
        while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
    }
    bool atEnd() {
        skipBlanks();
        return pos >= line.size();
    }
    // Consumes the character only on a match, so callers can try one form and then another. Blanks
    // before it are skipped either way.
    bool take(char c) {
        skipBlanks();
        if (pos < line.size() && line[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!take(c)) fail(std::string("expected '") + c + "'");
    }
    /// A name: letters, digits, '_', '$' and '.' (a member path).
    std::string word() {
        skipBlanks();
        const size_t start = pos;
        while (pos < line.size() && (std::isalnum(static_cast<unsigned char>(line[pos])) || line[pos] == '_' ||
                                     line[pos] == '$' || line[pos] == '.'))
            ++pos;
        if (start == pos) fail("expected a name");
        return line.substr(start, pos - start);
    }
    /// A value: a number, true, false, null or a quoted text.
    core::Value value() {
        skipBlanks();
        // Text runs to the next quote with no escapes, so it cannot contain a quote itself. Blanks
        // inside are kept, and "" gives an empty text.
        if (take('"')) {
            const size_t end = line.find('"', pos);
            if (end == std::string::npos) fail("unterminated text");
            std::string text = line.substr(pos, end - pos);
            pos = end + 1;
            return core::Value(text);
        }
        const size_t start = pos;
        while (pos < line.size() && !std::isspace(static_cast<unsigned char>(line[pos])) && line[pos] != ',' &&
               line[pos] != ')')
            ++pos;
        const std::string token = line.substr(start, pos - start);
        if (token == "true") return core::Value(true);
        if (token == "false") return core::Value(false);
        if (token == "null") return core::Value();
        // Both conversions throw on text that is no number or is out of range, and that ends in
        // the same failure below. The used count rejects a partial read such as 12abc.
        try {
            size_t used = 0;
            // 7 becomes an int, while 7.0 and 7e0 become doubles. A whole number beyond 32 bits,
            // such as 3000000000, fails the range test and falls through to a double.
            if (token.find_first_of(".eE") == std::string::npos) {
                const long long n = std::stoll(token, &used);
                if (used == token.size() && n >= INT32_MIN && n <= INT32_MAX) return core::Value(int(n));
            }
            const double d = std::stod(token, &used);
            if (used == token.size()) return core::Value(d);
        } catch (const std::exception&) {
        }
        fail("not a value: '" + token + "'");
    }
    // Reads a list such as (a, b=2, c=?). Here a has no default, b has the plain default 2, and c
    // has a default whose value the table does not state.
    std::vector<Param> params() {
        std::vector<Param> out;
        expect('(');
        if (take(')')) return out;
        do {
            Param p;
            p.name = word();
            if (take('=')) {
                p.hasDefault = true;
                if (take('?')) {
                    p.plainDefault = false;
                } else {
                    p.plainDefault = true;
                    p.value = value();
                }
            }
            out.push_back(std::move(p));
        } while (take(','));
        expect(')');
        return out;
    }
};

// The keywords whose rows carry a member name. "new" and "make" are absent because parse handles
// them before looking here.
const std::map<std::string, Row::Kind>& kinds() {
    using K = Row::Kind;
    static const std::map<std::string, Row::Kind> k = {
        {"field", K::Field},         {"property", K::Property}, {"readonly", K::ReadOnly},
        {"writeonly", K::WriteOnly}, {"stored", K::Stored},     {"accessor", K::Accessor}, {"method", K::Method},
        {"static", K::Static},       {"staticfield", K::StaticField}, {"constant", K::Constant},
        {"omitted", K::Omitted}};
    return k;
}

}  // namespace

std::vector<ClassRows> parse(const std::string& text, const std::string& file) {
    std::vector<ClassRows> out;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string line = raw;
        // A comment runs from '#' to the end of the line, outside a quoted text.
        bool quoted = false;
        // The flag flips at each quote, so a '#' inside a quoted text stays part of the value.
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == '#' && !quoted) {
                line.resize(i);
                break;
            }
        }
        Reader r{line, file + ":" + std::to_string(number)};
        if (r.atEnd()) continue;
        // A '(' ends the keyword too, so "new(a)" gives "new" and leaves the reader at the
        // bracket.
        const size_t keywordEnd = line.find_first_of(" \t(", r.pos);
        const std::string keyword = line.substr(r.pos, keywordEnd - r.pos);
        r.pos = keywordEnd == std::string::npos ? line.size() : keywordEnd;
        if (keyword == "class") {
            out.push_back(ClassRows{r.word(), {}, r.where});
            if (!r.atEnd()) r.fail("unexpected text after the class name");
            continue;
        }
        // Rows are added to out.back(), so a class must have been opened first.
        if (out.empty()) r.fail("a row before the first class");
        Row row;
        row.where = r.where;
        if (keyword == "new") {
            row.kind = Row::Kind::New;
            row.params = r.params();
        } else if (keyword == "make") {
            row.kind = Row::Kind::Make;
            r.expect('(');
            if (!r.take(')')) {
                do row.args.push_back(r.value());
                while (r.take(','));
                r.expect(')');
            }
            // After the arguments come pairs of member and expected value up to the end of the
            // line, as in make(1, 2) x=1 y=2.
            while (!r.atEnd()) {
                std::string member = r.word();
                r.expect('=');
                row.reads.emplace_back(std::move(member), r.value());
            }
        } else {
            auto k = kinds().find(keyword);
            if (k == kinds().end()) r.fail("unknown row kind '" + keyword + "'");
            row.kind = k->second;
            row.name = r.word();
            if (row.kind == Row::Kind::Omitted) {
                r.skipBlanks();
                row.reason = line.substr(r.pos);
                // The reason takes the whole rest of the line, so the cursor is moved to the end
                // to satisfy the check for leftover text.
                r.pos = line.size();
                if (row.reason.empty()) r.fail("an omitted member needs its reason");
            } else if (row.kind == Row::Kind::Method || row.kind == Row::Kind::Static) {
                row.params = r.params();
                if (r.take('-')) {
                    r.expect('>');
                    row.result = r.word();
                    static const std::vector<std::string> results = {"itself", "into", "pooled", "new", "copy"};
                    if (std::find(results.begin(), results.end(), row.result) == results.end())
                        r.fail("unknown result '" + row.result + "'");
                    // "into" must be followed by a name, while for "itself" it is optional. A name
                    // after any other result is left unread and fails the check below.
                    if (row.result == "into") row.resultArg = r.word();
                    else if (row.result == "itself" && !r.atEnd()) row.resultArg = r.word();
                }
            }
        }
        if (!r.atEnd()) r.fail("unexpected text at the end");
        out.back().rows.push_back(std::move(row));
    }
    return out;
}

const std::vector<ClassRows>& classes() {
    static const std::vector<ClassRows> all = [] {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(testsupport::kSourceFolder) / "tests" / "integration" / "members";
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".members") files.push_back(e.path());
        // A directory is listed in no particular order; sorting keeps the order of the classes the
        // same on every run.
        std::sort(files.begin(), files.end());
        // An empty folder is an error, so that a check over the tables cannot pass with nothing to
        // check.
        if (files.empty()) throw std::runtime_error("No member tables in " + folder.string());
        std::vector<ClassRows> out;
        for (const fs::path& f : files) {
            std::ifstream in(f);
            std::stringstream text;
            text << in.rdbuf();
            for (ClassRows& c : parse(text.str(), f.filename().string())) out.push_back(std::move(c));
        }
        return out;
    }();
    return all;
}

// Rows of kind New and Make have no name and are left out; omitted members are listed like the
// others.
std::vector<std::pair<std::string, std::vector<std::string>>> listedMembers() {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    for (const ClassRows& c : classes()) {
        std::vector<std::string> names;
        for (const Row& r : c.rows)
            if (!r.name.empty()) names.push_back(r.name);
        out.emplace_back(c.name, std::move(names));
    }
    return out;
}

// Gives null when the member is not marked as omitted. The pointer leads into the static table and
// stays valid after the call. The search goes on past the first match of the class name, so a
// class may be split over several entries.
const std::string* omittedReason(const std::string& cls, const std::string& member) {
    for (const ClassRows& c : classes()) {
        if (c.name != cls) continue;
        for (const Row& r : c.rows)
            if (r.kind == Row::Kind::Omitted && r.name == member) return &r.reason;
    }
    return nullptr;
}

}  // namespace membertable
