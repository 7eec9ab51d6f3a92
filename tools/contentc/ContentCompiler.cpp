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

#include "Art.h"
#include "Fonts.h"
#include "Glyphs.h"
#include "Image.h"
#include "Scenes.h"
#include "Sounds.h"
#include "TextTree.h"
#include "Validate.h"
#include "platform/display/DefaultFontTable.h"

namespace fs = std::filesystem;
using namespace contentc;

namespace {

// The name is also the folder under graphics/, and scale is the image pixels per game pixel.
// sprite() compares the name with "2x" to pick the pictures for the sprite sheet, so renaming that
// entry leaves the sheet empty and writeSpriteSheet() writes nothing.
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

// Cuts the fraction off and never goes below 1, so even a size of 0 yields a drawable cell:
// scaled(5, 1.5) is 7, scaled(0, 2.0) is 1.
int scaled(double v, double s) {
    return std::max(1, int(v * s));
}

// Falls back to 0 and drops any fraction, so a caller that divides by the result has to clamp it
// first, as sprite() does.
int intAttr(const Node& n, const std::string& k) {
    double v = n.num(k, 0);
    return int(v);
}

// The result has one item more than there are commas, so it is never empty: "" gives one empty
// item and "100,100,100" gives three. The callers here use only the count, as a number of frames.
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

// Only the length and the leading '#' are checked here; any other form quietly takes the palette
// colour. "#3F7FBF" becomes 0xFF3F7FBF, fully opaque. Digits that std::stoul cannot start on raise
// std::invalid_argument, which compileResources() turns into an error naming the element.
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
    // The dark edges are drawn after the light ones, so they win the top right and bottom left
    // corners that both cover.
    img.fill(x0, y0, x0 + w, y0 + b, light);
    img.fill(x0, y0, x0 + b, y0 + h, light);
    img.fill(x0, y0 + h - b, x0 + w, y0 + h, dark);
    img.fill(x0 + w - b, y0, x0 + w, y0 + h, dark);
    // The mark has sixteen places, four across and four down, and repeats after that. With w = 32
    // and s = 2 the border is 2, the mark 5 and the step (32 - 4 - 5) / 3 = 7, so mark 5 sits in
    // the second column, 9 pixels from the left.
    int m = std::max(1, w / 6);
    int mx = x0 + b + (mark % 4) * std::max(1, (w - 2 * b - m) / 3);
    int my = y0 + b + ((mark / 4) % 4) * std::max(1, (h - 2 * b - m) / 3);
    // In tiny cells the step is held at 1 and could carry the mark over the border; the limits cut
    // it off there.
    img.fill(mx, my, std::min(x0 + w - b, mx + m), std::min(y0 + h - b, my + m), 0xFFFFFFFF);
}

/// One line of the asset list: the resource it belongs to, its kind, file and cache key.
struct AssetEntry {
    // The key that writeAssetList() sorts by.
    int resource;
    std::string kind, file, key;
};

/// One sprite animation as drawn for the sprite sheet (the 2x image set).
struct SheetRow {
    int sprite;
    std::string animation;
    Image img;
    // The number of frames declared, the frames in one row of img, and the size of a single frame
    // in image pixels.
    int frames, across, w, h;
};

// Holds the parsed trees and what one step collects for the next, so the order of calls matters.
// compileData() comes first because the other steps dereference game and resources. readFormats()
// must run before compileResources(), or tileset() finds no format and skips the autotiles. The
// two final writers use the lists that compileSceneFiles() and compileResources() filled.
struct Compiler {
    fs::path src, out;
    std::map<int, std::pair<int, int>> autotileFormats;  // id -> (across, down)
    std::vector<AssetEntry> assetList;                   // lines of assetlist.txt
    // Each pointer owns a whole parse result, whose children[0] is the file's root element.
    // behaviors stays null when there is no such file.
    std::unique_ptr<Node> game, resources, behaviors, scenes;
    std::vector<std::pair<int, std::string>> sceneList;
    std::vector<SheetRow> sheet;
    // Ends up in the stamp file. A font counts once although it is a description and a page, and
    // each scene counts as one.
    int written = 0;

    void image(const std::string& set, const std::string& file, const Image& img) {
        fs::path dir = out / "graphics" / set;
        fs::create_directories(dir);
        writePng(img, (dir / file).string());
        ++written;
    }

