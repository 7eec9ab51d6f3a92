// Work by name that should grow in step with what a script has made: for each route a script
// takes through the registry (edges linked both ways, shape points of many fixtures rewritten,
// bodies made with user data then given new user data, circles' radius written on one body,
// actors made by name, polygons' vertex lists held, worlds and trees held at a power of two, broad
// phases' shared lists read, a held list read by index, broad-phase operations and steps while
// lists are held, a world's machinery among many worlds, user data leading into another world
// or sharing one long list), the time of n and of 4n operations and their ratio: 4 is linear, 16
// is a walk of everything made on each operation. Each measure runs in a child process of its own
// from the same fresh start (nothing another measure made is in the records), n and 4n in turn,
// the shortest of up to five runs; one that runs past the cap is stopped and printed as such.
//
// bench_byname [--cap=seconds] [route]: every route, or the one named. Exits 1 when a measure
// failed (a route's error is printed), not when it ran past the cap.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/Value.h"
#include "engine/core/Engine.h"

#include "bench/support/ActorScene.h"
#include "bench/support/Timing.h"
#include "tests/support/ByName.h"

using benchsupport::Clock;
using benchsupport::msSince;
using byname::call;
using byname::get;
using byname::list;
using byname::make;
using byname::set;
using byname::vec;
using core::Value;

namespace {

/// One route: `run(n)` makes what the route needs, then times its n operations (ms).
struct Route {
    const char* name;
    const char* what;  ///< the operations, as the table names them
    int n;
    std::function<double(int)> run;
};

Value world() {
    return make("physics.dynamics.P2World", {vec(0, 0), false});
}
Value body(const Value& w) {
    return call(w, "createBody", {make("physics.dynamics.P2BodyDef")});
}

/// n edges, each linked to the next and the next to it (2n link writes).
double edgeLinks(int n) {
    std::vector<Value> edges;
    for (int i = 0; i < n; ++i) edges.push_back(make("physics.collision.shapes.P2EdgeShape", {vec(i, 0), vec(i + 1, 0)}));
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) {
        const Value& next = edges[size_t((i + 1) % n)];
        set(edges[size_t(i)], "m_nextEdge", next);
        set(next, "m_prevEdge", edges[size_t(i)]);
    }
    return msSince(t0);
}

/// n edge fixtures on one body of one world: each fixture's shape gets a new first point.
double shapePoints(int n) {
    const Value w = world();
    const Value b = body(w);
    std::vector<Value> shapes;
    for (int i = 0; i < n; ++i) {
        const Value edge = make("physics.collision.shapes.P2EdgeShape", {vec(i, 0), vec(i + 1, 0)});
        shapes.push_back(get(call(b, "createFixture2", {edge, 0.0}), "m_shape"));
    }
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) set(shapes[size_t(i)], "m_v1", vec(i, 1));
    return msSince(t0);
}

/// n bodies made from a definition carrying user data, then each given new user data.
double bodiesWithUserData(int n) {
    const Value w = world();
    std::vector<Value> bodies;
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) {
        const Value def = make("physics.dynamics.P2BodyDef");
        set(def, "userData", list({Value(i)}));
        bodies.push_back(call(w, "createBody", {def}));
        call(bodies.back(), "setUserData", {list({Value(-i)})});
    }
    return msSince(t0);
}

constexpr int kPasses = 80;

/// n circle fixtures on one body: each one's radius written, 80 passes.
double circlesRadius(int n) {
    const Value w = world();
    const Value b = body(w);
    std::vector<Value> shapes;
    const Value circle = make("physics.collision.shapes.P2CircleShape", {0.5});
    for (int i = 0; i < n; ++i) shapes.push_back(get(call(b, "createFixture2", {circle, 1.0}), "m_shape"));
    const auto t0 = Clock::now();
    for (int pass = 0; pass < kPasses; ++pass)
        for (const Value& s : shapes) set(s, "m_radius", 0.25 + 0.01 * pass);
    return msSince(t0);
}

