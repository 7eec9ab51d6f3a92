/*
 * Goes through the asset list once for images and texts and once for scenes, filling the maps the
 * caller passes in. Both passes get their text through the replaceable sources in Data and skip
 * lines of other kinds. Progress goes to the callback, or to the current Data instance when no
 * callback is given.
 */
#include "engine/io/AssetList.h"

#include <sstream>
#include <vector>

#include "engine/io/Data.h"
#include "engine/io/DataParse.h"

namespace plindex {

namespace {

/// Calls f(first word, rest of line) for each line of the given kind.
template <class F>
void eachEntry(const std::string& text, const std::string& kind, F&& f) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The length test comes first so that the index after the kind is in range. The space test
        // keeps a longer word that merely starts with the kind from matching.
        if (line.size() <= kind.size() + 1 || line.compare(0, kind.size(), kind) != 0 ||
            line[kind.size()] != ' ')
            continue;
        std::string rest = line.substr(kind.size() + 1);
        size_t sp = rest.find(' ');
        if (sp == std::string::npos) continue;
        // Only the first space splits, so "scene 3 Dark Cave" gives "3" and "Dark Cave".
        f(rest.substr(0, sp), rest.substr(sp + 1));
    }
}

}  // namespace

void AssetList::loadResources(core::StrMap& assets, const std::function<void(int)>& progress) {
    // Entries in list order; after the last file of each resource (k counting resources from 0)
    // the progress 15 + floor(k * 50 / 169).
    struct Entry {
        bool text;
        std::string file, key, resource;
    };
    std::vector<Entry> entries;
    std::istringstream in(Data::textSource(PATH));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        Entry e;
        if (!(words >> kind >> e.file >> e.key) || (kind != "image" && kind != "text")) continue;
        e.text = kind == "text";
        if (!(words >> e.resource)) e.resource = e.file;  // a line of its own resource
        entries.push_back(std::move(e));
    }
    int k = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (e.text) {
            std::string text = Data::textSource(Data::graphicPath(e.file));
            if (!text.empty()) assets.set(e.key, text);
        } else {
            core::Value img = Data::imageSource(Data::graphicPath(e.file));
            if (!img.isNull()) assets.set(e.key, img);
        }
        // A resource ends where the next entry names another one or the list ends, so scattered
        // files of one resource would count several times. Unreadable files still count.
        if (i + 1 == entries.size() || entries[i + 1].resource != e.resource) {
            // Multiplying before the integer division keeps the fraction: k = 168 gives 8400 / 169
            // = 49, so 64 percent.
            const int percent = 15 + k * 50 / 169;
            if (progress)
                progress(percent);
            else if (Data::instance)
                Data::instance->updatePreloader(percent);
            ++k;
        }
    }
}

void AssetList::loadScenes(core::IntMap& scenes, const std::function<void(int)>& progress) {
    int i = 0;
    eachEntry(Data::textSource(PATH), "scene", [&](const std::string& id, const std::string& name) {
        int sceneID = DataParse::toInt(id);
        // The empty loop removes entries under this ID until none is left, so a repeated scene ID
        // ends with the last name alone.
        while (scenes.table.remove(sceneID)) {
        }
        scenes.table.set(sceneID, core::Value(name));
        const int percent = 90 + i * 10 / 51;
        if (progress)
            progress(percent);
        else if (Data::instance)
            Data::instance->updatePreloader(percent);
        ++i;
    });
}

}  // namespace plindex
