// The compiler's refusals: references between the data sources and the compiled scenes are
// checked before any image or sound is made, so broken content stops the build with its file and line.
#include "Validate.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace contentc {

namespace {

// Reads a required ID. A malformed number throws inside num and an absent one on the next line;
// the fallback of 0 is never returned.
int toId(const Node& n, const std::string& key) {
    const double v = n.num(key, 0);
    if (!n.has(key)) throw ContentError(n.where() + " is missing attribute " + key);
    return int(v);
}

// Splits a comma-separated list. Empty items are skipped, so "3,,5," gives 3 and 5, and an absent
// attribute gives an empty list.
std::vector<int> idList(const Node& n, const std::string& key) {
    std::vector<int> out;
    std::string cur;
    const std::string text = n.get(key, "");
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ',') {
            cur += text[i];
            continue;
        }
        if (cur.empty()) continue;
        char* end = nullptr;
        long v = std::strtol(cur.c_str(), &end, 10);
        // strtol skips leading spaces but stops at anything else that is no digit, so "1, 2" is
        // accepted while "1 ,2" and "1,x" throw.
        if (*end) throw ContentError(n.where() + ": " + key + " holds \"" + cur + "\", not an ID");
        out.push_back(int(v));
        cur.clear();
    }
    return out;
}

// Looks at direct children only and returns the first match, or null.
const Node* child(const Node& n, const std::string& name) {
    for (auto& c : n.children)
        if (c->name == name) return c.get();
    return nullptr;
}

// The kinds that an atlas has to list among its members. An actor is left out: it may name an
// atlas, but what is drawn is its sprite.
bool isGraphic(const std::string& kind) {
    return kind == "tileset" || kind == "sprite" || kind == "background" || kind == "font";
}

/// What the checks need to know of the data.
struct Model {
    // The maps borrow pointers into the source trees, so those trees must outlive the Model.
    std::map<int, const Node*> resources;  // by ID
    std::map<int, const Node*> atlases;    // by ID
    std::map<int, const Node*> behaviors;  // by ID

    // Building the index is itself a check: it throws on a repeated resource or behaviour ID. All
    // resource kinds share one map, so an actor 7 and a sprite 7 clash. Resources without an "id"
    // are not indexed and so escape the later checks.
    Model(const Node& game, const Node& res, const Node* beh) {
        for (auto& r : res.children) {
            if (!r->has("id")) continue;
            const int id = toId(*r, "id");
            // emplace leaves the earlier entry in place when the ID is taken, so `it` still points
            // to the first user for the message.
            auto [it, fresh] = resources.emplace(id, r.get());
            if (!fresh)
                throw ContentError(r->where() + ": resource ID " + std::to_string(id) + " is used twice (also the " +
                                   it->second->name + " at " + it->second->file + ":" +
                                   std::to_string(it->second->line) + ")");
        }
        if (const Node* list = child(game, "atlases"))
            for (auto& a : list->children) atlases[toId(*a, "id")] = a.get();
        // With no behaviour source the map stays empty, and any reference to a behaviour then
        // fails.
        if (beh)
            for (auto& b : beh->children) {
                const int id = toId(*b, "id");
                auto [it, fresh] = behaviors.emplace(id, b.get());
                if (!fresh)
                    throw ContentError(b->where() + ": behaviour ID " + std::to_string(id) + " is used twice (also at " +
                                       it->second->file + ":" + std::to_string(it->second->line) + ")");
            }
    }

    // Looks up a behaviour on behalf of the element `at`, whose place the error names. `sheet`
    // changes only the wording; whether the result really is an event sheet is for the caller to
    // test.
    const Node* behavior(const Node& at, int id, bool sheet) const {
        auto it = behaviors.find(id);
        if (it == behaviors.end())
            throw ContentError(at.where() + ": " + (sheet ? "event sheet " : "behaviour ") + std::to_string(id) +
                               " is not defined in behaviors.vc");
        return it->second;
    }
    /// The atlas a resource's graphics belong to (-1: none).
    int atlasOf(int resource) const {
        // An unknown resource gives -1 as well, so callers that care must check that it exists
        // first.
        auto it = resources.find(resource);
        return it == resources.end() ? -1 : int(it->second->num("atlasID", -1));
    }
};