/// n - 1 actors made by name and held (a power of two less one), then n more made, each dropped
/// at once.
double actorsMade(int n) {
    core::setLogSink([](const core::LogLine&) {});  // the engine's start-up misses assets it does not need
    benchsupport::ActorEngine bench({{0, "Actors"}}, 0, [] { benchsupport::emptyGameData(); });
    const Value none;
    auto actor = [&](int id) {
        // engine, ID, group, x, y, the rest left at their defaults, physics mode 2 (no body).
        std::vector<Value> args{Value(bench.engine), Value(id), Value(0), Value(10.0), Value(10.0)};
        args.resize(20, none);
        args.push_back(Value(2));
        return make("com.plindex.models.Actor", std::move(args));
    };
    std::vector<Value> held;
    for (int i = 1; i < n; ++i) held.push_back(actor(i));
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) actor(n + i);
    return msSince(t0);
}

/// n polygons made by name: each one's vertex list read and held.
double listViews(int n) {
    std::vector<Value> polygons;
    for (int i = 0; i < n; ++i) {
        polygons.push_back(make("physics.collision.shapes.P2PolygonShape"));
        call(polygons.back(), "setAsBox", {0.5, 0.5});
    }
    std::vector<Value> views;
    const auto t0 = Clock::now();
    for (const Value& p : polygons) views.push_back(get(p, "m_vertices"));
    return msSince(t0);
}

constexpr int kReadsEach = 40;

/// n worlds held, each with a body: each world's body list read 40 times.
double worldsHeld(int n) {
    std::vector<Value> worlds;
    for (int i = 0; i < n; ++i) {
        worlds.push_back(world());
        body(worlds.back());
    }
    const auto t0 = Clock::now();
    for (int r = 0; r < kReadsEach; ++r)
        for (const Value& w : worlds) call(w, "getBodyList");
    return msSince(t0);
}

/// n trees held, each with a leaf: each tree's root read 40 times.
double treesHeld(int n) {
    const Value box = make("physics.collision.P2AABB");
    set(box, "upperBound", vec(1, 1));
    std::vector<Value> trees;
    for (int i = 0; i < n; ++i) {
        trees.push_back(make("physics.collision.P2DynamicTree"));
        call(trees.back(), "createProxy", {box, Value()});
    }
    const auto t0 = Clock::now();
    for (int r = 0; r < kReadsEach; ++r)
        for (const Value& t : trees) get(t, "m_root");
    return msSince(t0);
}

/// n broad phases: each one's move buffer read and held.
double sharedLists(int n) {
    std::vector<Value> broadPhases;
    for (int i = 0; i < n; ++i) broadPhases.push_back(make("physics.collision.P2DynamicTreeBroadPhase"));
    std::vector<Value> lists;
    const auto t0 = Clock::now();
    for (const Value& b : broadPhases) lists.push_back(get(b, "m_moveBuffer"));
    return msSince(t0);
}

constexpr int kPassesByIndex = 5;

/// One broad phase of n proxies, its move buffer held: each entry read by name by index, as a
/// script's loop reads `broadPhase.m_moveBuffer[i]`, 5 passes.
double listByIndex(int n) {
    const Value broadPhase = make("physics.collision.P2DynamicTreeBroadPhase");
    const Value box = make("physics.collision.P2AABB");
    // Boxes strewn over a square (one place for all would make the tree a list).
    unsigned seed = 1;
    const double side = std::sqrt(double(n)) * 4;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double x = double(seed >> 8 & 0xffff) / 0xffff * side;
        seed = seed * 1103515245u + 12345u;
        const double y = double(seed >> 8 & 0xffff) / 0xffff * side;
        set(box, "lowerBound", vec(x, y));
        set(box, "upperBound", vec(x + 1, y + 1));
        call(broadPhase, "createProxy", {box, Value(i)});
    }
    const Value held = get(broadPhase, "m_moveBuffer");
    const auto t0 = Clock::now();
    for (int pass = 0; pass < kPassesByIndex; ++pass)
        for (int i = 0; i < n; ++i)
            if (get(broadPhase, "m_moveBuffer").array()->get(i).isNull()) throw std::runtime_error("no entry read");
    return msSince(t0);
}

