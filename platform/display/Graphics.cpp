/*
 * Records drawing calls as commands and turns them into coloured or textured triangles only when
 * the result is asked for. Recording marks the cached geometry stale; the reading methods then
 * replay the whole command list in order, carrying a current fill, line style, pen and path, so a
 * style must be recorded before the shapes it affects. Triangles go into one vertex list, split
 * into runs wherever the drawing state changes. Drawing a frame copies those runs under a
 * transform and alpha, so moving or fading an object needs no new triangles.
 */
#include "platform/display/Graphics.h"

#include <algorithm>
#include <cmath>

#include "core/Registry.h"
#include "core/Value.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilesheet.h"

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
using Pt = std::pair<double, double>;

// Twice the signed area of triangle o, a, b. For (0,0), (1,0), (0,1) it is 1; swapping the last
// two points gives -1, and points on one line give 0.
double cross(const Pt& o, const Pt& a, const Pt& b) {
    return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
}

// The point is outside only if it lies to the left of one edge and to the right of another, so
// either winding works and points on an edge count as inside.
bool inTriangle(const Pt& p, const Pt& a, const Pt& b, const Pt& c) {
    double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Ear clipping of a simple polygon; appends index triples. Falls back to a fan when the
// polygon is not simple enough to clip completely.
void triangulate(const std::vector<Pt>& poly, std::vector<int>& out) {
    int n = int(poly.size());
    if (n < 3) return;
    // The sum is twice the signed area, and its sign tells which way the outline runs.
    double area = 0;
    for (int i = 0; i < n; ++i) {
        const Pt& a = poly[size_t(i)];
        const Pt& b = poly[size_t((i + 1) % n)];
        area += a.first * b.second - b.first * a.second;
    }
    std::vector<int> idx(static_cast<size_t>(n));
    // Indices are put in the order that gives a positive area, so that a positive cross product
    // below means a convex corner. Four points with a negative area are visited as 3, 2, 1, 0.
    for (int i = 0; i < n; ++i) idx[size_t(i)] = area >= 0 ? i : n - 1 - i;
    // The fallback cuts the output back to this size, which keeps triples the caller already had.
    size_t start = out.size();
    int64_t guard = 0;
    while (idx.size() > 3 && guard < 4 * int64_t(n) * n) {
        bool clipped = false;
        int m = int(idx.size());
        for (int i = 0; i < m; ++i) {
            int ia = idx[size_t((i + m - 1) % m)], ib = idx[size_t(i)], ic = idx[size_t((i + 1) % m)];
            const Pt &a = poly[size_t(ia)], &b = poly[size_t(ib)], &c = poly[size_t(ic)];
            // Reflex corners and corners on a straight line cannot be ears.
            if (cross(a, b, c) <= 0) continue;
            bool ear = true;
            for (int j = 0; j < m && ear; ++j) {
                int k = idx[size_t(j)];
                if (k == ia || k == ib || k == ic) continue;
                // Since edges count as inside, another point with the same coordinates as a corner
                // of the ear also blocks it.
                if (inTriangle(poly[size_t(k)], a, b, c)) ear = false;
            }
            if (!ear) continue;
            out.push_back(ia), out.push_back(ib), out.push_back(ic);
            idx.erase(idx.begin() + i);
            clipped = true;
            break;
        }
        ++guard;
        if (!clipped) {
            // No ear was left, so the triples clipped so far are dropped before the fan is
            // written; keeping them would cover parts of the shape twice. Either way n points give
            // n - 2 triangles.
            out.resize(start);
            for (int i = 1; i + 1 < n; ++i) out.push_back(0), out.push_back(i), out.push_back(i + 1);
            return;
        }
    }
    // A polygon that starts with three points skips the loop and comes straight here.
    if (idx.size() == 3) out.push_back(idx[0]), out.push_back(idx[1]), out.push_back(idx[2]);
}

// The fill in force while commands are replayed. A point goes through the inverse matrix (ia to
// ity) into texture pixels or gradient units, then through scale and offset into texture
// coordinates.
struct Fill {
    enum Kind { None, Solid, Textured } kind = None;
    uint32_t rgba = 0;
    std::shared_ptr<BitmapData> texture;
    double ia = 1, ib = 0, ic = 0, id = 1, itx = 0,
           ity = 0;                         // shape -> texture pixel or gradient coordinates
    double su = 1, sv = 1, ou = 0, ov = 0;  // texture coordinate scale and offset
    bool gradientLinear = false;
    bool repeat = false, smooth = false;
};

struct Builder {
    std::vector<Vertex>& verts;
    std::vector<Graphics::Run>& runs;

    // Makes the last run match the given state, and must come before any vertex is added, because
    // vertices are counted on the last run. Without a texture, smooth and repeat make no
    // difference and do not split a run.
    void begin(const std::shared_ptr<BitmapData>& tex, BlendMode blend, bool smooth, bool repeat) {
        if (!runs.empty()) {
            auto& r = runs.back();
            if (r.texture == tex && r.blend == blend && (!tex || (r.smooth == smooth && r.repeat == repeat)))
                return;
            // An empty last run is given the new state instead of being left behind; its first
            // index still holds, as no vertex was added since it was made.
            if (r.count == 0) {
                r.texture = tex, r.blend = blend, r.smooth = smooth, r.repeat = repeat;
                return;
            }
        }
        Graphics::Run r;
        r.texture = tex, r.blend = blend, r.smooth = smooth, r.repeat = repeat;
        r.first = uint32_t(verts.size());
        runs.push_back(r);
    }
    void vertex(float x, float y, float u, float v, uint32_t rgba) {
        verts.push_back(Vertex{x, y, u, v, rgba});
        runs.back().count++;
    }
    void fillPolygon(const std::vector<Pt>& poly, const Fill& f) {
        if (f.kind == Fill::None || poly.size() < 3) return;
        std::vector<int> tri;
        triangulate(poly, tri);
        // A solid fill passes no texture, so solid fills of different colours share a run: the
        // colour travels in each vertex.
        begin(f.kind == Fill::Solid ? nullptr : f.texture, BlendMode::Normal, f.smooth, f.repeat);
        for (int i : tri) {
            const Pt& p = poly[size_t(i)];
            float u = 0, v = 0;
            if (f.kind == Fill::Textured) {
                double tx = f.ia * p.first + f.ic * p.second + f.itx,
                       ty = f.ib * p.first + f.id * p.second + f.ity;
                u = float(tx * f.su + f.ou);
                // The linear ramp is one pixel high, so v stays at the middle of that row.
                v = f.gradientLinear ? 0.5f : float(ty * f.sv + f.ov);
            }
            vertex(float(p.first), float(p.second), u, v, f.rgba);
        }
    }
    void strokeSegment(const Pt& a, const Pt& b, double thickness, uint32_t rgba) {
        double dx = b.first - a.first, dy = b.second - a.second, len = std::sqrt(dx * dx + dy * dy);
        // A segment of no length has no direction, and the divisions by len below would fail.
        if (len == 0) return;
        // Half the width, with strokes thinner than one unit widened to one. A thickness of 4 from
        // (0,0) to (10,0) gives h = 2 and a rectangle from (-2,-2) to (12,2).
        double h = std::max(thickness, 1.0) * 0.5;
        double nx = -dy / len * h, ny = dx / len * h;
        // Square ends (half the thickness past each point) close the corners of outlines.
        double ex = dx / len * h, ey = dy / len * h;
        begin(nullptr, BlendMode::Normal, false, false);
        Pt q[4] = {{a.first - ex + nx, a.second - ey + ny},
                   {b.first + ex + nx, b.second + ey + ny},
                   {b.first + ex - nx, b.second + ey - ny},
                   {a.first - ex - nx, a.second - ey - ny}};
        int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i : order) vertex(float(q[i].first), float(q[i].second), 0, 0, rgba);
    }
};

