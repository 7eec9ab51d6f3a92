// The engine's own collision: actors of mode 1 moving against tiles, walls and other actors, in a
// scene with physics and in one without; searches, the records they file and the masks' tests.
#include <cmath>
#include <limits>

#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/behavior/Script.h"

#include "engine/models/actor/Group.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/collision/Masklist.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/utils/Utils.h"
#include "platform/geom/Rectangle.h"
#include "tests/engine/collision/CollisionFixture.h"

using namespace plindex;
using collisiontest::CollisionTest;
using core::Value;

namespace enginetest {
void TestSettings_physicsMode(int mode);
}

namespace {

constexpr int kTile = 16;

/// A region double that counts the actors it is told about.
class ProbeRegion : public Actor {
public:
    int noticed = 0;
    void addActor(physics::P2ContactActor*) override { ++noticed; }
};

/// Mode-1 actors of group 0 that collide with the tiles (group 1), with a 20 x 10 hit box on the
/// "walk" frame; the parameter runs the scene without physics.
class SimpleCollisionTest : public CollisionTest, public ::testing::WithParamInterface<bool> {
protected:
    core::Ref<Grid> grid;

    void SetUp() override {
        enginetest::TestSettings_physicsMode(GetParam() ? 1 : 0);
        CollisionTest::SetUp();
        core::Ref<GameModel> model = GameModel::get();
        auto with = [](int g) { return core::Array::make({Value(g)}); };
        model->groupsCollidesWith.set(0, with(1));
        model->groupsCollidesWith.set(1, with(0));
        actortest::setGroupsMeet(0, 1);
        sprite->animations.get(1)->simpleShapes.set(0, std::make_shared<Hitbox>(20, 10, 0, 0, true, GameModel::INHERIT_ID));
    }
    void TearDown() override {
        CollisionTest::TearDown();
        enginetest::TestSettings_physicsMode(0);
    }

