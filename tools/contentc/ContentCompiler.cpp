// The content compiler: turns the readable sources under content/ into the game's assets/ tree —
// the XML data files, generated images for every image set, bitmap fonts and Ogg sounds.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string_view>
#include <vector>

#include "Glyphs.h"
#include "Image.h"
#include "Scenes.h"
#include "TextTree.h"
#include "platform/display/DefaultFontTable.h"

namespace fs = std::filesystem;
using namespace contentc;

namespace {

struct ImageSet {
    const char* name;
    double scale;
};
constexpr ImageSet kSets[] = {{"1x", 1.0}, {"1.5x", 1.5}, {"2x", 2.0}, {"3x", 3.0}, {"4x", 4.0}};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw ContentError("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    if (!out || !(out << text)) throw ContentError("cannot write " + p.string());
}

int scaled(double v, double s) {
    return std::max(1, int(v * s));
}

int intAttr(const Node& n, const std::string& k) {
    double v = n.num(k, 0);
    return int(v);
}

std::vector<std::string> splitList(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ',') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

uint32_t colorHint(const Node& n, int fallbackIndex) {
    std::string c = n.get("@color", "");
    if (c.size() == 7 && c[0] == '#') return 0xFF000000u | uint32_t(std::stoul(c.substr(1), nullptr, 16));
    return hueColor(fallbackIndex);
}

/// Draws one bordered cell in the unit square [x0, x0 + w) x [y0, y0 + h), with a mark whose
/// place shows `mark` (so frames and tiles are told apart at a glance).
void drawCell(Image& img, int x0, int y0, int w, int h, uint32_t color, int mark, double s) {
    img.fill(x0, y0, x0 + w, y0 + h, color);
    int b = std::max(1, int(s));
    uint32_t dark = shade(color, 0.55), light = shade(color, 1.35);
    img.fill(x0, y0, x0 + w, y0 + b, light);
    img.fill(x0, y0, x0 + b, y0 + h, light);
    img.fill(x0, y0 + h - b, x0 + w, y0 + h, dark);
    img.fill(x0 + w - b, y0, x0 + w, y0 + h, dark);
    int m = std::max(1, w / 6);
    int mx = x0 + b + (mark % 4) * std::max(1, (w - 2 * b - m) / 3);
    int my = y0 + b + ((mark / 4) % 4) * std::max(1, (h - 2 * b - m) / 3);
    img.fill(mx, my, std::min(x0 + w - b, mx + m), std::min(y0 + h - b, my + m), 0xFFFFFFFF);
}

struct Compiler {
    fs::path src, out;
    std::map<int, std::pair<int, int>> autotileFormats;  // id -> (across, down)
    std::vector<std::string> assetList;                  // lines of assetlist.txt
    std::unique_ptr<Node> game, resources, behaviors, scenes;
    std::vector<std::pair<int, std::string>> sceneList;
    int written = 0;

    void image(const std::string& set, const std::string& file, const Image& img) {
        fs::path dir = out / "graphics" / set;
        fs::create_directories(dir);
        writePng(img, (dir / file).string());
        ++written;
    }

    void compileData() {
        fs::create_directories(out / "data");
        std::vector<fs::path> files;
        for (auto& e : fs::directory_iterator(src / "data"))
            if (e.path().extension() == ".vc") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (auto& p : files) {
            auto tree = parseTextTree(readFile(p), p.string());
            if (tree->children.size() != 1)
                throw ContentError(p.string() + ": needs exactly one root element");
            writeFile(out / "data" / (p.stem().string() + ".xml"), toXml(*tree));
            std::string stem = p.stem().string();
            if (stem == "game")
                game = std::move(tree);
            else if (stem == "resources")
                resources = std::move(tree);
            else if (stem == "behaviors")
                behaviors = std::move(tree);
        }
        if (!game || !resources) throw ContentError("content/data needs game.vc and resources.vc");
    }

    /// The scene list and every scene's files, from content/scenes/scenes.vc.
    void compileSceneFiles() {
        fs::path p = src / "scenes" / "scenes.vc";
        scenes = parseTextTree(readFile(p), p.string());
        if (scenes->children.size() != 1) throw ContentError(p.string() + ": needs exactly one root element");
        SceneInputs inputs;
        inputs.contentDir = src;
        inputs.resources = resources->children[0].get();
        inputs.behaviors = behaviors && !behaviors->children.empty() ? behaviors->children[0].get() : nullptr;
        sceneList = compileScenes(*scenes->children[0], out / "data", inputs);
        written += int(sceneList.size());
    }