// Checks what an actor type attaches: each behaviour must exist, each value set on it must belong
// to one of that behaviour's attributes, and the event sheet, if there is one, must be marked as
// such.
void checkSnippets(const Model& m, const Node& actor) {
    if (const Node* snippets = child(actor, "snippets"))
        for (auto& s : snippets->children) {
            const Node* def = m.behavior(*s, toId(*s, "id"), false);
            // The attribute IDs the behaviour declares. The children of the attached snippet are
            // matched against them by ID, not by name.
            std::set<int> attributes;
            for (auto& a : def->children)
                if (a->has("id")) attributes.insert(toId(*a, "id"));
            for (auto& v : s->children)
                if (!attributes.count(toId(*v, "id")))
                    throw ContentError(v->where() + ": behaviour " + def->get("name", "?") + " has no attribute " +
                                       v->at("id"));
        }
    const std::string sheet = actor.get("eventsnippetid", "");
    // Empty or negative means no event sheet. atoi serves only as this filter: text such as "abc"
    // reads as 0, gets through, and is then refused by toId.
    if (!sheet.empty() && std::atoi(sheet.c_str()) >= 0) {
        const Node* def = m.behavior(actor, toId(actor, "eventsnippetid"), true);
        if (def->get("attachedevent", "false") != "true")
            throw ContentError(actor.where() + ": behaviour " + sheet + " is not an event sheet");
    }
}

}  // namespace

// First checks each resource by itself, then compares the atlases with the resources. The second
// part can rely on every atlas named by a graphic being present.
void validateData(const Node& game, const Node& resources, const Node* behaviors) {
    Model m(game, resources, behaviors);
    for (auto& [id, r] : m.resources) {
        const int atlas = int(r->num("atlasID", -1));
        if (atlas >= 0 && (isGraphic(r->name) || r->name == "actor") && !m.atlases.count(atlas))
            throw ContentError(r->where() + ": atlas " + std::to_string(atlas) + " does not exist");
        if (r->name == "actor") {
            // Finding the ID is not enough, as it may belong to another kind of resource; the
            // target has to be a sprite.
            const int sprite = toId(*r, "sprite");
            auto it = m.resources.find(sprite);
            if (it == m.resources.end() || it->second->name != "sprite")
                throw ContentError(r->where() + ": sprite " + std::to_string(sprite) + " does not exist");
            checkSnippets(m, *r);
        } else if (r->name == "sprite") {
            // Animation IDs and names need to be unique only within their own sprite. A missing
            // name counts as an empty one, so two unnamed animations clash.
            std::set<int> ids;
            std::set<std::string> names;
            for (auto& a : r->children) {
                if (!ids.insert(toId(*a, "id")).second) throw ContentError(a->where() + ": animation ID used twice");
                if (!names.insert(a->get("name", "")).second)
                    throw ContentError(a->where() + ": animation name \"" + a->get("name", "") + "\" used twice");
            }
            // The default falls back to 0, so a sprite that names none needs an animation 0, and a
            // sprite without animations is refused.
            const int def = int(r->num("defaultAnimation", 0));
            if (!ids.count(def))
                throw ContentError(r->where() + ": default animation " + std::to_string(def) + " does not exist");
        }
    }
    // Atlas member lists and the resources' own atlases agree both ways.
    for (auto& [atlas, a] : m.atlases) {
        // Collected while checking the list against the resources, then used for the opposite
        // direction below.
        std::set<int> members;
        for (int member : idList(*a, "members")) {
            if (!members.insert(member).second)
                throw ContentError(a->where() + ": atlas " + std::to_string(atlas) + " lists " + std::to_string(member) + " twice");
            auto it = m.resources.find(member);
            if (it == m.resources.end())
                throw ContentError(a->where() + ": atlas " + std::to_string(atlas) + " lists " + std::to_string(member) +
                                   ", which is no resource");
            // If atlas 2 lists resource 5 but that resource has atlasID 3, the two sources
            // disagree and this throws. A member without an atlasID counts as -1 and fails too.
            if (m.atlasOf(member) != atlas)
                throw ContentError(a->where() + ": atlas " + std::to_string(atlas) + " lists " + std::to_string(member) +
                                   ", which belongs to atlas " + std::to_string(m.atlasOf(member)));
        }
        // The reverse direction: a background 9 with atlasID 2 must appear in the list of atlas 2.
        // Scanning all resources per atlas finds the ones that the list itself cannot reveal.
        for (auto& [id, r] : m.resources)
            if (isGraphic(r->name) && m.atlasOf(id) == atlas && !members.count(id))
                throw ContentError(r->where() + ": atlas " + std::to_string(atlas) + " does not list " + r->name + " " +
                                   std::to_string(id));
    }
}