    /// The tile actor over a grid of `cols` x `rows` cells of 16 pixels, at the scene origin.
    core::Ref<Actor> tiles(int cols, int rows) {
        grid = std::make_shared<Grid>(cols * kTile, rows * kTile, kTile, kTile);
        ActorArgs args;
        args.ID = Utils::INTEGER_MAX;
        args.groupID = GameModel::TERRAIN_ID;
        args.physicsMode = 1;
        args.mask = grid;
        args.width = cols * kTile;
        args.height = rows * kTile;
        core::Ref<Actor> t = Actor::create(args);
        t->colX = t->colY = 0;
        group(GameModel::TERRAIN_ID)->addChild(Value(t));
        return t;
    }
    /// Puts the actor and its hit boxes into group g.
    void joinGroup(const core::Ref<Actor>& a, int g) {
        a->groupID = g;
        if (auto* list = dynamic_cast<Masklist*>(a->_mask.get()))
            for (int i = 0; i < list->get_count(); ++i) list->getMask(i)->groupID = g;
        group(g)->addChild(Value(a));
    }
    core::Ref<Group> group(int id) {
        core::IntMap& groups = *engine->actorTables.groups;
        if (!groups.table.exists(id)) groups.table.set(id, Value(std::make_shared<Group>(id, "G")));
        return groups.table.get(id).as<Group>();
    }
    /// A mover whose box is (x - 10, y - 5) to (x + 10, y + 5).
    core::Ref<Actor> mover(double x, double y) {
        core::Ref<Actor> a = spawn(1, x, y);
        a->resetReal(x, y);
        return a;
    }
    core::Ref<ProbeRegion> region(double left, double top, double width, double height) {
        auto r = std::make_shared<ProbeRegion>();
        ActorArgs args;
        args.physicsMode = 1;
        args.groupID = GameModel::REGION_ID;
        args.width = width;
        args.height = height;
        r->build(args);
        r->isRegion = true;
        r->cacheWidth = width;
        r->cacheHeight = height;
        r->colX = left;
        r->colY = top;
        r->_mask->groupID = GameModel::REGION_ID;
        group(GameModel::REGION_ID)->addChild(Value(r));
        return r;
    }
    void stepUntil(const std::function<bool()>& done, int most = 200) {
        for (int i = 0; i < most && !done(); ++i) step();
    }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Physics, SimpleCollisionTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WithoutPhysics" : "WithPhysics"; });

TEST_P(SimpleCollisionTest, AnActorLandsOnTilesAndStopsAtWalls) {
    tiles(20, 10);
    grid->setRect(0, 8, 20, 1);  // the floor's top at y = 128
    grid->setRect(12, 0, 1, 8);  // a wall whose left side is x = 192
    core::Ref<Actor> a = mover(100, 50);
    ASSERT_EQ(a->physicsMode, 1);
    // What each delivered record said when it was delivered (records are reused afterwards).
    struct Heard {
        bool fromBottom, fromRight, fromTop, tile, solid;
        double boundsX, boundsY;
        int points;
        bool partnerIsTiles;
    };
    std::vector<Heard> heard;
    listenTo(*a, listener([&](const core::Ref<Collision>& c) {
        core::Ref<Collision> p = c->linked();
        heard.push_back({c->thisFromBottom, c->thisFromRight, c->thisFromTop, c->thisCollidedWithTile,
                         c->solidCollision, c->bounds->x, c->bounds->y, c->points->length(),
                         p && p->thisActor && p->thisActor->ID == Utils::INTEGER_MAX});
        EXPECT_EQ(c->groupA, 0);
        EXPECT_EQ(c->groupB, GameModel::TERRAIN_ID);
    }));

    a->ySpeed = 30;
    stepUntil([&] { return a->ySpeed == 0; });
    EXPECT_EQ(a->colY + a->cacheHeight, 128);
    ASSERT_FALSE(heard.empty());
    const Heard landing = heard.back();
    EXPECT_TRUE(landing.fromBottom && !landing.fromTop && landing.tile && landing.solid);
    EXPECT_EQ(landing.boundsY, 128);
    EXPECT_EQ(landing.points, 0);
    EXPECT_TRUE(landing.partnerIsTiles);

    // Without gravity only the wall is hit: the floor would refile the same pair of masks.
    heard.clear();
    a->ignoreGravity = true;
    a->xSpeed = 50;
    stepUntil([&] { return a->xSpeed == 0; });
    EXPECT_EQ(a->colX + a->cacheWidth, 192);
    EXPECT_EQ(a->colY + a->cacheHeight, 128) << "still standing";
    bool wall = false;
    for (const Heard& h : heard) wall = wall || (h.fromRight && !h.fromBottom && h.boundsX == 192);
    EXPECT_TRUE(wall);
}

namespace {
/// A scene without physics whose actor layer has a row of solid tiles at y = 128 to 144.
class TileSceneTest : public SimpleCollisionTest {
protected:
    void addLayers(ObjectTable<RegularLayer>&) override {
        layer->tiles->grid = std::make_shared<Grid>(320, 160, kTile, kTile);
        for (int col = 0; col < 20; ++col) layer->tiles->grid->setTile(col, 8, true);
    }
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(Physics, TileSceneTest, ::testing::Values(true),
                         [](const auto&) { return "WithoutPhysics"; });

TEST_P(TileSceneTest, TheLayersTilesBecomeOneTerrainActorThatStopsMovers) {
    core::Ref<Actor> t = layer->tiles->gridActor.lock();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->ID, Utils::INTEGER_MAX);
    EXPECT_EQ(t->groupID, GameModel::TERRAIN_ID);
    EXPECT_EQ(t->typeID, -1);
    EXPECT_EQ(t->name, "Terrain");
    EXPECT_FALSE(t->visible);
    EXPECT_TRUE(t->ignoreGravity);
    EXPECT_TRUE(group(GameModel::TERRAIN_ID)->list->contains(Value(t)));

    core::Ref<Actor> a = mover(100, 50);
    core::Ref<Collision> landing;
    listenTo(*a, listener([&](const core::Ref<Collision>& c) { landing = c; }));
    a->ySpeed = 30;
    stepUntil([&] { return a->ySpeed == 0; });
    EXPECT_EQ(a->colY + a->cacheHeight, 128);
    ASSERT_TRUE(landing);
    EXPECT_TRUE(landing->thisCollidedWithTile && landing->thisFromBottom);
    EXPECT_EQ(landing->otherActor.get(), t.get());

    // Cells changed at run time count at once: a gap opens under the mover (x 90..110).
    layer->tiles->grid->setTile(5, 8, false);
    layer->tiles->grid->setTile(6, 8, false);
    a->ySpeed = 30;
    step(10);
    EXPECT_GT(a->colY + a->cacheHeight, 128);