/// n broad phases and n worlds, each one's list held (a move buffer, a stack): each broad phase
/// then takes a proxy made, moved, buffered, unbuffered, its pairs updated and the proxy destroyed
/// by name, and each world a step by name.
double opsWhileHeld(int n) {
    const Value box = make("physics.collision.P2AABB");
    set(box, "upperBound", vec(1, 1));
    std::vector<Value> broadPhases, worlds, held;
    for (int i = 0; i < n; ++i) {
        broadPhases.push_back(make("physics.collision.P2DynamicTreeBroadPhase"));
        call(broadPhases.back(), "createProxy", {box, Value(i)});
        held.push_back(get(broadPhases.back(), "m_moveBuffer"));
        worlds.push_back(world());
        body(worlds.back());
        held.push_back(get(worlds.back(), "s_stack"));
    }
    const Value none = make("physics.common.math.P2Vec2");
    const Value pairs(core::Closure::make([](std::span<const Value>) { return Value(); }));
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) {
        const Value& b = broadPhases[size_t(i)];
        const Value proxy = call(b, "createProxy", {box, Value(-i)});
        call(b, "moveProxy", {proxy, box, none});
        call(b, "bufferMove", {proxy});
        call(b, "unBufferMove", {proxy});
        call(b, "updatePairs", {pairs});
        call(b, "destroyProxy", {proxy});
        call(worlds[size_t(i)], "step", {1.0 / 60, 3, 3});
    }
    return msSince(t0);
}

/// n worlds kept for handles beside one whose step left a contact constraint: the constraint's
/// manifold read by name, and a contact register of that world written by name, 40 times n each.
double machineryAmongWorlds(int n) {
    std::vector<Value> worlds;
    for (int i = 0; i < n; ++i) worlds.push_back(world());
    const Value w = make("physics.dynamics.P2World", {vec(0, -10), false});
    for (int i = 0; i < 2; ++i) {
        const Value def = make("physics.dynamics.P2BodyDef");
        set(def, "type", Value(2));
        set(def, "position", vec(0, 0.5 * i));
        const Value shape = make("physics.collision.shapes.P2PolygonShape");
        call(shape, "setAsBox", {0.5, 0.5});
        call(call(w, "createBody", {def}), "createFixture2", {shape, 1.0});
    }
    call(w, "step", {1.0 / 60, 3, 3});
    const Value constraints = get(get(w, "m_contactSolver"), "m_constraints");
    if (constraints.array()->items.empty()) throw std::runtime_error("no contact constraint");
    const Value constraint = constraints.array()->items[0];
    const Value factory = get(get(w, "m_contactManager"), "m_contactFactory");
    const Value reg = call(factory, "registerFor", {2, 2});
    const Value create = get(reg, "createFcn");
    const auto t0 = Clock::now();
    for (int i = 0; i < kReadsEach * n; ++i) {
        if (get(constraint, "manifold").isNull()) throw std::runtime_error("no manifold");
        set(reg, "createFcn", create);
    }
    return msSince(t0);
}

/// World A of n bodies with user data, world B of n bodies: each body of B given as user data an
/// array holding a body of A.
double userDataAcrossWorlds(int n) {
    const Value a = world(), b = world();
    std::vector<Value> bodiesA, bodiesB;
    for (int i = 0; i < n; ++i) {
        bodiesA.push_back(body(a));
        call(bodiesA.back(), "setUserData", {list({Value(i)})});
        bodiesB.push_back(body(b));
    }
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) call(bodiesB[size_t(i)], "setUserData", {list({bodiesA[size_t(i)]})});
    return msSince(t0);
}

/// n bodies of one world, each given as user data an array of its index and one list of n
/// numbers that every body shares.
double userDataSharingAList(int n) {
    const Value w = world();
    std::vector<Value> bodies, numbers;
    for (int i = 0; i < n; ++i) {
        bodies.push_back(body(w));
        numbers.push_back(Value(i));
    }
    const Value shared = list(std::move(numbers));
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) call(bodies[size_t(i)], "setUserData", {list({Value(i), shared})});
    return msSince(t0);
}

const std::vector<Route>& routes() {
    static const std::vector<Route> all{
        {"links", "edges linked both ways", 10000, edgeLinks},
        {"points", "fixtures' edge points rewritten", 10000, shapePoints},
        {"userdata", "bodies made with user data, given new", 3000, bodiesWithUserData},
        {"radius", "circles' radius written 80 times, one body", 8000, circlesRadius},
        {"actors", "actors made by name, 2^k-1 held", 4096, actorsMade},
        {"views", "polygons' vertex lists held", 8192, listViews},
        {"worlds", "worlds held at 2^k, 40 body list reads each", 4096, worldsHeld},
        {"trees", "trees held at 2^k, 40 root reads each", 4096, treesHeld},
        {"shared", "broad phases' move buffers read", 16000, sharedLists},
        {"index", "a move buffer of n held, read by index, 5 passes", 80000, listByIndex},
        {"flush", "broad-phase operations and steps, n lists held", 4000, opsWhileHeld},
        {"machinery", "a manifold read and a register written 40n times, n worlds kept", 4096, machineryAmongWorlds},
        {"across", "bodies given a body of a world with user data", 5000, userDataAcrossWorlds},
        {"sharing", "bodies given user data sharing one list of n", 8000, userDataSharingAList},
    };
    return all;
}