    void readFormats() {
        for (auto& c : game->children[0]->children)
            if (c->name == "autotileFormats")
                for (auto& f : c->children)
                    autotileFormats[intAttr(*f, "id")] = {intAttr(*f, "across"), intAttr(*f, "down")};
    }

    void tileset(const Node& n) {
        int id = intAttr(n, "id"), across = intAttr(n, "across"), down = intAttr(n, "down");
        int tw = intAttr(n, "tw"), th = intAttr(n, "th");
        for (auto& set : kSets) {
            int w = scaled(tw, set.scale), h = scaled(th, set.scale);
            Image img(across * w, down * h);
            for (int r = 0; r < down; ++r)
                for (int c = 0; c < across; ++c)
                    drawCell(img, c * w, r * h, w, h, hueColor(r * across + c + id), r * across + c,
                             set.scale);
            image(set.name, "tileset-" + std::to_string(id) + ".png", img);
            for (auto& t : n.children) {
                int tid = intAttr(*t, "id");
                int frames = int(splitList(t->get("durations", "0")).size());
                std::string file = "tileset-" + std::to_string(id) + "-" + std::to_string(tid) + ".png";
                if (t->has("autotile")) {
                    auto f = autotileFormats.find(intAttr(*t, "autotile"));
                    if (f == autotileFormats.end()) continue;
                    int fa = f->second.first, fd = f->second.second;
                    Image a(frames * fa * w, fd * h);
                    int hw = std::max(1, w / 2), hh = std::max(1, h / 2);
                    for (int fr = 0; fr < frames; ++fr)
                        for (int qy = 0; qy < fd * 2; ++qy)
                            for (int qx = 0; qx < fa * 2; ++qx) {
                                // interior quarters light, outer edge quarters dark; frames shift hue
                                bool edge = qx == 0 || qy == 0 || qx == fa * 2 - 1 || qy == fd * 2 - 1;
                                uint32_t col = shade(hueColor(tid + fr), edge ? 0.6 : 1.2);
                                drawCell(a, fr * fa * w + qx * hw, qy * hh, hw, hh, col, qx + qy,
                                         set.scale / 2);
                            }
                    image(set.name, file, a);
                } else if (frames > 1) {
                    Image a(frames * w, h);
                    for (int fr = 0; fr < frames; ++fr)
                        drawCell(a, fr * w, 0, w, h, hueColor(tid + fr), fr, set.scale);
                    image(set.name, file, a);
                }
            }
        }
        assetList.push_back("image tileset-" + std::to_string(id) + ".png " + std::to_string(id) + ".png");
    }

    void sprite(const Node& n) {
        int id = intAttr(n, "id");
        for (auto& a : n.children) {
            int aid = intAttr(*a, "id"), across = std::max(1, intAttr(*a, "across")),
                down = std::max(1, intAttr(*a, "down"));
            int fw = intAttr(*a, "width") / across, fh = intAttr(*a, "height") / down;
            int frames = intAttr(*a, "numframes");
            uint32_t color = colorHint(*a, id + aid);
            std::string file = "sprite-" + std::to_string(id) + "-" + std::to_string(aid) + ".png";
            for (auto& set : kSets) {
                int w = scaled(fw, set.scale), h = scaled(fh, set.scale);
                Image img(across * w, down * h);
                for (int i = 0; i < frames && i < across * down; ++i)
                    drawCell(img, (i % across) * w, (i / across) * h, w, h, color, i, set.scale);
                image(set.name, file, img);
            }
            assetList.push_back("image " + file + " " + std::to_string(id) + "-" + std::to_string(aid) +
                                ".png");
        }
    }