    // The tile actor ends with its scene.
    const std::weak_ptr<Actor> gone = t;
    t = a = nullptr;
    landing = nullptr;
    engine->switchScene(2, nullptr, nullptr);
    frame(10);
    frame(10);
    EXPECT_TRUE(gone.expired());
}

TEST_P(TileSceneTest, AScriptTellsTheOtherSidesGroupFromTheRecord) {
    // Without physics the record's groups decide, not the actors': b hears a's hit box, which took
    // a's group (0) when it was made and keeps it after a joins group 5; a, landing, hears the tiles.
    auto script = std::make_shared<Script>();
    auto byName = [&](const core::Ref<Collision>& c) {
        const Value g = core::Registry::call(*script, "internalGetGroup",
                                             std::vector<Value>{Value(c->otherActor.lock()), Value(), Value(c)});
        return g.as<Group>() ? g.as<Group>()->ID : -1;
    };
    core::Ref<Actor> a = mover(100, 50), b = mover(122, 50);
    joinGroup(b, 1);
    group(5);
    std::vector<std::pair<int, int>> heardA, heardB;
    listenTo(*a, listener([&](const core::Ref<Collision>& c) { heardA.emplace_back(script->otherGroupID(c), byName(c)); }));
    listenTo(*b, listener([&](const core::Ref<Collision>& c) { heardB.emplace_back(script->otherGroupID(c), byName(c)); }));
    core::LogCapture log;
    a->ignoreGravity = b->ignoreGravity = true;
    a->groupID = 5;
    a->xSpeed = 50;
    stepUntil([&] { return a->xSpeed == 0; });
    ASSERT_FALSE(heardB.empty());
    EXPECT_EQ(heardB.back(), std::make_pair(0, 0));

    heardA.clear();
    a->ignoreGravity = false;
    a->ySpeed = 30;
    stepUntil([&] { return a->ySpeed == 0; });
    ASSERT_FALSE(heardA.empty());
    EXPECT_EQ(heardA.back(), std::make_pair(GameModel::TERRAIN_ID, GameModel::TERRAIN_ID));
    EXPECT_TRUE(log.lines().empty());
}

TEST_P(SimpleCollisionTest, OnlyASweepSeesAThinWallOnTheWay) {
    tiles(40, 10);
    grid->setRect(12, 0, 1, 10);
    core::Ref<Actor> a = mover(100, 50);
    // Without a sweep only the destination is searched: a free one is reached in one jump.
    a->moveActorBy(300, 0, &a->groupsToCollideWith, false);
    EXPECT_EQ(a->colX + a->cacheWidth, 410);
    a->moveActorBy(-300, 0, &a->groupsToCollideWith, true);
    EXPECT_EQ(a->colX, 208) << "a sweep stops flush at the wall";
    // A destination inside the wall is walked to.
    a->moveActorBy(-20, 0, &a->groupsToCollideWith, false);
    EXPECT_EQ(a->colX, 208);
}

TEST_P(SimpleCollisionTest, RegionsAreNoticedOnlyByAWalk) {
    tiles(40, 10);
    core::Ref<ProbeRegion> r = region(130, 40, 4, 20);
    core::Ref<Actor> a = mover(100, 50);
    a->moveActorBy(40, 0, &a->groupsToCollideWith, false);
    EXPECT_EQ(r->noticed, 0) << "a free jump notices nothing";
    a->moveActorBy(-40, 0, nullptr, true);
    EXPECT_EQ(r->noticed, 0) << "nor does a move without a solid type";
    a->moveActorBy(40, 0, &a->groupsToCollideWith, true);
    EXPECT_GT(r->noticed, 0);
    EXPECT_EQ(a->realX, 140);
}

TEST_P(SimpleCollisionTest, WalksKeepTheFractionAndStopFlushAgainstTheCell) {
    tiles(40, 10);
    core::Ref<Actor> a = mover(100, 50);
    grid->setTile(6, 3);  // cell x 96..112, y 48..64
    a->resetReal(75.75, 50);
    a->moveActorBy(3.25, 0, &a->groupsToCollideWith, true);
    EXPECT_EQ(a->realX, 79) << "3.25 pixels in steps of 1, 1, 1 and 0.25";
    a->resetReal(85.6, 50);  // box 75.6 .. 95.6
    a->moveActorBy(0.5, 0, &a->groupsToCollideWith, false);
    EXPECT_EQ(a->colX + a->cacheWidth, 96) << "half a pixel into the cell puts the box against it";
    a->resetReal(60, 50);
    a->moveActorBy(-0.5, 0, &a->groupsToCollideWith, false);
    EXPECT_EQ(a->realX, 59.5);
    const int records = int(a->simpleCollisions->table.size());
    a->moveActorBy(0, 0, &a->groupsToCollideWith, false);
    EXPECT_EQ(int(a->simpleCollisions->table.size()), records);
}

TEST_P(SimpleCollisionTest, ActorSearchesPreCheckInclusivelyAndMasksDecideStrictly) {
    core::Ref<Actor> a = mover(100, 50), b = mover(120, 50);  // b's box begins where a's ends
    joinGroup(b, 1);
    EXPECT_EQ(a->collideWith(b, 100, 50), nullptr) << "touching edges do not hit";
    EXPECT_EQ(a->collideWith(b, 101, 50), b);
    EXPECT_EQ(a->realX, 100) << "the search leaves the actor where it was";
    b->collidable = false;
    EXPECT_EQ(a->collideWith(b, 101, 50), nullptr);
}

TEST_P(SimpleCollisionTest, TwoActorsMeetingAgainKeepOneRecordPairUnderTheFirstKey) {
    core::Ref<Actor> a = mover(100, 50), b = mover(122, 50);
    joinGroup(b, 1);
    std::vector<core::Ref<Collision>> heardA, heardB;
    listenTo(*a, listener([&](const core::Ref<Collision>& c) { heardA.push_back(c); }));
    a->moveActorBy(5, 0, &a->groupsToCollideWith, false);
    EXPECT_EQ(a->colX + a->cacheWidth, 112) << "stopped against b";
    ASSERT_EQ(a->simpleCollisions->table.size(), 1u);
    ASSERT_EQ(b->simpleCollisions->table.size(), 1u);
    const core::Ref<Collision> first = a->simpleCollisions->table.get(0).as<Collision>();
    EXPECT_EQ(first->linked(), b->simpleCollisions->table.get(0).as<Collision>());
    EXPECT_TRUE(first->thisFromRight);
    EXPECT_TRUE(first->linked()->thisFromLeft);
    const int pooled = int(Collision::recycledCollisions.size());

    a->moveActorBy(-3, 0, &a->groupsToCollideWith, false);
    EXPECT_TRUE(first->remove) << "withdrawn by the next movement";
    a->moveActorBy(5, 0, &a->groupsToCollideWith, false);
    ASSERT_EQ(a->simpleCollisions->table.size(), 1u);
    const core::Ref<Collision> second = a->simpleCollisions->table.get(0).as<Collision>();
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->remove);
    EXPECT_EQ(int(Collision::recycledCollisions.size()), pooled + 1) << "the first record went back to the pool";
    EXPECT_FALSE(second->linked()->remove);

