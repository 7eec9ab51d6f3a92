// Physics benchmark: fixed scenes stepped with the engine's settings (0.01 s, 3 velocity and
// 3 position iterations, no sleep). Prints median and 99th-percentile milliseconds per step,
// peak memory, heap allocations in the steps and a final-state hash; with Chipmunk2D available
// the same scenes run there too (as a comparison peer) and the ratio ours / peer is printed.
// Exits non-zero when a scene's final state differs from the hash recorded below.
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
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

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

struct Result {
    double medianMs = 0.0;
    double p99Ms = 0.0;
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

Result summarize(std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    Result r;
    r.medianMs = ms[ms.size() / 2];
    r.p99Ms = ms[std::min(ms.size() - 1, static_cast<std::size_t>(ms.size() * 0.99))];
    return r;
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
                e.m_v0 = pt(i - 1);
            }
            if (i + 1 < n) {
                e.m_hasVertex3 = true;
                e.m_v3 = pt(i + 2);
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
    std::vector<double> ms;
    ms.reserve(kSteps);
    long lateStart = 0;
    for (int i = 0; i < kSteps; ++i) {
        if (i == kSteps - 100) lateStart = g_allocations;
        const auto t0 = std::chrono::steady_clock::now();
        g_countAllocations = true;
        world.step(kDt, kVelocityIterations, kPositionIterations);
        world.clearForces();
        g_countAllocations = false;
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    Result r = summarize(ms);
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
    std::vector<double> ms;
    ms.reserve(kSteps);
    for (int i = 0; i < kSteps; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        cpSpaceStep(space, kDt);
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    Result r = summarize(ms);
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

// Runs one scene in a child process so that its peak memory is its own.
bool runIsolated(const std::function<Result()>& fn, Result& out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        Result r = fn();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        r.peakKb = usage.ru_maxrss;
        const ssize_t written = write(fds[1], &r, sizeof r);
        _exit(written == static_cast<ssize_t>(sizeof r) ? 0 : 1);
    }
    close(fds[1]);
    const ssize_t got = read(fds[0], &out, sizeof out);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got == static_cast<ssize_t>(sizeof out) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The machine may be shared: each scene runs a few times and the fastest run counts.
bool bestOf(const std::function<Result()>& fn, Result& best) {
    constexpr int kRuns = 3;
    bool any = false;
    for (int i = 0; i < kRuns; ++i) {
        Result r;
        if (!runIsolated(fn, r)) return false;
        if (any && r.hash != best.hash) {
            std::printf("runs of one scene ended in different states\n");
            return false;
        }
        if (!any || r.medianMs < best.medianMs) best = r;
        any = true;
    }
    return any;
}

}  // namespace

int main(int argc, char** argv) {
    // Optional arguments: "--profile" runs our scenes once each in this process and skips the
    // peer (for callgrind); any other text runs only the scenes whose name contains it.
    bool profile = false;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--profile") == 0) {
            profile = true;
        } else {
            only = argv[i];
        }
    }
    std::printf("physics benchmark: %d steps of %.2f s, %d velocity / %d position iterations, no sleep\n",
                kSteps, kDt, kVelocityIterations, kPositionIterations);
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
        Result ours;
        if (profile) {
            ours = runOurs(s);
        } else if (!bestOf([&] { return runOurs(s); }, ours)) {
            std::printf("%-45s FAILED\n", s.name.c_str());
            ++failures;
            continue;
        }
        std::printf("%-45s ours: median %.3f ms  p99 %.3f ms  peak %ld KiB  hash %016llx\n", s.name.c_str(),
                    ours.medianMs, ours.p99Ms, ours.peakKb, static_cast<unsigned long long>(ours.hash));
        std::printf("%-45s       allocations %.2f per step, %.2f per step in the last 100 steps\n", "",
                    static_cast<double>(ours.allocations) / kSteps, static_cast<double>(ours.lateAllocations) / 100.0);
        const auto expected = recorded.find(s.name);
        if (expected == recorded.end() || expected->second != ours.hash) {
            std::printf("%-45s FAILED: final state hash %016llx, recorded %016llx\n", s.name.c_str(),
                        static_cast<unsigned long long>(ours.hash),
                        expected == recorded.end() ? 0ULL : static_cast<unsigned long long>(expected->second));
            ++failures;
        }
#ifdef VOSTRIK_BENCH_CHIPMUNK
        Result peer;
        if (!profile && bestOf([&] { return runPeer(s); }, peer)) {
            std::printf("%-45s peer: median %.3f ms  p99 %.3f ms  peak %ld KiB  ratio %.2f\n", "",
                        peer.medianMs, peer.p99Ms, peer.peakKb,
                        peer.medianMs > 0.0 ? ours.medianMs / peer.medianMs : 0.0);
        }
#endif
    }
    return failures == 0 ? 0 : 1;
}