// Commands store the matrix from texture to shape, while filling needs the way back from shape to
// texture. The command's own matrix is left as it was, since the commands may be replayed again.
void setInverse(Fill& f, const Matrix& m) {
    Matrix inv = m;
    inv.invert();
    f.ia = inv.a, f.ib = inv.b, f.ic = inv.c, f.id = inv.d, f.itx = inv.tx, f.ity = inv.ty;
}

// Appends segs + 1 points, both end angles included; a caller drawing a full turn has to stop one
// step short to avoid repeating the first point.
void ellipsePoints(double cx, double cy, double rx, double ry, double a0, double a1, int segs,
                   std::vector<Pt>& out) {
    for (int i = 0; i <= segs; ++i) {
        double a = a0 + (a1 - a0) * i / segs;
        out.emplace_back(cx + std::cos(a) * rx, cy + std::sin(a) * ry);
    }
}

int segmentsFor(double r) {
    // Worked out before converting, so NaN or huge radii from scripts convert safely.
    double n = r * 0.6 + 8;
    // The result stays between 12 and 180: a radius of 5 gives 11 and so 12, a radius of 20 gives
    // 20. NaN fails both comparisons and ends at 12.
    return n >= 180 ? 180 : n > 12 ? int(n) : 12;
}

// The colour at t as 0xAARRGGBB, blended between the two stops around it. Ratios are expected in
// ascending order; before the first stop and after the last the end colours hold.
uint32_t gradientColorAt(const std::vector<uint32_t>& colors, const std::vector<double>& alphas,
                         const std::vector<double>& ratios, double t) {
    // Lists of unequal length are cut to the shortest, and with no stops at all the result is
    // fully transparent.
    size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
    if (n == 0) return 0;
    auto argb = [&](size_t i) {
        return (uint32_t(std::clamp(alphas[i], 0.0, 1.0) * 255 + 0.5) << 24) | (colors[i] & 0xFFFFFF);
    };
    if (t <= ratios[0]) return argb(0);
    for (size_t i = 1; i < n; ++i) {
        // Two stops at the same ratio make a hard edge: with ratios 0, 128, 128, 255, t = 128
        // gives the second colour and t = 129 already blends from the third.
        if (t <= ratios[i]) {
            double span = ratios[i] - ratios[i - 1];
            double f = span > 0 ? (t - ratios[i - 1]) / span : 1;
            uint32_t a = argb(i - 1), b = argb(i), r = 0;
            // Alpha, red, green and blue are blended one byte at a time, so none carries into its
            // neighbour. From 0 to 255 at f = 0.2 gives 51.
            for (int s = 0; s < 32; s += 8) {
                double ca = (a >> s) & 0xFF, cb = (b >> s) & 0xFF;
                r |= uint32_t(ca + (cb - ca) * f + 0.5) << s;
            }
            return r;
        }
    }
    return argb(n - 1);
}

}  // namespace