    // A record whose partner is gone is refiled alone.
    second->linkedCollision.reset();
    a->moveActorBy(-3, 0, &a->groupsToCollideWith, false);
    a->moveActorBy(5, 0, &a->groupsToCollideWith, false);
    EXPECT_EQ(a->simpleCollisions->table.size(), 1u);
}

TEST(Grid, CellsAndTheirTests) {
    Grid g(10 * kTile, 4 * kTile, kTile, kTile);
    EXPECT_EQ(g.columns, 10);
    EXPECT_EQ(g.rows, 4);
    EXPECT_THROW(Grid(0, 10, 16, 16), core::ScriptError);
    g.setTile(10, 0);
    EXPECT_FALSE(g.getTile(10, 0)) << "outside the grid";
    // Positions pass the bounds of the cell numbers before they become cells.
    g.usePositions = true;
    g.setTile(40, 0);  // 40 lies past column 9: nothing
    g.setTile(-5, 0);  // left of the grid
    g.setTile(8, 0);   // column 0
    EXPECT_TRUE(g.getTile(9, 3)) << "pixel (9, 3) lies in cell (0, 0)";
    EXPECT_FALSE(g.getTile(40, 0)) << "past column 9 before the conversion";
    g.usePositions = false;
    EXPECT_FALSE(g.getTile(2, 0));
    EXPECT_TRUE(g.getTile(0, 0));
    g.clearTile(0, 0);

    // Rectangles reaching the int edges fill only the grid's own cells, in cells and in pixels.
    const int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    g.setRect(least, least, -1, -1);
    g.setRect(8, 3, most, most);
    EXPECT_TRUE(g.getTile(9, 3));
    g.usePositions = true;
    g.setRect(least, 0, most, 1);  // pixels from the int minimum to -2: none in the grid
    g.setRect(0, kTile, 1, 1, false);
    g.usePositions = false;
    EXPECT_FALSE(g.getTile(0, 0));
    EXPECT_FALSE(g.getTile(0, 1));
}

// With positions, a rectangle's corner and size are each turned into cells once, truncated toward
// zero: its cells are those of its corner cell and its size in whole tiles, not those its pixels
// touch, and no cell number is divided again.
TEST(Grid, RectanglesInPixelsBecomeCellsOnce) {
    struct Case {
        int x, y, w, h;
        std::vector<std::pair<int, int>> solid;
    };
    const Case cases[] = {
        {8, 0, 16, 16, {{0, 0}}},             // pixels 8..23 touch columns 0 and 1
        {32, 16, 32, 16, {{2, 1}, {3, 1}}},   // column 2, not 2 / 16 = 0
        {0, 0, 8, 8, {}},                     // less than a tile covers no cell
        {150, 48, 32, 16, {{9, 3}}},          // the span is cut at the grid's edge
        {-8, 0, 32, 16, {{0, 0}, {1, 0}}},    // -8 / 16 is column 0, not -1
        {0, -20, 16, 48, {{0, 0}, {0, 1}}},   // -20 / 16 is row -1
    };
    for (const Case& k : cases) {
        Grid g(10 * kTile, 4 * kTile, kTile, kTile);
        g.usePositions = true;
        g.setRect(k.x, k.y, k.w, k.h);
        g.usePositions = false;
        std::vector<std::pair<int, int>> solid;
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.columns; ++c)
                if (g.getTile(c, r)) solid.emplace_back(c, r);
        EXPECT_EQ(solid, k.solid) << k.x << "," << k.y << " " << k.w << "x" << k.h;
    }
}

// A script's grid data is the grid's own cells: what it writes there is what the grid tests,
// and whatever it leaves in place of a row or a cell reads as empty.
TEST(Grid, ItsDataIsTheCellsThemselves) {
    auto g = std::make_shared<Grid>(4 * kTile, 3 * kTile, kTile, kTile);
    const Value data = core::Registry::get(*g, "data");
    ASSERT_TRUE(data.array());
    ASSERT_EQ(data.array()->length(), 3);
    EXPECT_TRUE(data.array()->get(0).array()->empty()) << "rows start empty";
    g->setTile(2, 1);
    EXPECT_EQ(data.array()->get(1).array()->items, (std::vector<Value>{Value(false), Value(false), Value(true)}));
    data.array()->get(0).array()->set(3, Value(true));
    EXPECT_TRUE(g->getTile(3, 0)) << "a cell the script set";
    EXPECT_FALSE(g->getTile(3, 1)) << "past its row's end";
    data.array()->set(1, Value(7));
    EXPECT_FALSE(g->getTile(2, 1)) << "a row that is no array";
    g->setTile(1, 1);
    EXPECT_TRUE(g->getTile(1, 1)) << "setting a cell makes the row again";
    core::Registry::set(*g, "data", Value("no cells"));
    EXPECT_FALSE(g->getTile(3, 0));
    g->setTile(0, 2);
    EXPECT_TRUE(g->getTile(0, 2));
}

TEST(Grid, HitBoxesFindTheUpperLeftSolidCellAndNothingBeyondTheirEdges) {
    struct Case {
        int x, y, w, h;
        bool hit;
        double cellX, cellY;
    };
    // Solid cells: (0, 0), (3, 1) and (2, 2) on a 16-pixel grid.
    const Case cases[] = {
        {-5, 2, 4, 4, false, 0, 0},     // left of the grid: column -1, not column 0
        {-5, 2, 8, 4, true, 0, 0},      // reaching into column 0
        {32, 16, 16, 16, false, 0, 0},  // right edge on a cell boundary stays out of column 3
        {20, 20, 40, 20, true, 48, 16}, // cells (3, 1) and (2, 2): the upper row wins
    };
    for (const Case& k : cases) {
        Grid g(8 * kTile, 4 * kTile, kTile, kTile);
        g.setTile(0, 0);
        g.setTile(3, 1);
        g.setTile(2, 2);
        ActorArgs args;
        args.physicsMode = 1;
        args.mask = std::make_shared<Hitbox>(k.w, k.h, 0, 0);
        core::Ref<Actor> owner = Actor::create(args);
        owner->colX = k.x;
        owner->colY = k.y;
        auto& box = static_cast<Hitbox&>(*owner->_mask);
        EXPECT_EQ(g.collideHitbox(box), k.hit) << k.x << "," << k.y;
        // The search works in the utilities' shared rectangle, which is the grid's `_rect`.
        EXPECT_EQ(Utils::rect->x, k.x);
        EXPECT_EQ(Utils::rect->y, k.y);
        EXPECT_EQ(core::Registry::get(g, "_rect"), Value(Utils::rect));
        if (k.hit) {
            EXPECT_EQ(g.lastBounds->x, k.cellX);
            EXPECT_EQ(g.lastBounds->y, k.cellY);
            EXPECT_EQ(box.lastColID, GameModel::TERRAIN_ID);
        }
    }
}

// The tile size is `_tile`'s, read at every use: a rectangle changed in place or written by name
// is the size the grid divides by and records, and a size below 1 is refused where it is used.
TEST(Grid, TheTileRectangleIsTheTileSize) {
    auto g = std::make_shared<Grid>(64 * kTile, 16 * kTile, kTile, kTile);
    const Value tile = core::Registry::get(*g, "_tile");
    ASSERT_EQ(tile, Value(g->_tile));
    g->_tile->width = 32.9;
    EXPECT_EQ(core::Registry::get(*g, "tileWidth"), Value(32)) << "truncated";
    EXPECT_EQ(g->get_tileWidth(), 32);
    EXPECT_EQ(g->columns, 64) << "the cell counts are the constructor's";

    g->usePositions = true;
    g->setTile(40, 10);
    EXPECT_TRUE(g->getTile(32, 0)) << "pixel 40 in a 32-wide tile";
    g->usePositions = false;
    EXPECT_TRUE(g->getTile(1, 0));
    EXPECT_FALSE(g->getTile(2, 0));

    ActorArgs args;
    args.physicsMode = 1;
    args.mask = std::make_shared<Hitbox>(4, 4, 0, 0);
    core::Ref<Actor> owner = Actor::create(args);
    owner->colX = 60;
    owner->colY = 4;
    auto& box = static_cast<Hitbox&>(*owner->_mask);
    ASSERT_TRUE(g->collideHitbox(box)) << "x 60 lies in column 1 of 32-pixel tiles";
    EXPECT_EQ(g->lastBounds->x, 32);
    EXPECT_EQ(g->lastBounds->width, 32);
    EXPECT_EQ(g->lastBounds->height, 16);

    // Another rectangle written by name; null is refused.
    core::Registry::set(*g, "_tile", Value(std::make_shared<platform::Rectangle>(0, 0, 8, 4)));
    EXPECT_EQ(core::Registry::get(*g, "tileHeight"), Value(4));
    g->usePositions = true;
    g->setTile(17, 9);
    g->usePositions = false;
    EXPECT_TRUE(g->getTile(2, 2));
    EXPECT_ANY_THROW(core::Registry::set(*g, "_tile", Value()));

    // Below 1: a script error at the next division, not a division by zero.
    for (double size : {0.5, 0.0, -16.0, std::nan("")}) {
        g->_tile->width = size;
        EXPECT_EQ(g->get_tileWidth(), core::truncToInt(size));
        g->usePositions = true;
        EXPECT_THROW(g->setTile(3, 0), core::ScriptError) << size;
        EXPECT_THROW(g->getTile(3, 0), core::ScriptError) << size;
        EXPECT_THROW(g->setRect(0, 0, 16, 16), core::ScriptError) << size;
        g->usePositions = false;
        EXPECT_THROW(g->collideHitbox(box), core::ScriptError) << size;
        g->setTile(3, 0);
        EXPECT_TRUE(g->getTile(3, 0)) << "cell numbers need no tile size";
    }
}

TEST(Masks, AHitBoxRecordsItsOwnRectangle) {
    ActorArgs args;
    args.physicsMode = 1;
    args.width = 30;
    args.height = 30;
    args.mask = std::make_shared<Hitbox>(6, 4, 2, 3);
    core::Ref<Actor> a = Actor::create(args);
    args.mask = std::make_shared<Mask>();
    core::Ref<Actor> b = Actor::create(args);
    a->colX = 10, a->colY = 10;
    b->colX = 12, b->colY = 12;
    ASSERT_TRUE(a->_mask->collideMask(*b->_mask));
    const platform::Rectangle& r = *a->_mask->lastBounds;
    EXPECT_EQ(r.x, 12);
    EXPECT_EQ(r.y, 13);
    EXPECT_EQ(r.width, 6);
    EXPECT_EQ(r.height, 4);
}

TEST(Masks, EmptyListsAndGroupsOutsideTheTableAreHarmless) {
    core::Ref<Masklist> empty = Masklist::make({}, nullptr);
    EXPECT_EQ(empty->getMask(3), nullptr);
    empty->removeAt(1);
    EXPECT_EQ(empty->get_count(), 0);
    Mask other;
    EXPECT_FALSE(empty->collide(other));

    auto a = std::make_shared<Hitbox>(), b = std::make_shared<Hitbox>(), c = std::make_shared<Hitbox>();
    core::Ref<Masklist> list = Masklist::make({a, b, c}, nullptr);
    EXPECT_EQ(list->getMask(5), c);
    list->removeAt(1);
    ASSERT_EQ(list->get_count(), 2);
    EXPECT_EQ(list->getMask(0), c);
    EXPECT_EQ(list->getMask(1), a);

    // A member of a group the collision table has no row for is skipped, not read out of range.
    ActorArgs args;
    args.physicsMode = 1;
    args.mask = std::make_shared<Hitbox>(10, 10, 0, 0, true, 5000);
    core::Ref<Actor> owner = Actor::create(args);
    args.mask = std::make_shared<Hitbox>(10, 10);
    core::Ref<Actor> target = Actor::create(args);
    core::Ref<Masklist> wide = Masklist::make({owner->_mask}, owner);
    EXPECT_FALSE(wide->collide(*target->_mask));
}

// A mask's dispatch table by name holds closures of its class's tests, which `collide` runs by
// the other mask's class; a script's entry takes a test's place, and the other mask's table
// answers for a class this one lacks. A built-in closure refuses a mask of another class.
TEST(Masks, TheDispatchTableIsTheMasksOwnByName) {
    const std::string hitbox = "com.plindex.models.collision.Hitbox";
    ActorArgs args;
    args.physicsMode = 1;
    args.mask = std::make_shared<Hitbox>(10, 10);
    core::Ref<Actor> a = Actor::create(args);
    args.mask = std::make_shared<Hitbox>(10, 10);
    core::Ref<Actor> b = Actor::create(args);
    a->colX = 0;
    b->colX = 100;
    Mask& ma = *a->_mask;
    Mask& mb = *b->_mask;

    const Value table = core::Registry::get(ma, "_check");
    auto map = table.as<core::StrMap>();
    ASSERT_TRUE(map);
    EXPECT_EQ(core::Registry::get(ma, "_check"), table) << "the same map at each read";
    EXPECT_EQ(map->map.keys(), (std::vector<std::string>{hitbox, "com.plindex.models.collision.Mask",
                                                          "com.plindex.models.collision.Masklist"}));
    core::Closure* test = map->get(hitbox).closure();
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->call({Value(b->_mask)}), Value(false));
    EXPECT_THROW(test->call({Value(std::make_shared<Mask>())}), core::CastError);

