// Physics benchmark: fixed scenes stepped with the engine's settings (0.01 s, 3 velocity and
// 3 position iterations, no sleep). With Chipmunk2D available the same scenes run there too, as
// a comparison peer. The machine may be shared, so the two engines run in rounds, one after the
// other within each round (each run a process of its own, which side goes first alternating):
// every round prints both medians and their ratio, and the rounds' ratios give the spread.
// Each step does the same work in every round, so the fastest time a step took over the rounds
// is the least disturbed measure of it: from those come each engine's median, 99th percentile
// and worst step, and the medians of its two phases: falling (from the start, and whenever more
// than one body in twenty moves faster than 0.5 m/s after the step) and resting (the rest).
// Also printed: peak memory, heap allocations in our steps and a final-state hash. Exits
// non-zero when a scene's final state differs from the hash recorded below.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2BodyDef.h"
#include "physics/dynamics/P2FixtureDef.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/joints/P2RevoluteJoint.h"

#ifdef VOSTRIK_BENCH_CHIPMUNK
#include <chipmunk/chipmunk.h>
#endif

// Heap allocations counted while a world steps (ours only; the peer is not counted).
static long g_allocations = 0;
static bool g_countAllocations = false;

void* operator new(std::size_t size) {
    if (g_countAllocations) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// g++ 12 at -O2 inlines these into the standard containers and takes the free() of what the
// operator new above returned for a mismatched pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

constexpr double kDt = 0.01;
constexpr int kVelocityIterations = 3;
constexpr int kPositionIterations = 3;
constexpr double kGravity = 10.0;  // y grows downwards, as on screen
constexpr int kSteps = 600;

/// What one scene places: a static floor or terrain and the dynamic bodies.
struct SceneLayout {
    std::string name;
    struct Box {
        double x, y, h;
        double hy = -1.0;  // half height when not square
        double halfHeight() const { return hy > 0.0 ? hy : h; }
    };
    struct Ball {
        double x, y, r;
    };
    std::vector<Box> boxes;
    std::vector<Ball> balls;
    bool floor = false;
    double floorTop = 0.0, floorHalfWidth = 0.0;
    std::vector<std::pair<double, double>> terrain;  // chain points
    /// Revolute joints between dynamic bodies (indices into boxes then balls; -1: the static
    /// world) at a world anchor, with an optional angle limit (radians).
    struct Hinge {
        int a, b;
        double x, y;
        bool limit = false;
        double lower = 0.0, upper = 0.0;
    };
    std::vector<Hinge> hinges;
};

SceneLayout dropBoxes(int count, int columns) {
    SceneLayout s;
    s.name = "drop " + std::to_string(count) + " boxes";
    s.floor = true;
    s.floorHalfWidth = columns * 0.75 + 5.0;
    for (int i = 0; i < count; ++i) {
        const int col = i % columns, row = i / columns;
        s.boxes.push_back({(col - columns * 0.5) * 1.2 + (row % 2) * 0.1, -1.0 - row * 1.3, 0.5});
    }
    return s;
}

SceneLayout pyramid(int rows) {
    SceneLayout s;
    s.name = "pyramid " + std::to_string(rows) + " rows";
    s.floor = true;
    s.floorHalfWidth = rows + 10.0;
    for (int row = 0; row < rows; ++row) {
        const int count = rows - row;
        for (int i = 0; i < count; ++i)
            s.boxes.push_back({(i - (count - 1) * 0.5) * 1.05, -0.5 - row * 1.0, 0.5});
    }
    return s;
}

SceneLayout terrainScene() {
    SceneLayout s;
    s.name = "200 boxes + 200 circles on 2000-edge chain";
    const int edges = 2000;
    for (int i = 0; i <= edges; ++i) {
        const double x = i * 0.2;
        s.terrain.emplace_back(x, 3.0 * std::sin(x * 0.05) + 0.5 * std::sin(x * 0.37));
    }
    for (int i = 0; i < 200; ++i) {
        s.boxes.push_back({5.0 + i * 1.9, -6.0 - (i % 3) * 1.5, 0.5});
        s.balls.push_back({5.9 + i * 1.9, -10.0 - (i % 3) * 1.5, 0.45});
    }
    return s;
}

SceneLayout jointChain(int links) {
    SceneLayout s;
    s.name = "chain of " + std::to_string(links) + " revolute joints";
    s.floor = true;
    s.floorTop = 60.0;
    s.floorHalfWidth = 80.0;
    for (int i = 0; i < links; ++i) {
        s.boxes.push_back({0.25 + i * 0.5, -20.0, 0.25, 0.0625});
        s.hinges.push_back({i - 1, i, i * 0.5, -20.0});
    }
    return s;
}

SceneLayout ragdollPile(int columns, int rows) {
    SceneLayout s;
    s.name = "pile of " + std::to_string(columns * rows) + " ragdolls";
    s.floor = true;
    s.floorHalfWidth = columns * 1.0 + 6.0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const double ox = (c - columns * 0.5) * 1.6 + (r % 2) * 0.4, oy = -2.0 - r * 3.2;
            const int base = static_cast<int>(s.boxes.size());
            auto part = [&](double x, double y, double hx, double hy) {
                s.boxes.push_back({ox + x, oy + y, hx, hy});
            };
            auto hinge = [&](int a, int b, double x, double y, double limit) {
                s.hinges.push_back({base + a, base + b, ox + x, oy + y, true, -limit, limit});
            };
            part(0.0, 0.0, 0.3, 0.5);       // 0 torso
            part(0.0, -0.75, 0.2, 0.2);     // 1 head
            part(-0.42, -0.2, 0.1, 0.25);   // 2, 3 left arm
            part(-0.42, 0.3, 0.1, 0.25);
            part(0.42, -0.2, 0.1, 0.25);    // 4, 5 right arm
            part(0.42, 0.3, 0.1, 0.25);
            part(-0.15, 0.8, 0.12, 0.3);    // 6, 7 left leg
            part(-0.15, 1.4, 0.12, 0.3);
            part(0.15, 0.8, 0.12, 0.3);     // 8, 9 right leg
            part(0.15, 1.4, 0.12, 0.3);
            hinge(0, 1, 0.0, -0.55, 0.5);
            hinge(0, 2, -0.42, -0.4, 1.5);
            hinge(2, 3, -0.42, 0.05, 1.0);
            hinge(0, 4, 0.42, -0.4, 1.5);
            hinge(4, 5, 0.42, 0.05, 1.0);
            hinge(0, 6, -0.15, 0.55, 1.0);
            hinge(6, 7, -0.15, 1.1, 1.0);
            hinge(0, 8, 0.15, 0.55, 1.0);
            hinge(8, 9, 0.15, 1.1, 1.0);
        }
    }
    return s;
}

