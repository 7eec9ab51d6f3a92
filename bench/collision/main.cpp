// Collision costs: 1,000 mode-1 actors moving through a tile grid, and 1,000 mode-0 boxes at
// rest with contact events; milliseconds and allocations per steady-state step.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/IntMap.h"
#include "engine/core/Engine.h"
#include "engine/io/Data.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/Group.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/collision/Hitbox.h"
#include "engine/utils/Utils.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2FixtureDef.h"
#include "platform/display/BitmapData.h"

#include "bench/support/ActorScene.h"
#include "bench/support/CountingNew.h"
#include "bench/support/Timing.h"

using benchsupport::allocations;
using benchsupport::Clock;
using benchsupport::msSince;

using namespace plindex;

namespace {
constexpr int kActors = 1000;
constexpr int kLayer = benchsupport::ActorScene::LAYER;

/// A sprite of one 16 x 16 frame with a box fixture and a hit box; a mover type of group 0 per
/// physics mode (IDs 10, 11) and a static floor type of the terrain group (ID 20). Group 0 collides
/// with the terrain.
void makeGameData() {
    core::Ref<Data> data = benchsupport::emptyGameData(R"(<pair g1="0" g2="1"/>)");
    core::IntTable<AnimationFixture> shapes = benchsupport::boxFixtures(GameModel::INHERIT_ID);
    auto hitBoxes = core::IntMapOf<Hitbox>::make();
    hitBoxes.set(0, std::make_shared<Hitbox>(16, 16, 0, 0, true, GameModel::INHERIT_ID));
    auto anim = Animation::create(1, "still", 5, hitBoxes, shapes, true, false, 16, 16, 8, 8, {1000}, 1, 1, 1, -1);
    anim->imgData = core::Value(std::make_shared<platform::BitmapData>(16, 16, true, 0xFF808080u));
    auto sprite = std::make_shared<plindex::Sprite>(5, -1, "Box", 16, 16, 1);
    sprite->animations.set(1, anim);
    data->resources.set(5, sprite);
    auto type = [&](int id, int group, int bodyType, int mode) {
        physics::P2BodyDef def;
        def.type = bodyType;
        data->resources.set(id, std::make_shared<ActorType>(id, -1, "T" + std::to_string(id), group, 5, nullptr, def,
                                                            mode, true, true, false));
    };
    type(10, 0, 2, 0);
    type(11, 0, 2, 1);
    type(20, 1, 0, 0);
}

core::Value counter(long& n) {
    return core::Value(core::Closure::make([&n](std::span<const core::Value>) {
        ++n;
        return core::Value();
    }));
}

void listenToPair(Engine& e, int k1, int k2, core::Value closure) {
    auto row = core::IntMap::make();
    row->table.set(k2, core::Value(core::Array::make({std::move(closure)})));
    e.collisionListeners->table.set(k1, core::Value(row));
}

struct Result {
    double ms, allocs;
};

/// Runs 1,000 steps after a warm-up of at least 200 steps that lasts until `ready` (when given)
/// holds; `between` runs after every step.
Result measure(Engine& e, int& now, const std::function<void()>& between, const std::function<bool()>& ready = {}) {
    for (int i = 0; i < 200 || (ready && !ready() && i < 20000); ++i) {
        now += Engine::STEP_SIZE;
        e.update(Engine::STEP_SIZE);
        between();
    }
    const int steps = 1000;
    const long a0 = allocations;
    double ms = 0;
    for (int i = 0; i < steps; ++i) {
        now += Engine::STEP_SIZE;
        const auto t0 = Clock::now();
        e.update(Engine::STEP_SIZE);
        ms += msSince(t0);
        between();
    }
    return {ms / steps, double(allocations - a0) / steps};
}

/// The engine over one scene of movers (group 0) and terrain (group 1) under gravity 20.
struct Run : benchsupport::ActorEngine {
    Run() : ActorEngine({{0, "Movers"}, {1, "Tiles"}}, 20, makeGameData) {}
};

/// 1,000 mode-1 movers in a 4000 x 4000 grid of 16-pixel cells: a solid border and a pillar cell
/// every 8 cells; each mover turns back along the axis on which it was stopped.
void simpleMovers() {
    Run run;
    Engine* e = run.engine.get();
    auto grid = std::make_shared<Grid>(4000, 4000, 16, 16);
    for (int c = 0; c < grid->columns; ++c)
        for (int r = 0; r < grid->rows; ++r)
            if (c == 0 || r == 0 || c == grid->columns - 1 || r == grid->rows - 1 || (c % 8 == 4 && r % 8 == 4))
                grid->setTile(c, r);
    ActorArgs args;
    args.ID = Utils::INTEGER_MAX;
    args.groupID = GameModel::TERRAIN_ID;
    args.physicsMode = 1;
    args.mask = grid;
    args.width = args.height = 4000;
    core::Ref<Actor> tiles = Actor::create(args);
    tiles->colX = tiles->colY = 0;
    e->actorTables.getGroup(1).as<Group>()->addChild(core::Value(tiles));

    long heard = 0;
    struct Mover {
        core::Ref<Actor> a;
        double vx, vy;
    };
    std::vector<Mover> movers;
    for (int i = 0; i < kActors; ++i) {
        core::Ref<Actor> a = e->createActorOfType(Data::instance->resource<ActorType>(11), 40 + (i % 40) * 96,
                                                  40 + (i / 40) * 150, kLayer);
        a->makeAlwaysSimulate(false);
        a->collisionListeners->push(counter(heard));
        ++a->collisionListenerCount;
        const double vx = 20 + (i * 7) % 40, vy = 15 + (i * 11) % 30;
        movers.push_back({a, i % 2 ? vx : -vx, i % 3 ? vy : -vy});
        a->xSpeed = movers.back().vx;
        a->ySpeed = movers.back().vy;
    }
    // Steady state: every mover has met the tiles, so every pair of masks has its records.
    const Result r = measure(
        *e, run.now,
        [&] {
            for (Mover& m : movers) {
                if (m.a->xSpeed == 0) m.vx = -m.vx;
                if (m.a->ySpeed == 0) m.vy = -m.vy;
                m.a->xSpeed = m.vx;
                m.a->ySpeed = m.vy;
            }
        },
        [&] {
            for (const Mover& m : movers)
                if (m.a->simpleCollisions->table.empty()) return false;
            return true;
        });
    std::printf("mode 1, %d movers through a tile grid: %7.3f ms per step, %.2f allocations per step; %ld records "
                "delivered; %d records alive\n",
                kActors, r.ms, r.allocs, heard, Collision::alive);
}

/// 1,000 mode-0 boxes resting on rows of static floor boxes; with listeners every contact becomes
/// a record delivered each step to the box's listener and the type pair's.
void restingBoxes(bool listen) {
    Run run;
    Engine* e = run.engine.get();
    long heard = 0;
    for (int row = 0; row < 5; ++row) {
        const double y = 200 + row * 600;
        for (int i = 0; i < 200; ++i) {
            const double x = 40 + i * 19;
            core::Ref<Actor> floor = e->createActorOfType(Data::instance->resource<ActorType>(20), x, y, kLayer);
            core::Ref<Actor> box = e->createActorOfType(Data::instance->resource<ActorType>(10), x, y - 17, kLayer);
            box->makeAlwaysSimulate(false);
            if (listen) {
                box->collisionListeners->push(counter(heard));
                ++box->collisionListenerCount;
            }
        }
    }
    if (listen) listenToPair(*e, 10, 20, counter(heard));
    const Result r = measure(*e, run.now, [] {});
    std::printf("mode 0, %d boxes resting, %s: %7.3f ms per step, %.2f allocations per step; %ld records delivered\n",
                kActors, listen ? "with contact events   " : "without listeners (base)", r.ms, r.allocs, heard);
}
}  // namespace

int main() {
    simpleMovers();
    restingBoxes(false);
    restingBoxes(true);
    return 0;
}