    map->set(hitbox, Value(core::Closure::make([](std::span<const Value>) { return Value(true); })));
    EXPECT_TRUE(ma.collide(mb)) << "the script's entry";
    EXPECT_FALSE(mb.collide(ma)) << "the other mask keeps the built-in test";
    core::Registry::get(mb, "_check").as<core::StrMap>()->remove(hitbox);
    EXPECT_TRUE(mb.collide(ma)) << "a class this table lacks is looked up in the other's";

    map->set(hitbox, core::Registry::get(ma, "collide"));
    EXPECT_THROW(ma.collide(mb), core::ScriptError) << "an entry that calls collide again without end";
    map->set(hitbox, Value(3));
    EXPECT_THROW(ma.collide(mb), core::ScriptError) << "an entry that is no function";

    core::Registry::set(ma, "_check", Value(core::StrMap::make()));
    EXPECT_FALSE(mb.collide(ma)) << "neither table has an entry";
    EXPECT_THROW(core::Registry::set(ma, "_check", Value()), core::ScriptError);
}

// `_class` is the key the other side dispatches by, and a script may write it: a built-in test
// filed under the name then only runs on a mask that is of that class. (A plain mask named a hit
// box would otherwise be read as one, past its end; two plain masks named lists would hand each
// other on without end.)
TEST(Masks, AClassNameWrittenByNameDispatchesOnlyToItsOwnClassesTests) {
    ActorArgs args;
    args.physicsMode = 1;
    args.mask = std::make_shared<Hitbox>(10, 10);
    core::Ref<Actor> boxed = Actor::create(args);
    args.mask = std::make_shared<Mask>();
    core::Ref<Actor> plain = Actor::create(args);
    core::Ref<Actor> other = Actor::create(args);
    Mask& box = *boxed->_mask;
    Mask& m = *plain->_mask;

    core::Registry::set(m, "_class", Value("com.plindex.models.collision.Hitbox"));
    EXPECT_EQ(m._class, "com.plindex.models.collision.Hitbox");
    EXPECT_THROW(box.collide(m), core::CastError) << "the hit box's own test would take it for a hit box";
    EXPECT_THROW(m.collide(box), core::CastError) << "and so would the other table's";

    for (Mask* each : {&m, other->_mask.get()}) core::Registry::set(*each, "_class", Value("com.plindex.models.collision.Masklist"));
    EXPECT_THROW(m.collide(*other->_mask), core::CastError);

    core::Registry::set(m, "_class", Value("no class at all"));
    EXPECT_FALSE(box.collide(m)) << "a name no table has an entry for: no test, no hit";
    core::Registry::set(box, "_class", Value("com.plindex.models.collision.Mask"));
    core::Registry::set(m, "_class", Value("com.plindex.models.collision.Mask"));
    EXPECT_TRUE(m.collide(box)) << "a hit box is a mask: the plain test takes it";
}