Graphics::~Graphics() = default;

// The reference points into the command vector, so it must not be used after the next add.
GraphicsCommand& Graphics::add(GraphicsCommand::Type t) {
    dirty_ = true;
    return commands_.emplace_back(t);
}

// Only payloads held by nobody else are kept for reuse; one shared with a copied command must stay
// unchanged. Image and sheet are released here so that a spare payload does not keep them alive,
// while clearing the numbers keeps their capacity.
void Graphics::clear() {
    for (GraphicsCommand& c : commands_)
        if (c.payload && c.payload.use_count() == 1) {
            c.payload->bitmap = nullptr;
            c.payload->sheet = nullptr;
            c.payload->data.clear();
            // A bitmap fill without a matrix relies on finding the default one in its payload.
            c.payload->matrix = Matrix();
            spare_.push_back(std::move(c.payload));
        }
    commands_.clear();
    dirty_ = true;
}

std::shared_ptr<GraphicsPayload>& Graphics::newPayload(GraphicsCommand& c) {
    if (spare_.empty()) {
        c.payload = std::make_shared<GraphicsPayload>();
    } else {
        c.payload = std::move(spare_.back());
        spare_.pop_back();
    }
    return c.payload;
}

void Graphics::lineStyle(double thickness, uint32_t color, double alpha) {
    GraphicsCommand& c = add(GraphicsCommand::Type::LineStyle);
    // NaN is stored as a negative thickness, which replaying reads as no stroke.
    c.p[0] = std::isnan(thickness) ? -1 : thickness;
    c.color = color & 0xFFFFFF;
    c.alpha = alpha;
}

