#include "engine/io/AssetList.h"

#include <sstream>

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
        if (line.size() <= kind.size() + 1 || line.compare(0, kind.size(), kind) != 0 ||
            line[kind.size()] != ' ')
            continue;
        std::string rest = line.substr(kind.size() + 1);
        size_t sp = rest.find(' ');
        if (sp == std::string::npos) continue;
        f(rest.substr(0, sp), rest.substr(sp + 1));
    }
}

}  // namespace

void AssetList::loadResources(core::StrMap& assets) {
    std::string list = Data::textSource(PATH);
    int k = 0;
    eachEntry(list, "text", [&](const std::string& file, const std::string& key) {
        std::string text = Data::textSource(Data::graphicPath(file));
        if (!text.empty()) assets.set(key, text);
    });
    eachEntry(list, "image", [&](const std::string& file, const std::string& key) {
        core::Value img = Data::imageSource(Data::graphicPath(file));
        if (!img.isNull()) assets.set(key, img);
        if (Data::instance) Data::instance->updatePreloader(15 + k * 50 / 169);
        ++k;
    });
}

void AssetList::loadScenes(core::IntMap& scenes) {
    int i = 0;
    eachEntry(Data::textSource(PATH), "scene", [&](const std::string& id, const std::string& name) {
        int sceneID = DataParse::toInt(id);
        while (scenes.table.remove(sceneID)) {
        }
        scenes.table.set(sceneID, core::Value(name));
        if (Data::instance) Data::instance->updatePreloader(90 + i * 10 / 51);
        ++i;
    });
}

}  // namespace plindex