    void background(const Node& n) {
        int id = intAttr(n, "id");
        int frames = intAttr(n, "numframes") > 0 ? int(splitList(n.at("durations")).size()) : 1;
        int bw = int(n.num("@w", 480)), bh = int(n.num("@h", 320));
        uint32_t top = colorHint(n, id), bottom = shade(top, 0.4);
        for (int f = 0; f < frames; ++f) {
            std::string file = "background-" + std::to_string(id) + "-" + std::to_string(f) + ".png";
            for (auto& set : kSets) {
                int w = scaled(bw, set.scale), h = scaled(bh, set.scale);
                Image img(w, h);
                for (int y = 0; y < h; ++y) {
                    double t = double(y) / std::max(1, h - 1);
                    uint32_t c = shade(top, 1.0 - 0.6 * t);
                    (void)bottom;
                    for (int x = 0; x < w; ++x) {
                        // slow hills whose phase moves with the frame
                        double gx = x / set.scale, gy = y / set.scale;
                        double hill = bh * 0.7 + 18 * std::sin(gx / 40.0 + f);
                        img.px[size_t(y) * size_t(w) + size_t(x)] = gy > hill ? shade(c, 0.5) : c;
                    }
                }
                image(set.name, file, img);
            }
            assetList.push_back("image " + file + " " + std::to_string(id) + "-" + std::to_string(f) +
                                ".png");
        }
    }

    /// A game font: a BMFont (XML form) of the compiler's 5 x 7 glyphs at the given pixel scale;
    /// lower-case letters share the capitals' images.
    void font(const fs::path& dir, const std::string& stem, double s) {
        fs::create_directories(dir);
        int gw = scaled(5, s), gh = scaled(7, s), pad = 1, perRow = 16;
        int count = int(std::size(kGlyphs));
        int rows = (count + perRow - 1) / perRow;
        Image img(perRow * (gw + pad) + pad, rows * (gh + pad) + pad);
        std::ostringstream chars;
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const Glyph& g = kGlyphs[i];
            int x0 = pad + (i % perRow) * (gw + pad), y0 = pad + (i / perRow) * (gh + pad);
            for (int y = 0; y < gh; ++y)
                for (int x = 0; x < gw; ++x)
                    if (g.rows[size_t(std::min(6, int(y / s)))] & (0x10 >> std::min(4, int(x / s))))
                        img.set(x0 + x, y0 + y, 0xFFFFFFFF);
            auto line = [&](int code) {
                chars << "    <char id=\"" << code << "\" x=\"" << x0 << "\" y=\"" << y0 << "\" width=\""
                      << gw << "\" height=\"" << gh << "\" xoffset=\"0\" yoffset=\"0\" xadvance=\""
                      << gw + scaled(1, s) << "\" page=\"0\" chnl=\"15\"/>\n";
                ++n;
            };
            line(g.ch);
            if (g.ch >= 'A' && g.ch <= 'Z') line(g.ch - 'A' + 'a');
        }
        std::ostringstream fnt;
        fnt << "<?xml version=\"1.0\"?>\n<font>\n"
            << "  <info face=\"Vostrik Mono\" size=\"" << gh
            << "\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\""
            << " stretchH=\"100\" smooth=\"0\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"1,1\" outline=\"0\"/>\n"
            << "  <common lineHeight=\"" << gh + scaled(2, s) << "\" base=\"" << gh << "\" scaleW=\"" << img.w
            << "\" scaleH=\"" << img.h << "\" pages=\"1\" packed=\"0\"/>\n"
            << "  <pages>\n    <page id=\"0\" file=\"" << stem << ".png\"/>\n  </pages>\n"
            << "  <chars count=\"" << n << "\">\n"
            << chars.str() << "  </chars>\n  <kernings count=\"0\"/>\n</font>\n";
        writeFile(dir / (stem + ".fnt"), fnt.str());
        writePng(img, (dir / (stem + ".png")).string());
        ++written;
    }