void Graphics::beginFill(uint32_t color, double alpha) {
    GraphicsCommand& c = add(GraphicsCommand::Type::BeginFill);
    c.color = color & 0xFFFFFF;
    c.alpha = alpha;
}

void Graphics::beginGradientFill(GradientType type, const std::vector<uint32_t>& colors,
                                 const std::vector<double>& alphas, const std::vector<double>& ratios,
                                 const Matrix& matrix) {
    GraphicsCommand& c = add(GraphicsCommand::Type::BeginGradientFill);
    c.flag = type == GradientType::Radial;
    newPayload(c);
    c.payload->matrix = matrix;
    auto& ramp = c.payload->bitmap;
    // The gradient becomes a small colour ramp image sampled through the inverse matrix.
    if (type == GradientType::Linear) {
        ramp = std::make_shared<BitmapData>(256, 1, true, 0);
        // The ramp's pixel index is the ratio itself, 0 to 255.
        for (int i = 0; i < 256; ++i) ramp->setPixel32(i, 0, gradientColorAt(colors, alphas, ratios, i));
    } else {
        const int n = 128;
        ramp = std::make_shared<BitmapData>(n, n, true, 0);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Pixel centres are mapped to -1 to 1 on both axes, so x = 127 gives about 0.992.
                // The distance from the middle times 255 is the ratio; in the corners it goes past
                // 255 and the last colour is used.
                double dx = (x + 0.5) / n * 2 - 1, dy = (y + 0.5) / n * 2 - 1;
                ramp->setPixel32(x, y,
                                 gradientColorAt(colors, alphas, ratios, std::sqrt(dx * dx + dy * dy) * 255));
            }
    }
}

void Graphics::beginBitmapFill(const std::shared_ptr<BitmapData>& bitmap, const Matrix* matrix, bool repeat,
                               bool smooth) {
    GraphicsCommand& c = add(GraphicsCommand::Type::BeginBitmapFill);
    newPayload(c);
    // The fill shares the image and does not copy its pixels. A null image is accepted here and
    // leaves later shapes unfilled when replayed.
    c.payload->bitmap = bitmap;
    if (matrix) c.payload->matrix = *matrix;
    c.flag = repeat;
    c.smooth = smooth;
}

void Graphics::endFill() {
    add(GraphicsCommand::Type::EndFill);
}

void Graphics::moveTo(double x, double y) {
    GraphicsCommand& c = add(GraphicsCommand::Type::MoveTo);
    c.p[0] = x, c.p[1] = y;
}

void Graphics::lineTo(double x, double y) {
    GraphicsCommand& c = add(GraphicsCommand::Type::LineTo);
    c.p[0] = x, c.p[1] = y;
}

void Graphics::drawRect(double x, double y, double w, double h) {
    GraphicsCommand& c = add(GraphicsCommand::Type::DrawRect);
    c.p[0] = x, c.p[1] = y, c.p[2] = w, c.p[3] = h;
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    GraphicsCommand& c = add(GraphicsCommand::Type::DrawRoundRect);
    // A negative corner height stands for the same as the width, which makes the corner ellipse a
    // circle.
    c.p[0] = x, c.p[1] = y, c.p[2] = w, c.p[3] = h, c.p[4] = ew, c.p[5] = eh < 0 ? ew : eh;
}

void Graphics::drawCircle(double x, double y, double radius) {
    GraphicsCommand& c = add(GraphicsCommand::Type::DrawCircle);
    c.p[0] = x, c.p[1] = y, c.p[2] = radius;
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
    GraphicsCommand& c = add(GraphicsCommand::Type::DrawEllipse);
    c.p[0] = x, c.p[1] = y, c.p[2] = w, c.p[3] = h;
}

// The numbers live in the payload, not in the command, so the returned reference survives growth
// of the command list. The sheet must not be null, because replaying dereferences it; both
// drawTiles forms check that first.
std::vector<double>& Graphics::tileBatch(const std::shared_ptr<Tilesheet>& sheet, bool smooth, int flags) {
    GraphicsCommand& c = add(GraphicsCommand::Type::DrawTiles);
    newPayload(c);
    c.payload->sheet = sheet;
    c.flag = smooth;
    c.flags = flags;
    return c.payload->data;
}

