// Physics benchmark: fixed scenes stepped with the engine's settings (0.01 s, 3 velocity and
// 3 position iterations, no sleep). Prints median and 99th-percentile milliseconds per step,
// peak memory and a final-state hash; with Chipmunk2D available the same scenes run there too
// (as a comparison peer) and the ratio ours / peer is printed.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2BodyDef.h"
#include "physics/dynamics/P2FixtureDef.h"
#include "physics/dynamics/P2World.h"

#ifdef VOSTRIK_BENCH_CHIPMUNK
#include <chipmunk/chipmunk.h>
#endif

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
    };
    struct Ball {
        double x, y, r;
    };
    std::vector<Box> boxes;
    std::vector<Ball> balls;
    bool floor = false;
    double floorTop = 0.0, floorHalfWidth = 0.0;
    std::vector<std::pair<double, double>> terrain;  // chain points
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

struct Result {
    double medianMs = 0.0;
    double p99Ms = 0.0;
    long peakKb = 0;
    std::uint64_t hash = 0;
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
        box.setAsBox(b.h, b.h);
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
    std::vector<double> ms;
    ms.reserve(kSteps);
    for (int i = 0; i < kSteps; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        world.step(kDt, kVelocityIterations, kPositionIterations);
        world.clearForces();
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    Result r = summarize(ms);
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
        const double side = 2.0 * b.h;
        cpBody* body = cpSpaceAddBody(space, cpBodyNew(side * side, cpMomentForBox(side * side, side, side)));
        cpBodySetPosition(body, cpv(b.x, b.y));
        cpShape* shape = cpSpaceAddShape(space, cpBoxShapeNew(body, side, side, 0.0));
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
        if (!any || r.medianMs < best.medianMs) best = r;
        any = true;
    }
    return any;
}

}  // namespace

int main(int argc, char** argv) {
    // Optional argument: run only the scenes whose name contains it.
    const std::string only = argc > 1 ? argv[1] : "";
    std::printf("physics benchmark: %d steps of %.2f s, %d velocity / %d position iterations, no sleep\n",
                kSteps, kDt, kVelocityIterations, kPositionIterations);
    const std::vector<SceneLayout> scenes = {dropBoxes(500, 25), dropBoxes(2000, 50), pyramid(20),
                                           terrainScene()};
    int failures = 0;
    for (const SceneLayout& s : scenes) {
        if (!only.empty() && s.name.find(only) == std::string::npos) continue;
        Result ours;
        if (!bestOf([&] { return runOurs(s); }, ours)) {
            std::printf("%-45s FAILED\n", s.name.c_str());
            ++failures;
            continue;
        }
        std::printf("%-45s ours: median %.3f ms  p99 %.3f ms  peak %ld KiB  hash %016llx\n", s.name.c_str(),
                    ours.medianMs, ours.p99Ms, ours.peakKb, static_cast<unsigned long long>(ours.hash));
#ifdef VOSTRIK_BENCH_CHIPMUNK
        Result peer;
        if (bestOf([&] { return runPeer(s); }, peer)) {
            std::printf("%-45s peer: median %.3f ms  p99 %.3f ms  peak %ld KiB  ratio %.2f\n", "",
                        peer.medianMs, peer.p99Ms, peer.peakKb,
                        peer.medianMs > 0.0 ? ours.medianMs / peer.medianMs : 0.0);
        }
#endif
    }
    return failures == 0 ? 0 : 1;
}