constexpr double kRestingSpeed = 0.5;  // m/s
constexpr int kRounds = 5;

/// One run of one scene by one engine: the time of each step, whether the scene was still
/// falling after it, and the end state.
struct Result {
    std::vector<double> ms;
    std::vector<unsigned char> falling;
    long peakKb = 0;
    std::uint64_t hash = 0;
    /// Heap allocations over all steps, and over the last 100 steps alone.
    long allocations = 0;
    long lateAllocations = 0;
};

void mixHash(std::uint64_t& h, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    h = (h ^ bits) * 1099511628211ULL;
}

// Whether a scene falls after a step: from the start until fewer than one body in twenty still
// moves faster than the resting speed; again whenever more do.
struct PhaseWatch {
    bool started = false;
    bool falling(int fast, std::size_t bodies) {
        const bool moving = fast * 20 > static_cast<int>(bodies);
        started = started || moving;
        return moving || !started;
    }
};

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double percentile99(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(v.size() * 0.99))];
}

Result runOurs(const SceneLayout& s) {
    using namespace physics;
    P2World world(P2Vec2(0.0, kGravity), false);
    world.setWarmStarting(true);
    world.setContinuousPhysics(false);
    if (s.floor) {
        P2BodyDef bd;
        bd.position.set(0.0, s.floorTop + 0.5);
        P2Body* floor = world.createBody(bd);
        P2PolygonShape box;
        box.setAsBox(s.floorHalfWidth, 0.5);
        P2FixtureDef fd;
        fd.shape = &box;
        fd.friction = 0.5;
        floor->createFixture(fd);
    }
    if (!s.terrain.empty()) {
        P2Body* ground = world.createBody(P2BodyDef());
        const std::size_t n = s.terrain.size() - 1;
        auto pt = [&](std::size_t i) { return P2Vec2(s.terrain[i].first, s.terrain[i].second); };
        for (std::size_t i = 0; i < n; ++i) {
            P2EdgeShape e(pt(i), pt(i + 1));
            if (i > 0) {
                e.m_hasVertex0 = true;
                *e.m_v0 = pt(i - 1);
            }
            if (i + 1 < n) {
                e.m_hasVertex3 = true;
                *e.m_v3 = pt(i + 2);
            }
            P2FixtureDef fd;
            fd.shape = &e;
            fd.friction = 0.5;
            ground->createFixture(fd);
        }
    }
    std::vector<P2Body*> bodies;
    for (const auto& b : s.boxes) {
        P2BodyDef bd;
        bd.type = P2Body::p2_dynamicBody;
        bd.allowSleep = false;
        bd.position.set(b.x, b.y);
        P2Body* body = world.createBody(bd);
        P2PolygonShape box;
        box.setAsBox(b.h, b.halfHeight());
        P2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1.0;
        fd.friction = 0.5;
        body->createFixture(fd);
        bodies.push_back(body);
    }
    for (const auto& c : s.balls) {
        P2BodyDef bd;
        bd.type = P2Body::p2_dynamicBody;
        bd.allowSleep = false;
        bd.position.set(c.x, c.y);
        P2Body* body = world.createBody(bd);
        P2CircleShape circle(c.r);
        P2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1.0;
        fd.friction = 0.5;
        body->createFixture(fd);
        bodies.push_back(body);
    }
    for (const auto& h : s.hinges) {
        P2RevoluteJointDef jd;
        P2Body* a = h.a < 0 ? world.getGroundBody() : bodies[static_cast<std::size_t>(h.a)];
        jd.initialize(a, bodies[static_cast<std::size_t>(h.b)], P2Vec2(h.x, h.y));
        jd.enableLimit = h.limit;
        jd.lowerAngle = h.lower;
        jd.upperAngle = h.upper;
        world.createJoint(jd);
    }
    Result r;
    r.ms.reserve(kSteps);
    r.falling.reserve(kSteps);
    PhaseWatch phase;
    long lateStart = 0;
    for (int i = 0; i < kSteps; ++i) {
        if (i == kSteps - 100) lateStart = g_allocations;
        const auto t0 = std::chrono::steady_clock::now();
        g_countAllocations = true;
        world.step(kDt, kVelocityIterations, kPositionIterations);
        world.clearForces();
        g_countAllocations = false;
        const auto t1 = std::chrono::steady_clock::now();
        r.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        int fast = 0;
        for (P2Body* b : bodies) fast += b->getLinearVelocity().length() > kRestingSpeed;
        r.falling.push_back(phase.falling(fast, bodies.size()));
    }
    r.allocations = g_allocations;
    r.lateAllocations = g_allocations - lateStart;
    r.hash = 1469598103934665603ULL;
    for (P2Body* b : bodies) {
        mixHash(r.hash, b->getPosition().x);
        mixHash(r.hash, b->getPosition().y);
        mixHash(r.hash, b->getAngle());
    }
    return r;
}