// An actor's shape: a new mask is attached and the old one let go; the mask it has already is
// left as it is.
TEST(Masks, AnActorTakesANewShapeAndLeavesTheOneItHas) {
    struct Counting : Mask {
        int updates = 0;
        void update() override { ++updates; }
    };
    ActorArgs args;
    args.physicsMode = 1;
    core::Ref<Actor> a = Actor::create(args);
    auto first = std::make_shared<Counting>(), second = std::make_shared<Counting>();
    EXPECT_EQ(a->set_shape(first), first);
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(a->set_shape(first), first);
    EXPECT_EQ(first->updates, 1) << "the same mask again: no update";
    EXPECT_EQ(first->parent.lock(), a);

    core::Registry::set(*a, "shape", Value(second), core::Access::Property);
    EXPECT_EQ(a->_mask, second);
    EXPECT_TRUE(first->parent.expired()) << "the previous mask is let go";
    EXPECT_EQ(second->updates, 1);
}

// A list's members are hit boxes: its union refuses a plain mask with the cast error.
TEST(Masks, AListRefusesAMemberThatIsNoHitBox) {
    core::Ref<Masklist> list = Masklist::make({}, nullptr);
    auto box = std::make_shared<Hitbox>(4, 6, 1, 2);
    EXPECT_EQ(list->add(box), box);
    EXPECT_EQ(list->_width, 4);
    EXPECT_THROW(list->add(std::make_shared<Mask>()), core::CastError);
    EXPECT_THROW(core::Registry::call(*list, "update", {}), core::CastError);
}