    // Converts every .vc file to XML of the same stem, but keeps only the trees that later steps
    // read.
    void compileData() {
        fs::create_directories(out / "data");
        std::vector<fs::path> files;
        for (auto& e : fs::directory_iterator(src / "data"))
            if (e.path().extension() == ".vc") files.push_back(e.path());
        // Directory iteration has no set order; sorting makes the order of work, and the first
        // error reported, the same on every run.
        std::sort(files.begin(), files.end());
        for (auto& p : files) {
            // The parsed tree is a holder around the file's elements. This check is what lets
            // later code take children[0] without looking.
            auto tree = parseTextTree(readFile(p), p.string());
            if (tree->children.size() != 1)
                throw ContentError(p.string() + ": needs exactly one root element");
            // The XML has to be written before the tree is moved into its member below.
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
        // The inputs only borrow pointers into trees this object owns, so resources must already
        // be loaded; behaviors may be null.
        SceneInputs inputs;
        inputs.contentDir = src;
        inputs.resources = resources->children[0].get();
        inputs.behaviors = behaviors && !behaviors->children.empty() ? behaviors->children[0].get() : nullptr;
        sceneList = compileScenes(*scenes->children[0], out / "data", inputs);
        written += int(sceneList.size());
    }

    // Sizes are in whole tiles. If an id occurs twice, the later format replaces the earlier one.
    void readFormats() {
        for (auto& c : game->children[0]->children)
            if (c->name == "autotileFormats")
                for (auto& f : c->children)
                    autotileFormats[intAttr(*f, "id")] = {intAttr(*f, "across"), intAttr(*f, "down")};
    }

    // For each image set this draws the full grid of tiles, then a separate strip for each child
    // tile that is an autotile or has more than one duration. A child with neither gets no file of
    // its own.
    void tileset(const Node& n) {
        int id = intAttr(n, "id"), across = intAttr(n, "across"), down = intAttr(n, "down");
        int tw = intAttr(n, "tw"), th = intAttr(n, "th");
        for (auto& set : kSets) {
            // One tile is scaled first and then multiplied, so every cell starts on a whole pixel:
            // a 5 pixel tile at 1.5x is 7 wide, and four of them make 28, not 30.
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
                    // An autotile whose format is not declared gets no strip, and the build goes
                    // on.
                    if (f == autotileFormats.end()) continue;
                    int fa = f->second.first, fd = f->second.second;
                    // The frames lie side by side, each a full block of the format: 3 frames of a
                    // 2 by 3 format with 32 pixel tiles give an image of 192 by 96.
                    Image a(frames * fa * w, fd * h);
                    // Autotiles are drawn in quarter tiles, so the loops below run over twice the
                    // format's tiles in both directions.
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
        // Added once, outside the loop over the sets, because the file has the same name in every
        // set's folder.
        assetList.push_back({id, "image", "tileset-" + std::to_string(id) + ".png", std::to_string(id) + ".png"});
    }

    // Each animation becomes one image per set, with its frames filled in row by row from the top
    // left.
    void sprite(const Node& n) {
        int id = intAttr(n, "id");
        for (auto& a : n.children) {
            // Both counts are divisors in the next statement, so a missing or zero value has to
            // become 1.
            int aid = intAttr(*a, "id"), across = std::max(1, intAttr(*a, "across")),
                down = std::max(1, intAttr(*a, "down"));
            // The width and height describe the whole sheet: 128 wide with 4 across gives frames
            // of 32.
            int fw = intAttr(*a, "width") / across, fh = intAttr(*a, "height") / down;
            int frames = intAttr(*a, "numframes");
            uint32_t color = colorHint(*a, id + aid);
            const ArtParams art = readArt(*a, &n, color);
            std::string file = "sprite-" + std::to_string(id) + "-" + std::to_string(aid) + ".png";
            for (auto& set : kSets) {
                int w = scaled(fw, set.scale), h = scaled(fh, set.scale);
                Image img(across * w, down * h);
                // Frames beyond the grid are not drawn, and grid cells beyond the last frame stay
                // transparent.
                for (int i = 0; i < frames && i < across * down; ++i) {
                    // An animation without art gets plain numbered cells in its colour, so it can
                    // still be told apart in the game.
                    if (art.art.empty())
                        drawCell(img, (i % across) * w, (i / across) * h, w, h, color, i, set.scale);
                    else
                        paintFrame(img, (i % across) * w, (i / across) * h, w, h, art, i, frames, set.scale,
                                   a->where());
                }
                image(set.name, file, img);
                // The sheet keeps its own copy of the picture, together with the layout needed to
                // cut the frames out again.
                if (std::string(set.name) == "2x") sheet.push_back({id, a->get("name", ""), img, frames, across, w, h});
            }
            assetList.push_back({id, "image", file, std::to_string(id) + "-" + std::to_string(aid) + ".png"});
        }
    }

    // Each frame is a picture and a list entry of its own. Without a positive numframes there is
    // exactly one frame; otherwise the number of durations decides.
    void background(const Node& n) {
        int id = intAttr(n, "id");
        int frames = intAttr(n, "numframes") > 0 ? int(splitList(n.at("durations")).size()) : 1;
        // The size is in game pixels and is scaled for each image set below.
        int bw = int(n.num("@w", 480)), bh = int(n.num("@h", 320));
        const std::string style = n.get("@style", "hills");
        // paintBackground() treats any style other than the first two as stars, so a misspelt name
        // has to be stopped here.
        if (style != "hills" && style != "cave" && style != "stars")
            throw ContentError(n.where() + ": unknown @style \"" + style + "\"");
        uint32_t top = colorHint(n, id);
        const ArtParams colors = readArt(n, nullptr, top);
        for (int f = 0; f < frames; ++f) {
            std::string file = "background-" + std::to_string(id) + "-" + std::to_string(f) + ".png";
            for (auto& set : kSets) {
                int w = scaled(bw, set.scale), h = scaled(bh, set.scale);
                Image img(w, h);
                paintBackground(img, style, top, colors.accent, bw, bh, f, set.scale);
                image(set.name, file, img);
            }
            assetList.push_back({id, "image", file, std::to_string(id) + "-" + std::to_string(f) + ".png"});
        }
    }

    /// A backdrop of one of three styles: hills under a sky gradient, a cave of stalactites and
    /// far rock, a night of stars over a skyline; `f` moves the picture from frame to frame.
    /// Every shape repeats across the picture's width, so copies side by side meet without a
    /// seam; the cave repeats down its height as well (its rock bands meet rock).
    static void paintBackground(Image& img, const std::string& style, uint32_t c, uint32_t accent, int bw, int bh,
                                int f, double s) {
        // A fixed scatter: a hash of the game pixel, the same on every build.
        auto scatter = [](int x, int y, int n) {
            // The unsigned arithmetic wraps, so any coordinates will do. The result lies from 0 to
            // n - 1, so comparing it with one fixed value picks roughly one place in n.
            uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
            h ^= h >> 13, h *= 0x5bd1e995u, h ^= h >> 15;
            return int(h % uint32_t(n));
        };
        // A wave of about the given length that fits a whole number of times into the width.
        constexpr double kTau = 6.283185307179586;
        // Rounding to whole turns makes the left and right edges meet. In a width of 480 a length
        // of 107 becomes 4 turns and 333 becomes 1; a length greater than the width still gets one
        // turn.
        auto wave = [bw](double x, double length, double phase = 0) {
            const double turns = std::max(1.0, std::round(bw / length));
            return std::sin(kTau * turns * x / bw + phase);
        };
        // The distance across the width, the short way round.
        auto across = [bw](double a, double b) {
            // In a width of 480 the places 10 and 470 are 460 apart one way and 20 the other, so
            // the result is 20. The remainder also allows centres that lie beyond the right edge.
            const double d = std::fmod(std::abs(a - b), double(bw));
            return std::min(d, bw - d);
        };
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) {
                // All shapes are worked out in game pixels, so every image set shows the same
                // scene, only finer or coarser.
                const double gx = x / s, gy = y / s, t = gy / bh;
                const int ix = int(gx), iy = int(gy);
                // The base colour runs from 1.15 times its brightness at the top to 0.6 at the
                // bottom.
                uint32_t px = shade(c, 1.15 - 0.55 * t);
                if (style == "hills") {
                    // y grows downwards, so a larger value is a lower ridge. At a height of 320
                    // the far ridge stays within 31 pixels of 176 and the near one within 16 of
                    // 240, so they never cross.
                    const double far = bh * 0.55 + 22 * wave(gx, 333, f) + 9 * wave(gx, 107);
                    const double near = bh * 0.75 + 16 * wave(gx, 195, 2 + f);
                    bool cloud = false;
                    // Four clouds of three ellipses each: a middle one of radii 20 by 10, raised
                    // by 5, and two of 14 by 7 set 16 to either side. Each frame moves them 30
                    // pixels to the right.
                    for (int i = 0; i < 4 && !cloud; ++i) {
                        const double cx = 50 + 130 * i + 30 * f, cy = bh * (0.14 + 0.08 * (i % 2));
                        for (int k = -1; k <= 1 && !cloud; ++k) {
                            const double dx = across(gx, cx + 16 * k) / (k ? 14 : 20), dy = (gy - cy + (k ? 0 : 5)) / (k ? 7 : 10);
                            cloud = dx * dx + dy * dy <= 1;
                        }
                    }
                    // Tested from front to back: the near hill hides the far one, and both hide
                    // the clouds.
                    if (gy > near) px = shade(accent, 0.7);
                    else if (gy > far) px = accent;
                    else if (cloud) px = shade(0xFFFFFFFF, 0.96);
                } else if (style == "cave") {
                    // The absolute value folds the wave into arches. Rock hangs 30 to 73 pixels
                    // down, and the floor rises 40 to 60 from the bottom.
                    const double drip = 30 + 25 * std::abs(wave(gx, 144)) + 18 * std::abs(wave(gx, 44, 1));
                    const double floor = bh - 40 - 20 * std::abs(wave(gx, 258, f));
                    if (gy < drip || gy > floor) px = accent;
                    else if (scatter(ix / 3, iy / 3, 90) == 0) px = shade(c, 1.9);  // glints in the rock
                } else {
                    // Columns 24 pixels wide get one of five heights, 9 pixels apart; at a height
                    // of 320 the roofs lie between 188 and 224.
                    const double sky = bh * 0.7 - scatter(ix / 24, 7, 5) * 9;
                    // Windows are blocks of 4 by 6 game pixels, about one in nine of them lit.
                    if (gy > sky) px = (scatter(ix / 4, iy / 6, 9) == 0) ? 0xFFFFE98F : shade(c, 0.5);  // lit windows
                    else if (scatter(ix, iy, 260) == 0) px = accent;
                    else if (scatter(ix, iy, 900) == 1) px = shade(accent, 0.6);
                }
                img.px[size_t(y) * size_t(img.w) + size_t(x)] = px;
            }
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
        // An entry is the character itself, one digit each for width and height, then width times
        // height flags of '0' or '1'. A 5 by 7 glyph therefore takes 3 + 35 characters.
        for (size_t i = 0; i + 3 <= table.size();) {
            // The cast keeps character codes above 127 positive. bits points into the table itself
            // and is not read until the length check below has passed.
            Entry e{static_cast<unsigned char>(table[i]), table[i + 1] - '0', table[i + 2] - '0', table.data() + i + 3};
            i += 3 + size_t(e.w * e.h);
            if (i > table.size()) throw ContentError("the default font table ends inside a glyph");
            entries.push_back(e);
        }
        // The row count rounds up: 95 glyphs need (95 + 15) / 16 = 6 rows. One empty pixel around
        // each cell keeps neighbours from touching.
        const int cell = 7, pad = 1, perRow = 16, rows = (int(entries.size()) + perRow - 1) / perRow;
        Image img(perRow * (cell + pad) + pad, rows * (cell + pad) + pad);
        std::ostringstream chars;
        for (size_t k = 0; k < entries.size(); ++k) {
            const Entry& e = entries[k];
            // The glyph at index 17 goes to the second column of the second row, at (9, 9).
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

    // Only the stream attribute chooses between music and sfx; the element's name plays no part.
    void sound(const Node& n) {
        int id = intAttr(n, "id");
        bool stream = n.get("stream", "") == "true";
        fs::path dir = out / (stream ? "music" : "sfx");
        fs::create_directories(dir);
        writeOggSamples((dir / ("sound-" + std::to_string(id) + ".ogg")).string(), synthesizeSound(n), kSoundRate);
        ++written;
    }

    // Elements with other names are passed over. Their order in the file does not matter for the
    // asset list, which is sorted by resource later.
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
                    for (auto& set : kSets) {
                        writeGameFont(*r, out / "graphics" / set.name, "font-" + std::to_string(id), set.scale);
                        ++written;
                    }
                    // The description goes in before its page, and the stable sort in
                    // writeAssetList() keeps it so.
                    assetList.push_back({id, "text", "font-" + std::to_string(id) + ".fnt", std::to_string(id) + ".fnt"});
                    assetList.push_back({id, "image", "font-" + std::to_string(id) + ".png", std::to_string(id) + ".png"});
                }
            } catch (const std::invalid_argument&) {
                // Number parsing such as std::stoul raises an exception that does not say where
                // the bad text stands; the element's place is added here.
                throw ContentError(r->where() + ": bad number");
            }
        }
        // Written once, straight into graphics/, since this font is not scaled per image set.
        defaultFont(out / "graphics", "default-font");
    }

    /// "sprites-sheet.png" beside the assets folder (not in it: the game does not ship it): every
    /// sprite animation of the 2x image set, one row
    /// each with its frames side by side and its sprite ID, in columns, on a dark ground with a rule
    /// between sprites (for looking the art over).
    void writeSpriteSheet() {
        if (sheet.empty()) return;
        const int pad = 4, label = 28, maxHeight = 1400;
        struct Place {
            int x, y;
        };
        std::vector<Place> places;
        int x = pad, y = pad, columnWidth = 0, width = 0, height = 0;
        // The first pass only finds places and the total size, because the image must be created
        // at its final size before anything is drawn.
        for (auto& r : sheet) {
            const int rowWidth = label + r.frames * (r.w + pad);
            // A row that would pass the height limit starts a new column. The test on y keeps a
            // row taller than the limit from leaving an empty column behind it. Four frames of 64
            // make a row of 28 + 4 * 68 = 300, so the next column starts at 4 + 300 + 12 = 316.
            if (y + r.h > maxHeight && y > pad) x += columnWidth + 3 * pad, y = pad, columnWidth = 0;
            places.push_back({x, y});
            columnWidth = std::max(columnWidth, rowWidth);
            y += r.h + pad;
            width = std::max(width, x + rowWidth + pad);
            height = std::max(height, y);
        }
        Image img(width, height, 0xFF202028);
        for (size_t i = 0; i < sheet.size(); ++i) {
            const SheetRow& r = sheet[i];
            const Place p = places[i];
            // sprite() adds all animations of an element one after another, so comparing with the
            // previous row is enough to draw the rule and number once.
            if (i == 0 || sheet[i - 1].sprite != r.sprite) {
                img.fill(p.x, p.y - pad / 2 - 1, p.x + label, p.y - pad / 2, 0xFF60606C);
                paintText(img, 0, 0, 1.0, p.x, p.y, std::to_string(r.sprite), 1, 0xFFB0B0C0);
            }
            for (int f = 0; f < r.frames; ++f) {
                // Undoes the grid layout: with 4 across, frame 5 comes from the second column of
                // the second row.
                const int sx = (f % r.across) * r.w, sy = (f / r.across) * r.h;
                const int dx = p.x + label + f * (r.w + pad);
                for (int yy = 0; yy < r.h; ++yy)
                    for (int xx = 0; xx < r.w; ++xx) {
                        const uint32_t c = r.img.px[size_t(sy + yy) * size_t(r.img.w) + size_t(sx + xx)];
                        // Fully transparent pixels are skipped so that the ground shows; all
                        // others are copied as they are, without blending.
                        if (c >> 24) img.set(dx + xx, p.y + yy, c);
                    }
            }
        }
        // Normalising the path removes the step through the assets folder: game/assets gives
        // game/sprites-sheet.png.
        writePng(img, (out / ".." / "sprites-sheet.png").lexically_normal().string());
    }

    void writeAssetList() {
        std::string text =
            "# Preloaded assets (kind, file under assets/graphics/<image set>/, cache key, resource ID) in\n"
            "# ascending resource ID order, a resource's files together, and the scene table.\n";
        // The sort must be stable, so that the files of one resource keep the order in which they
        // were added.
        std::stable_sort(assetList.begin(), assetList.end(),
                         [](const AssetEntry& a, const AssetEntry& b) { return a.resource < b.resource; });
        // A tileset with ID 3 gives the line "image tileset-3.png 3.png 3".
        for (auto& e : assetList)
            text += e.kind + " " + e.file + " " + e.key + " " + std::to_string(e.resource) + "\n";
        for (auto& [id, name] : sceneList) text += "scene " + std::to_string(id) + " " + name + "\n";
        writeFile(out / "data" / "assetlist.txt", text);
    }
};

}  // namespace

// Returns 2 for wrong usage, 1 when a step throws and 0 on success.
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
        // Checked before any media is drawn, so bad data stops the build early.
        validateData(*c.game->children[0], *c.resources->children[0],
                     c.behaviors && !c.behaviors->children.empty() ? c.behaviors->children[0].get() : nullptr);
        c.compileSceneFiles();
        // Runs after compileSceneFiles(), which fills the scene list and the data folder passed
        // here.
        validateScenes(*c.game->children[0], *c.resources->children[0],
                       c.behaviors && !c.behaviors->children.empty() ? c.behaviors->children[0].get() : nullptr,
                       c.out / "data", c.sceneList);
        c.readFormats();
        c.compileResources();
        c.writeAssetList();
        c.writeSpriteSheet();
        // Written last, so a new stamp appears only when every step before it has finished without
        // an exception.
        writeFile(c.out / ".stamp", std::to_string(c.written) + " media files\n");
    } catch (const std::exception& e) {
        std::cerr << "vostrik_contentc: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