#ifdef VOSTRIK_BENCH_CHIPMUNK
Result runPeer(const SceneLayout& s) {
    cpSpace* space = cpSpaceNew();
    cpSpaceSetGravity(space, cpv(0.0, kGravity));
    cpSpaceSetIterations(space, kVelocityIterations);
    cpBody* staticBody = cpSpaceGetStaticBody(space);
    std::vector<cpShape*> shapes;
    std::vector<cpBody*> bodies;
    if (s.floor) {
        cpShape* floor = cpBoxShapeNew2(
            staticBody, cpBBNew(-s.floorHalfWidth, s.floorTop, s.floorHalfWidth, s.floorTop + 1.0), 0.0);
        cpShapeSetFriction(floor, 0.5);
        cpSpaceAddShape(space, floor);
        shapes.push_back(floor);
    }
    if (!s.terrain.empty()) {
        const std::size_t n = s.terrain.size() - 1;
        for (std::size_t i = 0; i < n; ++i) {
            const cpVect a = cpv(s.terrain[i].first, s.terrain[i].second);
            const cpVect b = cpv(s.terrain[i + 1].first, s.terrain[i + 1].second);
            cpShape* seg = cpSegmentShapeNew(staticBody, a, b, 0.0);
            const cpVect prev = i > 0 ? cpv(s.terrain[i - 1].first, s.terrain[i - 1].second) : a;
            const cpVect next = i + 1 < n ? cpv(s.terrain[i + 2].first, s.terrain[i + 2].second) : b;
            cpSegmentShapeSetNeighbors(seg, prev, next);
            cpShapeSetFriction(seg, 0.5);
            cpSpaceAddShape(space, seg);
            shapes.push_back(seg);
        }
    }
    for (const auto& b : s.boxes) {
        const double w = 2.0 * b.h, h = 2.0 * b.halfHeight();
        cpBody* body = cpSpaceAddBody(space, cpBodyNew(w * h, cpMomentForBox(w * h, w, h)));
        cpBodySetPosition(body, cpv(b.x, b.y));
        cpShape* shape = cpSpaceAddShape(space, cpBoxShapeNew(body, w, h, 0.0));
        cpShapeSetFriction(shape, 0.5);
        bodies.push_back(body);
        shapes.push_back(shape);
    }
    for (const auto& c : s.balls) {
        const double mass = M_PI * c.r * c.r;
        cpBody* body = cpSpaceAddBody(space, cpBodyNew(mass, cpMomentForCircle(mass, 0.0, c.r, cpvzero)));
        cpBodySetPosition(body, cpv(c.x, c.y));
        cpShape* shape = cpSpaceAddShape(space, cpCircleShapeNew(body, c.r, cpvzero));
        cpShapeSetFriction(shape, 0.5);
        bodies.push_back(body);
        shapes.push_back(shape);
    }
    std::vector<cpConstraint*> constraints;
    for (const auto& j : s.hinges) {
        cpBody* a = j.a < 0 ? staticBody : bodies[static_cast<std::size_t>(j.a)];
        cpBody* b = bodies[static_cast<std::size_t>(j.b)];
        constraints.push_back(cpSpaceAddConstraint(space, cpPivotJointNew(a, b, cpv(j.x, j.y))));
        if (j.limit) constraints.push_back(cpSpaceAddConstraint(space, cpRotaryLimitJointNew(a, b, j.lower, j.upper)));
    }
    for (cpConstraint* c : constraints) cpConstraintSetCollideBodies(c, cpFalse);
    Result r;
    r.ms.reserve(kSteps);
    r.falling.reserve(kSteps);
    PhaseWatch phase;
    for (int i = 0; i < kSteps; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        cpSpaceStep(space, kDt);
        const auto t1 = std::chrono::steady_clock::now();
        r.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        int fast = 0;
        for (cpBody* b : bodies) fast += cpvlength(cpBodyGetVelocity(b)) > kRestingSpeed;
        r.falling.push_back(phase.falling(fast, bodies.size()));
    }
    r.hash = 1469598103934665603ULL;
    for (cpBody* b : bodies) {
        mixHash(r.hash, cpBodyGetPosition(b).x);
        mixHash(r.hash, cpBodyGetPosition(b).y);
    }
    for (cpConstraint* c : constraints) {
        cpSpaceRemoveConstraint(space, c);
        cpConstraintFree(c);
    }
    for (cpShape* sh : shapes) {
        cpSpaceRemoveShape(space, sh);
        cpShapeFree(sh);
    }
    for (cpBody* b : bodies) {
        cpSpaceRemoveBody(space, b);
        cpBodyFree(b);
    }
    cpSpaceFree(space);
    return r;
}
#endif