void Graphics::drawTiles(const std::shared_ptr<Tilesheet>& sheet, const double* data, size_t count,
                         bool smooth, int flags) {
    if (sheet) tileBatch(sheet, smooth, flags).assign(data, data + count);
}

void Graphics::drawTiles(const std::shared_ptr<Tilesheet>& sheet, const core::Value* data, size_t count,
                         bool smooth, int flags) {
    if (!sheet) return;
    std::vector<double>& numbers = tileBatch(sheet, smooth, flags);
    numbers.clear();
    numbers.reserve(count);
    for (size_t i = 0; i < count; ++i) numbers.push_back(data[i].isFloat() ? data[i].rawFloat() : data[i].toFloat());
}

// The reference stays the same object, but its contents are replaced when the geometry is next
// rebuilt.
const std::vector<Vertex>& Graphics::vertices() const {
    if (dirty_) tessellate();
    return verts_;
}

const std::vector<Graphics::Run>& Graphics::runs() const {
    if (dirty_) tessellate();
    return runs_;
}

bool Graphics::bounds(Rectangle& out) const {
    if (dirty_) tessellate();
    // When nothing is drawn, out keeps the caller's value.
    if (hasBounds_) out = bounds_;
    return hasBounds_;
}

// The bounding box rejects most misses before the triangles are searched. Strokes count like
// fills, and neither colour alpha nor texture pixels are looked at, so a fully transparent fill
// still hits.
bool Graphics::hit(double lx, double ly) const {
    if (dirty_) tessellate();
    if (!hasBounds_ || !bounds_.contains(lx, ly)) return false;
    Pt p{lx, ly};
    for (size_t i = 0; i + 2 < verts_.size(); i += 3) {
        Pt a{verts_[i].x, verts_[i].y}, b{verts_[i + 1].x, verts_[i + 1].y},
            c{verts_[i + 2].x, verts_[i + 2].y};
        if (inTriangle(p, a, b, c)) return true;
    }
    return false;
}

namespace {

// Each record starts with x, y and tile index; the optional fields follow in the order scale,
// rotation, red-green-blue, alpha. Two triangles are made per tile.
void tessellateTiles(const GraphicsCommand& cmd, Builder& b) {
    const Tilesheet& sheet = *cmd.payload->sheet;
    int flags = cmd.flags;
    int size = Tilesheet::recordSize(flags);
    BlendMode blend = BlendMode::Normal;
    // With several blend flags set, the first match in this order wins.
    if (flags & Tilesheet::TILE_BLEND_ADD)
        blend = BlendMode::Add;
    else if (flags & Tilesheet::TILE_BLEND_MULTIPLY)
        blend = BlendMode::Multiply;
    else if (flags & Tilesheet::TILE_BLEND_SCREEN)
        blend = BlendMode::Screen;
    b.begin(sheet.image(), blend, cmd.flag, false);
    const double* d = cmd.payload->data.data();
    // Whole records only: ten numbers in records of four make two tiles, and the last two numbers
    // are ignored.
    size_t n = cmd.payload->data.size() / size_t(size);
    b.verts.reserve(b.verts.size() + n * 6);
    for (size_t t = 0; t < n; ++t, d += size) {
        // The index is checked while still a number: NaN or far-off values name no tile.
        const Tilesheet::Tile* tile = d[2] >= 0 && d[2] < 2147483648.0 ? sheet.tile(int(d[2])) : nullptr;
        if (!tile) continue;
        int k = 3;
        double scale = 1, rot = 0, r = 1, g = 1, bl = 1, a = 1;
        // The reads advance k together, so their order has to match the record layout; moving one
        // would shift every field after it.
        if (flags & Tilesheet::TILE_SCALE) scale = d[k++];
        if (flags & Tilesheet::TILE_ROTATION) rot = d[k++];
        if (flags & Tilesheet::TILE_RGB) r = d[k], g = d[k + 1], bl = d[k + 2], k += 3;
        if (flags & Tilesheet::TILE_ALPHA) a = d[k++];
        uint32_t rgba =
            (flags & (Tilesheet::TILE_RGB | Tilesheet::TILE_ALPHA)) ? packRgba(r, g, bl, a) : 0xFFFFFFFFu;
        // An unrotated tile needs only its scale here, which spares the sine and cosine.
        double ca = scale, sa = 0;
        if (rot != 0) {
            ca = std::cos(rot) * scale;
            sa = std::sin(rot) * scale;
        }
        // Corners are measured from the tile's centre point, which lands on the record's x and y.
        // A width of 10 with cx = 4 spans -4 to 6 before scaling and turning.
        double x0 = -tile->cx, y0 = -tile->cy, x1 = tile->w - tile->cx, y1 = tile->h - tile->cy;
        double px = d[0], py = d[1];
        auto X = [&](double lx, double ly) { return float(px + lx * ca - ly * sa); };
        auto Y = [&](double lx, double ly) { return float(py + lx * sa + ly * ca); };
        Vertex q0{X(x0, y0), Y(x0, y0), tile->u0, tile->v0, rgba};
        Vertex q1{X(x1, y0), Y(x1, y0), tile->u1, tile->v0, rgba};
        Vertex q2{X(x1, y1), Y(x1, y1), tile->u1, tile->v1, rgba};
        Vertex q3{X(x0, y1), Y(x0, y1), tile->u0, tile->v1, rgba};
        b.verts.push_back(q0), b.verts.push_back(q1), b.verts.push_back(q2);
        b.verts.push_back(q0), b.verts.push_back(q2), b.verts.push_back(q3);
        // The vertices were pushed directly instead of through vertex(), so the run's count is
        // raised by hand.
        b.runs.back().count += 6;
    }
}

}  // namespace