    /// The engine's built-in pixel font as a BMFont: the glyphs of its table, each as wide and
    /// high as its entry says (the blank column and row that space the letters included).
    void defaultFont(const fs::path& dir, const std::string& stem) {
        struct Entry {
            int code, w, h;
            const char* bits;
        };
        std::vector<Entry> entries;
        const std::string_view table = platform::kDefaultFontTable;
        for (size_t i = 0; i + 3 <= table.size();) {
            Entry e{static_cast<unsigned char>(table[i]), table[i + 1] - '0', table[i + 2] - '0', table.data() + i + 3};
            i += 3 + size_t(e.w * e.h);
            if (i > table.size()) throw ContentError("the default font table ends inside a glyph");
            entries.push_back(e);
        }
        const int cell = 7, pad = 1, perRow = 16, rows = (int(entries.size()) + perRow - 1) / perRow;
        Image img(perRow * (cell + pad) + pad, rows * (cell + pad) + pad);
        std::ostringstream chars;
        for (size_t k = 0; k < entries.size(); ++k) {
            const Entry& e = entries[k];
            const int x0 = pad + int(k % perRow) * (cell + pad), y0 = pad + int(k / perRow) * (cell + pad);
            for (int y = 0; y < e.h; ++y)
                for (int x = 0; x < e.w; ++x)
                    if (e.bits[y * e.w + x] == '1') img.set(x0 + x, y0 + y, 0xFFFFFFFF);
            chars << "    <char id=\"" << e.code << "\" x=\"" << x0 << "\" y=\"" << y0 << "\" width=\"" << e.w
                  << "\" height=\"" << e.h << "\" xoffset=\"0\" yoffset=\"0\" xadvance=\"" << e.w
                  << "\" page=\"0\" chnl=\"15\"/>\n";
        }
        std::ostringstream fnt;
        fnt << "<?xml version=\"1.0\"?>\n<font>\n"
            << "  <info face=\"Vostrik Default\" size=\"" << cell
            << "\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\""
            << " stretchH=\"100\" smooth=\"0\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"1,1\" outline=\"0\"/>\n"
            << "  <common lineHeight=\"" << cell << "\" base=\"" << cell << "\" scaleW=\"" << img.w
            << "\" scaleH=\"" << img.h << "\" pages=\"1\" packed=\"0\"/>\n"
            << "  <pages>\n    <page id=\"0\" file=\"" << stem << ".png\"/>\n  </pages>\n"
            << "  <chars count=\"" << entries.size() << "\">\n"
            << chars.str() << "  </chars>\n  <kernings count=\"0\"/>\n</font>\n";
        fs::create_directories(dir);
        writeFile(dir / (stem + ".fnt"), fnt.str());
        writePng(img, (dir / (stem + ".png")).string());
        ++written;
    }

    void sound(const Node& n) {
        int id = intAttr(n, "id");
        bool stream = n.get("stream", "") == "true";
        fs::path dir = out / (stream ? "music" : "sfx");
        fs::create_directories(dir);
        writeOggTone((dir / ("sound-" + std::to_string(id) + ".ogg")).string(), n.num("@freq", 440),
                     n.num("@seconds", 0.25), n.num("@sweep", 0));
        ++written;
    }

    void compileResources() {
        for (auto& r : resources->children[0]->children) {
            try {
                if (r->name == "tileset")
                    tileset(*r);
                else if (r->name == "sprite")
                    sprite(*r);
                else if (r->name == "background")
                    background(*r);
                else if (r->name == "sound" || r->name == "music")
                    sound(*r);
                else if (r->name == "font") {
                    int id = intAttr(*r, "id");
                    for (auto& set : kSets)
                        font(out / "graphics" / set.name, "font-" + std::to_string(id), set.scale);
                    assetList.push_back("text font-" + std::to_string(id) + ".fnt " + std::to_string(id) +
                                        ".fnt");
                    assetList.push_back("image font-" + std::to_string(id) + ".png " + std::to_string(id) +
                                        ".png");
                }
            } catch (const std::invalid_argument&) {
                throw ContentError(r->where() + ": bad number");
            }
        }
        defaultFont(out / "graphics", "default-font");
    }

    void writeAssetList() {
        std::string text =
            "# Preloaded assets (kind, file under assets/graphics/<image set>/, cache key) and the scene "
            "table.\n";
        for (auto& l : assetList) text += l + "\n";
        for (auto& [id, name] : sceneList) text += "scene " + std::to_string(id) + " " + name + "\n";
        writeFile(out / "data" / "assetlist.txt", text);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vostrik_contentc <content dir> <assets dir>\n";
        return 2;
    }
    try {
        Compiler c;
        c.src = argv[1];
        c.out = argv[2];
        c.compileData();
        c.compileSceneFiles();
        c.readFormats();
        c.compileResources();
        c.writeAssetList();
        writeFile(c.out / ".stamp", std::to_string(c.written) + " media files\n");
    } catch (const std::exception& e) {
        std::cerr << "vostrik_contentc: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