// Whole reads and writes over a pipe.
bool writeAll(int fd, const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w <= 0) return false;
        p += w, n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool readAll(int fd, void* data, std::size_t n) {
    char* p = static_cast<char*>(data);
    while (n > 0) {
        const ssize_t got = read(fd, p, n);
        if (got <= 0) return false;
        p += got, n -= static_cast<std::size_t>(got);
    }
    return true;
}

// Runs one scene in a child process, so that its peak memory is its own and no run inherits
// another's heap.
bool runIsolated(const std::function<Result()>& fn, Result& out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::fflush(stdout);  // or the child would print the parent's pending text again
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        Result r = fn();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        r.peakKb = usage.ru_maxrss;
        const long head[4] = {r.peakKb, r.allocations, r.lateAllocations, static_cast<long>(r.ms.size())};
        const bool ok = writeAll(fds[1], head, sizeof head) && writeAll(fds[1], &r.hash, sizeof r.hash) &&
                        writeAll(fds[1], r.ms.data(), r.ms.size() * sizeof(double)) &&
                        writeAll(fds[1], r.falling.data(), r.falling.size());
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    long head[4] = {0, 0, 0, 0};
    bool ok = readAll(fds[0], head, sizeof head) && head[3] == kSteps && readAll(fds[0], &out.hash, sizeof out.hash);
    if (ok) {
        out.peakKb = head[0], out.allocations = head[1], out.lateAllocations = head[2];
        out.ms.resize(kSteps);
        out.falling.resize(kSteps);
        ok = readAll(fds[0], out.ms.data(), kSteps * sizeof(double)) && readAll(fds[0], out.falling.data(), kSteps);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// One engine's runs of a scene, round by round.
struct Runs {
    std::vector<Result> rounds;

    bool add(const Result& r) {
        if (!rounds.empty() && r.hash != rounds.front().hash) {
            std::printf("runs of one scene ended in different states\n");
            return false;
        }
        rounds.push_back(r);
        return true;
    }
    /// Each step's fastest time over the rounds.
    std::vector<double> fastest() const {
        std::vector<double> ms = rounds.front().ms;
        for (const Result& r : rounds)
            for (std::size_t i = 0; i < ms.size(); ++i) ms[i] = std::min(ms[i], r.ms[i]);
        return ms;
    }
    /// The steps' fastest times in one phase (falling or resting after the step).
    std::vector<double> phase(bool falling) const {
        const std::vector<double> ms = fastest();
        std::vector<double> out;
        for (std::size_t i = 0; i < ms.size(); ++i)
            if ((rounds.front().falling[i] != 0) == falling) out.push_back(ms[i]);
        return out;
    }
    long peakKb() const {
        long kb = 0;
        for (const Result& r : rounds) kb = std::max(kb, r.peakKb);
        return kb;
    }
};

// "0.123 ms (n steps)", or "none" for a phase no step was in.
std::string phaseText(const std::vector<double>& ms) {
    if (ms.empty()) return "none";
    char text[64];
    std::snprintf(text, sizeof text, "%.3f ms (%zu steps)", median(ms), ms.size());
    return text;
}

void printEngine(const char* who, const Runs& runs) {
    const std::vector<double> ms = runs.fastest();
    const auto worst = std::max_element(ms.begin(), ms.end());
    std::printf("  %s: median %.3f ms  p99 %.3f ms  worst %.3f ms (step %d)  peak %ld KiB\n", who, median(ms),
                percentile99(ms), *worst, static_cast<int>(worst - ms.begin()) + 1, runs.peakKb());
    std::printf("  %s  falling %s, resting %s\n", std::string(std::strlen(who), ' ').c_str(),
                phaseText(runs.phase(true)).c_str(), phaseText(runs.phase(false)).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // Optional arguments: "--profile" runs our scenes once each in this process and skips the
    // peer (for callgrind); "--rounds N" sets the rounds (5 by default); any other text runs
    // only the scenes whose name contains it.
    bool profile = false;
    int rounds = kRounds;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--profile") == 0) {
            profile = true;
        } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            only = argv[i];
        }
    }
    std::printf("physics benchmark: %d steps of %.2f s, %d velocity / %d position iterations, no sleep\n", kSteps, kDt,
                kVelocityIterations, kPositionIterations);
    if (!profile) {
        std::printf("%d rounds; per engine, times are each step's fastest over the rounds\n", rounds);
    }
    const std::vector<SceneLayout> scenes = {dropBoxes(500, 25), dropBoxes(2000, 50), pyramid(20),
                                             terrainScene(),     jointChain(200),      ragdollPile(6, 5)};
    // Final states of the scenes as the solver leaves them today. A change that alters results
    // fails here; when the new results are intended, record the new hashes.
    const std::map<std::string, std::uint64_t> recorded = {
        {"drop 500 boxes", 0xe86a4214ff63b720ULL},
        {"drop 2000 boxes", 0x17bdfbb49fcdef85ULL},
        {"pyramid 20 rows", 0x8bca5d97737549aaULL},
        {"200 boxes + 200 circles on 2000-edge chain", 0xc42fb8dce59ee33bULL},
        {"chain of 200 revolute joints", 0xc048958f1f94202aULL},
        {"pile of 30 ragdolls", 0x93a984f8def7ef24ULL},
    };
    int failures = 0;
    for (const SceneLayout& s : scenes) {
        if (!only.empty() && s.name.find(only) == std::string::npos) continue;
        std::printf("%s\n", s.name.c_str());
        Runs ours, peer;
        bool ok = true, withPeer = false;
        if (profile) {
            ours.rounds.push_back(runOurs(s));
        } else {
#ifdef VOSTRIK_BENCH_CHIPMUNK
            withPeer = true;
#endif
            for (int round = 0; round < rounds && ok; ++round) {
                // The engines take turns going first, so neither always meets the machine as
                // the other left it.
                for (int turn = 0; turn < 2 && ok; ++turn) {
                    const bool oursNow = (turn == 0) == (round % 2 == 0);
                    Result r;
                    if (oursNow) {
                        ok = runIsolated([&] { return runOurs(s); }, r) && ours.add(r);
#ifdef VOSTRIK_BENCH_CHIPMUNK
                    } else {
                        ok = runIsolated([&] { return runPeer(s); }, r) && peer.add(r);
#endif
                    }
                }
                if (!ok) break;
                const double mine = median(ours.rounds.back().ms);
                if (withPeer) {
                    const double theirs = median(peer.rounds.back().ms);
                    std::printf("  round %d: ours %.3f ms  peer %.3f ms  ratio %.2f\n", round + 1, mine, theirs,
                                theirs > 0.0 ? mine / theirs : 0.0);
                } else {
                    std::printf("  round %d: ours %.3f ms\n", round + 1, mine);
                }
            }
        }
        if (!ok) {
            std::printf("  FAILED\n");
            ++failures;
            continue;
        }
        if (withPeer) {
            std::vector<double> ratios;
            for (std::size_t i = 0; i < ours.rounds.size(); ++i) {
                const double theirs = median(peer.rounds[i].ms);
                ratios.push_back(theirs > 0.0 ? median(ours.rounds[i].ms) / theirs : 0.0);
            }
            const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
            const double mid = median(ratios);
            std::printf("  ratio ours / peer: %.2f by rounds (%.2f to %.2f, %+.0f%% / %+.0f%%)", mid, *low, *high,
                        mid > 0.0 ? (*low / mid - 1.0) * 100.0 : 0.0, mid > 0.0 ? (*high / mid - 1.0) * 100.0 : 0.0);
            auto ratioOf = [](const std::vector<double>& a, const std::vector<double>& b) -> std::string {
                if (a.empty() || b.empty() || median(b) <= 0.0) return "-";
                char text[32];
                std::snprintf(text, sizeof text, "%.2f", median(a) / median(b));
                return text;
            };
            auto phaseRatio = [&](bool falling) { return ratioOf(ours.phase(falling), peer.phase(falling)); };
            std::printf("; by fastest steps %s", ratioOf(ours.fastest(), peer.fastest()).c_str());
            std::printf("; falling %s, resting %s\n", phaseRatio(true).c_str(), phaseRatio(false).c_str());
        }
        printEngine("ours", ours);
        const Result& last = ours.rounds.back();
        std::printf("        allocations %.2f per step, %.2f per step in the last 100 steps; hash %016llx\n",
                    static_cast<double>(last.allocations) / kSteps, static_cast<double>(last.lateAllocations) / 100.0,
                    static_cast<unsigned long long>(last.hash));
        if (withPeer) printEngine("peer", peer);
        const auto expected = recorded.find(s.name);
        if (expected == recorded.end() || expected->second != last.hash) {
            std::printf("  FAILED: final state hash %016llx, recorded %016llx\n",
                        static_cast<unsigned long long>(last.hash),
                        expected == recorded.end() ? 0ULL : static_cast<unsigned long long>(expected->second));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