// Rebuilds triangles, runs and bounds from the full command list. It is const because it changes
// only the cached, mutable members.
void Graphics::tessellate() const {
    dirty_ = false;
    verts_.clear();
    runs_.clear();
    Builder b{verts_, runs_};
    Fill fill;
    bool stroking = false;
    double thickness = 1;
    uint32_t lineRgba = 0;
    std::vector<Pt> path;
    Pt pen{0, 0};
    bool pathClosedStroke = false;

    // Ends the current path: fills it if a fill is set and it has at least three points, then
    // empties it. Its drawn segments were already stroked one by one in LineTo, so only a missing
    // closing edge is added here.
    auto flushPath = [&]() {
        if (fill.kind != Fill::None && path.size() >= 3) {
            b.fillPolygon(path, fill);
            // Closing a filled path strokes the closing edge too.
            if (stroking && !pathClosedStroke && path.front() != path.back())
                b.strokeSegment(path.back(), path.front(), thickness, lineRgba);
        }
        path.clear();
        pathClosedStroke = false;
    };
    // The index wraps around, so the last point is joined to the first and polygons passed in
    // should not repeat their first point.
    auto strokePoly = [&](const std::vector<Pt>& poly) {
        if (!stroking) return;
        for (size_t i = 0; i < poly.size(); ++i)
            b.strokeSegment(poly[i], poly[(i + 1) % poly.size()], thickness, lineRgba);
    };
    auto shape = [&](const std::vector<Pt>& poly) {
        flushPath();
        b.fillPolygon(poly, fill);
        strokePoly(poly);
    };

    for (const GraphicsCommand& c : commands_) {
        switch (c.type) {
            case GraphicsCommand::Type::LineStyle:
                stroking = c.p[0] >= 0;
                thickness = c.p[0];
                lineRgba = rgbaFromColor(c.color, c.alpha);
                break;
            case GraphicsCommand::Type::BeginFill:
                // The finished path must be filled before the fill is replaced, or it would take
                // the new colour.
                flushPath();
                fill = Fill();
                fill.kind = Fill::Solid;
                fill.rgba = rgbaFromColor(c.color, c.alpha);
                break;
            case GraphicsCommand::Type::BeginGradientFill:
                flushPath();
                fill = Fill();
                fill.kind = Fill::Textured;
                fill.rgba = 0xFFFFFFFFu;
                fill.texture = c.payload->bitmap;
                setInverse(fill, c.payload->matrix);
                // The gradient box is 1638.4 wide and centred on zero, so -819.2 maps to 0, 0 to
                // 0.5 and 819.2 to 1.
                fill.su = fill.sv = 1.0 / 1638.4;
                fill.ou = fill.ov = 0.5;
                fill.gradientLinear = !c.flag;
                fill.smooth = true;
                break;
            case GraphicsCommand::Type::BeginBitmapFill:
                flushPath();
                fill = Fill();
                // The fill stays at None for a missing or empty image, which also keeps the
                // divisions by width and height below away from zero.
                if (!c.payload->bitmap || c.payload->bitmap->width() == 0 || c.payload->bitmap->height() == 0)
                    break;
                fill.kind = Fill::Textured;
                fill.rgba = 0xFFFFFFFFu;
                fill.texture = c.payload->bitmap;
                setInverse(fill, c.payload->matrix);
                fill.su = 1.0 / fill.texture->width();
                fill.sv = 1.0 / fill.texture->height();
                fill.repeat = c.flag;
                fill.smooth = c.smooth;
                break;
            case GraphicsCommand::Type::EndFill:
                flushPath();
                fill = Fill();
                break;
            case GraphicsCommand::Type::MoveTo:
                flushPath();
                pen = {c.p[0], c.p[1]};
                path.push_back(pen);
                break;
            case GraphicsCommand::Type::LineTo: {
                Pt to{c.p[0], c.p[1]};
                // After a shape, fill change or endFill the path is empty, so the line carries on
                // from where the pen was left; shapes do not move the pen.
                if (path.empty()) path.push_back(pen);
                if (stroking) b.strokeSegment(pen, to, thickness, lineRgba);
                path.push_back(to);
                if (to == path.front()) pathClosedStroke = true;
                pen = to;
                break;
            }
            case GraphicsCommand::Type::DrawRect: {
                double x = c.p[0], y = c.p[1], w = c.p[2], h = c.p[3];
                if (fill.kind == Fill::Solid && !stroking) {
                    // The common case (many small filled rectangles) without polygon work.
                    flushPath();
                    b.begin(nullptr, BlendMode::Normal, false, false);
                    float x0 = float(x), y0 = float(y), x1 = float(x + w), y1 = float(y + h);
                    Vertex q[6] = {{x0, y0, 0, 0, fill.rgba}, {x1, y0, 0, 0, fill.rgba},
                                   {x1, y1, 0, 0, fill.rgba}, {x0, y0, 0, 0, fill.rgba},
                                   {x1, y1, 0, 0, fill.rgba}, {x0, y1, 0, 0, fill.rgba}};
                    verts_.insert(verts_.end(), q, q + 6);
                    runs_.back().count += 6;
                    break;
                }
                shape({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
                break;
            }
            case GraphicsCommand::Type::DrawRoundRect: {
                double x = c.p[0], y = c.p[1], w = c.p[2], h = c.p[3];
                // The recorded sizes are diameters, so they are halved and then capped at half the
                // side. A 100 by 20 rectangle with 30 by 30 corners gets rx = 15 and ry = 10.
                double rx = std::min(std::abs(c.p[4]) * 0.5, std::abs(w) * 0.5);
                double ry = std::min(std::abs(c.p[5]) * 0.5, std::abs(h) * 0.5);
                std::vector<Pt> poly;
                if (rx <= 0 || ry <= 0) {
                    poly = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
                } else {
                    // Each corner takes a quarter of a full ellipse's segments, but at least
                    // three: a radius of 15 gives 17 / 4 = 4, so five points per corner. The arcs
                    // must follow one another around the outline.
                    int s = std::max(3, segmentsFor(std::max(rx, ry)) / 4);
                    ellipsePoints(x + w - rx, y + ry, rx, ry, -kPi / 2, 0, s, poly);
                    ellipsePoints(x + w - rx, y + h - ry, rx, ry, 0, kPi / 2, s, poly);
                    ellipsePoints(x + rx, y + h - ry, rx, ry, kPi / 2, kPi, s, poly);
                    ellipsePoints(x + rx, y + ry, rx, ry, kPi, kPi * 1.5, s, poly);
                }
                shape(poly);
                break;
            }
            case GraphicsCommand::Type::DrawCircle:
            case GraphicsCommand::Type::DrawEllipse: {
                double cx, cy, rx, ry;
                if (c.type == GraphicsCommand::Type::DrawCircle)
                    cx = c.p[0], cy = c.p[1], rx = ry = c.p[2];
                else
                    rx = c.p[2] * 0.5, ry = c.p[3] * 0.5, cx = c.p[0] + rx, cy = c.p[1] + ry;
                // Written as a negation so that NaN is rejected along with zero and negative
                // radii.
                if (!(rx > 0) || !(ry > 0)) break;
                int s = segmentsFor(std::max(rx, ry));
                std::vector<Pt> poly;
                // Stops one step before the full turn: a radius of 10 gives 14 points spaced 1/14
                // of a turn apart, and the closing edge joins the last to the first.
                ellipsePoints(cx, cy, rx, ry, 0, 2 * kPi * (s - 1) / s, s - 1, poly);
                shape(poly);
                break;
            }
            case GraphicsCommand::Type::DrawTiles:
                // The pending path goes out first so that the tiles lie above it.
                flushPath();
                tessellateTiles(c, b);
                break;
        }
    }
    flushPath();
    // A tile batch in which no index names a tile leaves an empty run. Removing it does not
    // disturb the others, whose first index counts vertices, not runs.
    runs_.erase(std::remove_if(runs_.begin(), runs_.end(), [](const Run& r) { return r.count == 0; }),
                runs_.end());
    hasBounds_ = !verts_.empty();
    if (hasBounds_) {
        float x0 = verts_[0].x, y0 = verts_[0].y, x1 = x0, y1 = y0;
        for (const Vertex& v : verts_) {
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
        bounds_ = Rectangle(x0, y0, x1 - x0, y1 - y0);
    }
}

void Graphics::render(RenderBuilder& out, const Matrix& m, double alpha, BlendMode) const {
    if (dirty_) tessellate();
    if (verts_.empty()) return;
    const float a = float(m.a), bb = float(m.b), c = float(m.c), d = float(m.d), tx = float(m.tx),
                ty = float(m.ty);
    // An alpha of no number fades nothing (it is not below 1).
    const bool fade = alpha < 1;
    // Alpha becomes a fraction of 256, so that the shift by 8 replaces a division. At 0.5 it is
    // 128, and a vertex alpha of 255 becomes 255 * 128 >> 8 = 127. Negative alpha counts as 0.
    const uint32_t am = fade ? uint32_t(std::max(alpha, 0.0) * 256 + 0.5) : 256;
    for (const Run& r : runs_) {
        Vertex* dst = out.triangles(r.count, r.texture, r.blend, r.smooth, r.repeat);
        const Vertex* src = verts_.data() + r.first;
        for (uint32_t i = 0; i < r.count; ++i) {
            const Vertex& v = src[i];
            Vertex& o = dst[i];
            o.x = a * v.x + c * v.y + tx;
            o.y = bb * v.x + d * v.y + ty;
            o.u = v.u;
            o.v = v.v;
            // Only the top byte, the vertex's alpha, is scaled; the colour bytes pass through
            // unchanged.
            o.rgba = fade ? (v.rgba & 0xFFFFFF) | ((((v.rgba >> 24) * am) >> 8) << 24) : v.rgba;
        }
    }
}

VOSTRIK_REGISTER(Graphics, "platform.display.Graphics", "") {
    c.factory([](std::span<const core::Value>) { return std::make_shared<Graphics>(); })
        .method<&Graphics::clear>("clear")
        .method<&Graphics::moveTo>("moveTo")
        .method<&Graphics::lineTo>("lineTo")
        .method<&Graphics::drawRect>("drawRect")
        .method<&Graphics::drawCircle>("drawCircle")
        .method<&Graphics::drawEllipse>("drawEllipse")
        .method<&Graphics::endFill>("endFill");
}

}  // namespace platform