// A reversed record for a type pair's listeners leaves the records of the two sides linked to
// each other: an actor resting on tiles, refiling its landing every step, leaves the tiles a
// record of their own side that it withdraws when it moves off, and the pool holds no record
// still in use.
TEST_P(SimpleCollisionTest, AReversedDispatchLeavesEachSideItsOwnRecord) {
    core::Ref<Actor> t = tiles(20, 10);
    grid->setRect(0, 8, 20, 2);
    core::Ref<Actor> a = mover(100, 100);
    int heard = 0;
    listenTo(*a, listener([](const core::Ref<Collision>&) {}));
    listenToPair(t->typeID, a->typeID, listener([&](const core::Ref<Collision>& c) {
        EXPECT_EQ(c->thisActor, t);
        ++heard;
    }));
    stepUntil([&] { return heard >= 4; });
    ASSERT_GE(heard, 4) << "the landing is refiled and heard every step";
    core::Ref<Collision> theirs;
    t->simpleCollisions->table.forEach([&](int32_t, const Value& v) {
        if (auto c = v.as<Collision>(); c && !c->remove) theirs = c;
    });
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->thisActor, t);
    EXPECT_EQ(theirs->otherActor, a);
    ASSERT_TRUE(theirs->linked());
    EXPECT_EQ(theirs->linked()->thisActor, a);
    EXPECT_EQ(theirs->linked()->linked(), theirs);
    for (const auto& pooled : Collision::recycledCollisions) EXPECT_FALSE(pooled->thisActor || pooled->linked());
    // Moving off withdraws the actor's records and, through the link, the tiles' one.
    a->moveActorBy(0, -30, &a->groupsToCollideWith);
    EXPECT_TRUE(theirs->remove) << "no stale landing is left with the tiles";
}