/// What one measure gave: ms, or nothing when it ran past the cap or failed (`note` says which).
struct Outcome {
    std::optional<double> ms;
    std::string note;
    bool capped = false;
};

/// Runs `route` for `n` in a child process, stopped after `capSeconds`.
Outcome measureOnce(const Route& route, int n, double capSeconds) {
    int fds[2];
    if (pipe(fds) != 0) return {std::nullopt, "no pipe"};
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) return {std::nullopt, "no fork"};
    if (pid == 0) {
        close(fds[0]);
        double ms = NAN;
        try {
            ms = route.run(n);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s (%d): %s\n", route.name, n, e.what());
        }
        [[maybe_unused]] const ssize_t written = write(fds[1], &ms, sizeof ms);
        std::fflush(stderr);
        std::_Exit(0);  // what the route made is not torn down: the process ends with it
    }
    close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    const int ready = poll(&p, 1, int(capSeconds * 1000));
    double ms = NAN;
    const bool answered = ready > 0 && read(fds[0], &ms, sizeof ms) == ssize_t(sizeof ms);
    if (!answered) kill(pid, SIGKILL);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!answered) {
        if (ready == 0) {
            char text[32];
            std::snprintf(text, sizeof text, "> %g s", capSeconds);
            return {std::nullopt, text, true};
        }
        return {std::nullopt, "ended without a figure"};
    }
    if (std::isnan(ms)) return {std::nullopt, "failed"};
    return {ms, ""};
}

/// Keeps the shorter of two measures (a figure before none).
void keepShorter(Outcome& best, Outcome again) {
    if (again.ms && (!best.ms || *again.ms < *best.ms)) best = std::move(again);
}

/// n and 4n measured in turn, the shortest of up to five runs each (a machine others use slows
/// some runs, never speeds one up); a size runs once more only while its best took under a second.
std::pair<Outcome, Outcome> measure(const Route& route, double capSeconds) {
    Outcome one = measureOnce(route, route.n, capSeconds);
    Outcome four = measureOnce(route, 4 * route.n, capSeconds);
    for (int i = 1; i < 5; ++i) {
        if (one.ms && *one.ms < 1000) keepShorter(one, measureOnce(route, route.n, capSeconds));
        if (four.ms && *four.ms < 1000) keepShorter(four, measureOnce(route, 4 * route.n, capSeconds));
    }
    return {one, four};
}

std::string figure(const Outcome& o) {
    if (!o.ms) return o.note;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", *o.ms);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    double capSeconds = 60;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--cap=", 6) == 0) capSeconds = std::atof(argv[i] + 6);
        else only = argv[i];
    }
    if (!(capSeconds > 0)) {
        std::fprintf(stderr, "the cap is a number of seconds above 0\n");
        return 2;
    }
    if (!only.empty() && std::none_of(routes().begin(), routes().end(), [&](const Route& r) { return only == r.name; })) {
        std::fprintf(stderr, "unknown route: %s\n", only.c_str());
        return 2;
    }
    core::Registry::boot();
    std::printf("| route | n | ms for n | ms for 4n | ratio |\n|---|---|---|---|---|\n");
    bool failed = false;
    for (const Route& r : routes()) {
        if (!only.empty() && only != r.name) continue;
        const auto [one, four] = measure(r, capSeconds);
        std::string ratio = "-";
        char text[32];
        if (one.ms && four.ms) {
            std::snprintf(text, sizeof text, "%.1f", *four.ms / *one.ms);
            ratio = text;
        } else if (one.ms && four.capped) {
            std::snprintf(text, sizeof text, "> %.0f", capSeconds * 1000 / *one.ms);
            ratio = text;
        }
        std::printf("| %s (%s) | %d | %s | %s | %s |\n", r.what, r.name, r.n, figure(one).c_str(),
                    figure(four).c_str(), ratio.c_str());
        std::fflush(stdout);
        for (const Outcome* o : {&one, &four}) failed = failed || (!o->ms && !o->capped);
    }
    return failed ? 1 : 0;
}