namespace {

/// One element of a compiled scene file: its name, attributes and line.
struct XmlLine {
    std::string name;
    // Values stay as written in the file, with escapes such as &amp; not undone.
    std::map<std::string, std::string> attrs;
    int line;
};

// A line scanner rather than an XML parser: it takes at most one element per line and keeps no
// nesting. Closing tags and the XML declaration are skipped.
std::vector<XmlLine> readXmlLines(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw ContentError("cannot read " + p.string());
    std::vector<XmlLine> out;
    std::string s;
    int line = 0;
    while (std::getline(in, s)) {
        ++line;
        size_t i = s.find('<');
        if (i == std::string::npos || i + 1 >= s.size() || s[i + 1] == '/' || s[i + 1] == '?') continue;
        XmlLine x{"", {}, line};
        for (++i; i < s.size() && s[i] != ' ' && s[i] != '>' && s[i] != '/'; ++i) x.name += s[i];
        while (i < s.size()) {
            // Each round finds the next =", goes back to the space before it for the key and on to
            // the next quote for the value. In <actor id="7" x="3"/> it stores id as 7, then
            // resumes after that quote. This holds because writeXml escapes quotes inside values.
            size_t eq = s.find("=\"", i);
            if (eq == std::string::npos) break;
            size_t k = s.rfind(' ', eq);
            size_t close = s.find('"', eq + 2);
            if (k == std::string::npos || close == std::string::npos) break;
            x.attrs[s.substr(k + 1, eq - k - 1)] = s.substr(eq + 2, close - eq - 2);
            i = close + 1;
        }
        // Elements without attributes are kept too, since validateScenes uses names such as
        // "snippets" and "layers" to tell sections apart.
        out.push_back(std::move(x));
    }
    return out;
}

}  // namespace

// Builds the index again and reads each scene's XML back from disk, so what gets checked is the
// written output. Each file is gone over twice: once to learn which atlases it loads, once to
// check its references against them.
void validateScenes(const Node& game, const Node& resources, const Node* behaviors,
                    const std::filesystem::path& dataDir, const std::vector<std::pair<int, std::string>>& scenes) {
    Model m(game, resources, behaviors);
    // Atlases marked allScenes count as loaded in every scene, without being listed there.
    std::set<int> always;
    for (auto& [id, a] : m.atlases)
        if (a->get("allScenes", "false") == "true") always.insert(id);
    for (const auto& scene : scenes) {
        // Plain names, not a structured binding: the lambdas below capture them, which clang 14
        // (the fuzz build's compiler) refuses for a binding.
        const int sceneID = scene.first;
        const std::string& sceneName = scene.second;
        const std::filesystem::path file = dataDir / ("scene-" + std::to_string(sceneID) + ".xml");
        const auto lines = readXmlLines(file);
        auto where = [&](const XmlLine& x) {
            return file.string() + ":" + std::to_string(x.line) + ": " + x.name + " (scene \"" + sceneName + "\")";
        };
        // Starts afresh for each scene, so atlases listed by one scene do not count for the next.
        std::set<int> loaded = always;
        bool retains = false;
        for (auto& x : lines)
            if (x.name == "atlases") {
                // With retainAtlases true, needAtlas refuses nothing, because `loaded` covers only
                // this scene's own list and the allScenes atlases. Listed atlases must still
                // exist.
                retains = x.attrs.count("retainAtlases") && x.attrs.at("retainAtlases") == "true";
                std::string members = x.attrs.count("members") ? x.attrs.at("members") : "";
                std::stringstream ss(members);
                for (std::string t; std::getline(ss, t, ',');) {
                    if (t.empty()) continue;
                    const int atlas = std::atoi(t.c_str());
                    if (!m.atlases.count(atlas)) throw ContentError(where(x) + ": atlas " + t + " does not exist");
                    loaded.insert(atlas);
                }
            }
        // Refuses a resource whose atlas is not loaded. A resource without an atlas, at -1,
        // passes.
        auto needAtlas = [&](const XmlLine& x, int resource, const std::string& what) {
            const int atlas = m.atlasOf(resource);
            if (!retains && atlas >= 0 && !loaded.count(atlas))
                throw ContentError(where(x) + ": " + what + " is in atlas " + std::to_string(atlas) +
                                   ", which the scene does not load");
        };
        // Stands in for nesting, which the flat list of lines lacks. Closing tags are not in the
        // list, so the section lasts until "actors", "joints" or "layers" begins.
        bool inSnippets = false;
        for (auto& x : lines) {
            // An absent attribute reads as an empty string, which the tests below treat as not
            // set.
            auto attr = [&](const std::string& k) { return x.attrs.count(k) ? x.attrs.at(k) : std::string(); };
            if (x.name == "scene" && !attr("eventsnippetid").empty() && std::atoi(attr("eventsnippetid").c_str()) >= 0) {
                auto it = m.behaviors.find(std::atoi(attr("eventsnippetid").c_str()));
                if (it == m.behaviors.end())
                    throw ContentError(where(x) + ": event sheet " + attr("eventsnippetid") + " is not defined in behaviors.vc");
            }
            if (x.name == "snippets") inSnippets = true;
            if (x.name == "actors" || x.name == "joints" || x.name == "layers") inSnippets = false;
            if (x.name == "snippet" && inSnippets && !m.behaviors.count(std::atoi(attr("id").c_str())))
                throw ContentError(where(x) + ": behaviour " + attr("id") + " is not defined in behaviors.vc");
            if (x.name == "actor" && !attr("id").empty()) {
                const int type = std::atoi(attr("id").c_str());
                auto it = m.resources.find(type);
                if (it == m.resources.end() || it->second->name != "actor")
                    throw ContentError(where(x) + ": actor type " + attr("id") + " does not exist");
                // The atlas that matters is the sprite's, not the actor type's own. If type 12
                // uses sprite 30 in atlas 2, a scene that loads only atlas 1 is refused. A sprite
                // that does not exist would give -1 and pass here; validateData is what catches
                // it.
                const int sprite = int(it->second->num("sprite", -1));
                needAtlas(x, sprite, "the sprite " + std::to_string(sprite) + " of actor type " + attr("id"));
            }
            // Only a background with a "rid" refers to a resource; others are left alone.
            if (x.name == "background" && !attr("rid").empty()) {
                const int rid = std::atoi(attr("rid").c_str());
                auto it = m.resources.find(rid);
                if (it == m.resources.end() || it->second->name != "background")
                    throw ContentError(where(x) + ": background " + attr("rid") + " does not exist");
                needAtlas(x, rid, "background " + attr("rid"));
            }
        }
    }
}

}  // namespace contentc
