// Building actors from types and sprites in every physics mode, the default box, the step
// update and the drawing transform.
#include <cmath>

#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/core/ProjectSettings.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/input/Input.h"
#include "engine/models/collision/Hitbox.h"
#include "engine/models/collision/Masklist.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2World.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilesheet.h"
#include "tests/engine/actor/ActorFixture.h"

using namespace plindex;
using actortest::ActorTest;
using core::Value;

namespace actortest {
VOSTRIK_REGISTER(NoAssets, "actortest.NoAssets", "com.plindex.AssetLoader") {
    c.constructor<>();
}
}  // namespace actortest

TEST_F(ActorTest, EveryModeBuildsFromTypeAndSprite) {
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        core::Ref<Actor> a = spawn(mode, 100, 50);
        EXPECT_EQ(a->physicsMode, mode);
        EXPECT_EQ(a->getAnimation(), "walk") << "the sprite's default animation";
        EXPECT_TRUE(a->animationMap->exists("recyclingDefault"));
        EXPECT_TRUE(a->animationMap->exists("jump"));
        EXPECT_EQ(a->parent(), layer->actorContainer.get());
        EXPECT_EQ(engine->getActor(a->ID), a);
        EXPECT_EQ(a->name, "Mode" + std::to_string(mode));
        EXPECT_EQ(std::make_pair(a->cacheWidth, a->cacheHeight), std::make_pair(20.0, 10.0));
        // The position given is the frame's top-left corner; the origin (10, 5) is its centre.
        EXPECT_DOUBLE_EQ(a->getX(false), 100);
        EXPECT_DOUBLE_EQ(a->getY(false), 50);
        EXPECT_DOUBLE_EQ(a->realX, 110);
        EXPECT_EQ(a->body != nullptr, mode == 0);
        if (mode == 0) {
            EXPECT_DOUBLE_EQ(a->body->getPosition().x, 11.0) << "physics units";
            EXPECT_DOUBLE_EQ(a->getMass(), 2) << "the type's mass data is kept";
            EXPECT_EQ(a->body->getUserData(), a.get());
        }
    }
}

TEST_F(ActorTest, WithoutSpriteOrDefinitionAModeZeroActorGetsTheDefaultBox) {
    ActorArgs args;
    args.x = 3;
    args.y = 4;
    core::Ref<Actor> a = Actor::create(args);
    ASSERT_TRUE(a->body);
    EXPECT_EQ(a->body->getPosition(), physics::P2Vec2(3, 4));
    auto* box = dynamic_cast<physics::P2PolygonShape*>(a->body->getFixtureList()->getShape());
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->getVertices()[2].x, 1.6);
    EXPECT_DOUBLE_EQ(box->getVertices()[2].y, 1.6);
    EXPECT_EQ(a->animationMap->size(), 1u);
    EXPECT_TRUE(a->animationMap->exists("recyclingDefault"));
    EXPECT_EQ(a->toString(), "[Actor -1,Unknown]");
    a->destroy();
}

TEST_F(ActorTest, ASpriteWithoutActorTypeIsAClearError) {
    ActorArgs args;
    args.sprite = sprite;
    try {
        Actor::create(args);
        ADD_FAILURE() << "no error";
    } catch (const core::ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("\"Hero\" (ID 5)"), std::string::npos) << e.what();
    }
}

TEST_F(ActorTest, ModeOneFallsAndMovesInPhysicsUnitsPerSecond) {
    engine->gravityY = 10;
    core::Ref<Actor> falling = spawn(1, 100, 50);
    core::Ref<Actor> hud = spawn(1, 100, 50);
    hud->anchorToScreen();
    core::Ref<Actor> floating = spawn(2, 100, 50);
    hud->xSpeed = floating->ySpeed = 10;
    const double y0 = falling->realY;
    step();
    EXPECT_DOUBLE_EQ(falling->ySpeed, 0.1) << "gravity x 10 ms x 0.001";
    EXPECT_DOUBLE_EQ(falling->realY, y0 + 0.1 * 0.1) << "speed x 10 ms x 0.01 pixels";
    EXPECT_DOUBLE_EQ(hud->ySpeed, 0) << "no gravity on the HUD";
    EXPECT_DOUBLE_EQ(hud->realX, 111) << "but it still moves";
    EXPECT_DOUBLE_EQ(floating->realY, 56) << "mode 2 moves without gravity";

    falling->disableRotation();
    falling->rSpeed = 90;
    falling->realAngle = 10;
    step();
    EXPECT_EQ(falling->realAngle, 0);
    EXPECT_EQ(falling->rSpeed, 0);
}

TEST_F(ActorTest, GuardedActorsChangeNothingInAStep) {
    core::Ref<Actor> a = spawn(1);
    a->mouseOverListeners->push(Value(core::Closure::make([](std::span<const Value>) { return Value(); })));
    Input::mouseX = a->colX + 1;
    Input::mouseY = a->colY + 1;
    a->xSpeed = 5;
    for (bool Actor::*flag : {&Actor::paused, &Actor::isCamera, &Actor::dying, &Actor::destroyed}) {
        (*a).*flag = true;
        const double x = a->realX;
        a->innerUpdate(10, false);
        EXPECT_EQ(a->realX, x);
        EXPECT_EQ(a->mouseState, 0);
        (*a).*flag = false;
    }
    Input::mouseX = Input::mouseY = 0;
}

TEST_F(ActorTest, DrawingTransformPlacesTheOriginAndSmoothMotionFollows) {
    core::Ref<Actor> a = spawn(1, 100, 50);
    EXPECT_EQ(a->lastX, a->realX) << "the first update after creation noted the position";
    a->realAngle = 90;
    a->updateDrawingMatrix();
    // Frame centre (10, 5) turned about the origin at (110, 55).
    EXPECT_NEAR(a->transformMatrix->tx, 110, 1e-9);
    EXPECT_NEAR(a->transformMatrix->ty, 55, 1e-9);
    EXPECT_NEAR(a->transformMatrix->b, 1, 1e-9);

    a->realAngle = 0;
    a->enableSmoothMotion();
    a->updateDrawingMatrix();  // seeds the drawn position
    struct Case {
        double distance, moved;
    };
    for (Case c : {Case{10, 3.3}, Case{5, 3}, Case{3, 3}, Case{-10, -3.3}}) {
        SCOPED_TRACE(c.distance);
        a->drawX = a->realX - c.distance;
        const double before = a->drawX;
        a->updateDrawingMatrix();
        EXPECT_NEAR(a->drawX - before, c.moved, 1e-9);
    }
}

TEST_F(ActorTest, PixelSnappingPlacesTheDrawnPositionOnWholePixels) {
    core::Ref<Actor> a = spawn(1, 100, 50);
    struct Case {
        double x, placed;
    };
    for (bool snap : {false, true}) {
        core::Registry::setStatic(ProjectSettings::CLASS_NAME, "pixelsnap", Value(snap));
        engine->acc = 0;
        engine->postUpdate(now);  // the setting is read once per frame
        for (Case c : {Case{10.5, 11}, Case{-10.5, -10}, Case{3.2, 3}, Case{7.7, 8}}) {
            SCOPED_TRACE(testing::Message() << "snap " << snap << ", x " << c.x);
            a->realX = c.x;
            a->realY = c.x;
            a->updateDrawingMatrix();
            // The origin shift is whole here (frame centre at the origin), so the placement shows.
            EXPECT_DOUBLE_EQ(a->transformMatrix->tx + a->transformPoint->x, snap ? c.placed : c.x);
            EXPECT_DOUBLE_EQ(a->transformMatrix->ty + a->transformPoint->y, snap ? c.placed : c.x);
        }
    }
}

TEST_F(ActorTest, ScreenAndSceneEventsFireOnEachCrossingAndListenersHearEveryCheck) {
    // Screen 480 x 320 at the scene's corner; scene 2000 x 1000.
    core::Ref<Actor> a = spawn(2, 100, 50);
    a->makeAlwaysSimulate(false);  // stepped off screen too
    std::vector<std::string> seen;
    auto flags = [](std::span<const Value> f) {
        std::string s;
        for (const Value& v : f) s += v.toBool() ? '1' : '0';
        return s;
    };
    a->positionListeners->push(Value(core::Closure::make([&](std::span<const Value> args) {
        seen.push_back("own " + flags(args.subspan(0, 4)));
        return Value();
    })));
    a->positionListenerCount = 1;
    auto listFor = [&](const char* who) {
        auto list = core::Array::make();
        list->push(Value(core::Closure::make([&seen, flags, who, a](std::span<const Value> args) {
            EXPECT_EQ(args[0].object(), a);
            seen.push_back(std::string(who) + " " + flags(args.subspan(1, 4)));
            return Value();
        })));
        return Value(list);
    };
    engine->typeGroupPositionListeners->table.set(a->groupID + Actor::GROUP_OFFSET, listFor("group"));
    engine->typeGroupPositionListeners->table.set(a->typeKey(), listFor("type"));

    struct Case {
        double x;
        const char* flags;  // entered screen, exited screen, entered scene, exited scene
    };
    for (Case c : {Case{100, "1010"}, Case{479, "0000"}, Case{480, "0100"}, Case{1999, "0000"}, Case{2000, "0001"},
                   Case{-1, "0000"}, Case{0, "1010"}}) {
        SCOPED_TRACE(c.x);
        seen.clear();
        a->setX(c.x);
        step();
        const std::string f = c.flags;
        EXPECT_EQ(seen, (std::vector<std::string>{"own " + f, "group " + f, "type " + f}));
    }
}

TEST_F(ActorTest, MouseStatesFollowEnterPressHoldReleaseAndLeave) {
    core::Ref<Actor> a = spawn(2, 100, 50);
    std::vector<int> seen;
    a->mouseOverListeners->push(Value(core::Closure::make([&seen](std::span<const Value> args) {
        seen.push_back(args[0].toInt());
        return Value();
    })));
    auto at = [&](bool over, bool pressed, bool down, bool released) {
        Input::mouseX = over ? 105 : 5;
        Input::mouseY = over ? 55 : 5;
        Input::mousePressed = pressed;
        Input::mouseDown = down;
        Input::mouseReleased = released;
        a->innerUpdate(10, false);
    };
    at(true, false, false, false);
    at(true, false, false, false);
    at(true, true, true, false);
    at(true, false, true, false);
    at(true, false, false, true);
    at(true, true, true, true);
    at(false, false, false, false);
    at(false, false, false, false);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 5, -1, 0}));
    Input::mouseX = Input::mouseY = 0;
    Input::mousePressed = Input::mouseDown = Input::mouseReleased = false;
}

// A new actor's position is cut to whole pixels as scripts convert numbers; one beyond the whole
// numbers, or none at all, is 0 rather than whatever the machine makes of it.
TEST_F(ActorTest, ANewActorsPositionIsCutToWholePixels) {
    const struct {
        double x, y, wantX, wantY;
    } cases[] = {{100.7, -3.9, 100, -3}, {1e308, -INFINITY, 0, 0}, {NAN, 1e20, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        core::Ref<Actor> a = spawn(0, c.x, c.y);
        EXPECT_DOUBLE_EQ(a->getX(false), c.wantX);
        EXPECT_DOUBLE_EQ(a->getY(false), c.wantY);
    }
}

// Made by name, an actor takes the constructor's arguments in order, the left-out ones at their
// defaults; a wrong argument is a script error.
TEST_F(ActorTest, ByNameTheConstructorTakesItsArgumentsInOrder) {
    const Value none;
    auto make = [&](std::vector<Value> args) {
        return std::static_pointer_cast<Actor>(core::Registry::create("com.plindex.models.Actor", args));
    };
    // engine, ID, groupID, x and y only: a 32 x 32 pixel box body at (x, y) in physics units.
    core::Ref<Actor> plain = make({Value(engine), Value(40), Value(3), Value(3), Value(4)});
    ASSERT_TRUE(plain && plain->body);
    EXPECT_EQ(plain->body->getPosition(), physics::P2Vec2(3, 4));
    auto* box = dynamic_cast<physics::P2PolygonShape*>(plain->body->getFixtureList()->getShape());
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->getVertices()[2].x, 1.6);
    EXPECT_TRUE(plain->autoScale);
    plain->destroy();

    // With a type and its sprite, in mode 1: the sprite's animations at the pixel position.
    core::Ref<Actor> typed = make({Value(engine), Value(41), Value(3), Value(10), Value(5), Value(actortest::kLayerID), none, none,
                                   Value(sprite), none, Value(type(1)), none, none, none, none, none, none,
                                   Value(actortest::kTypeOfMode[1]), none, none, Value(1)});
    EXPECT_EQ(typed->type, type(1));
    EXPECT_EQ(typed->getAnimation(), "walk");
    EXPECT_DOUBLE_EQ(typed->getX(false), 100);
    EXPECT_FALSE(typed->body);

    // A mask as the shape: no body, the given size.
    auto mask = std::make_shared<Hitbox>(40, 24);
    core::Ref<Actor> terrain = make({Value(engine), Value(42), Value(3), none, none, none, Value(40), Value(24), none,
                                     none, none, none, none, none, none, none, Value(mask)});
    EXPECT_TRUE(terrain->isTerrain);
    EXPECT_FALSE(terrain->body);
    EXPECT_EQ(terrain->get_shape(), mask);
    EXPECT_EQ(std::make_pair(terrain->cacheWidth, terrain->cacheHeight), std::make_pair(40.0, 24.0));

    EXPECT_THROW(make({Value(core::Array::make()), Value(43), Value(3)}), core::ScriptError) << "another engine";
    EXPECT_THROW(make({Value(engine), Value(44), Value(3), none, none, none, none, none, Value(type(1))}),
                 core::CastError)
        << "an actor type where the sprite goes";
    EXPECT_THROW(make({Value(engine), Value(45), Value(3), none, none, none, none, none, none, none, none, none, none,
                       none, none, none, Value("box")}),
                 core::CastError)
        << "a shape that is neither a mask nor a physics shape";
}

// `addAnim` by name takes the frame size after the frame count; the frames are cut from the image.
TEST_F(ActorTest, ByNameAnAnimationIsAddedFromItsImage) {
    core::Ref<Actor> a = spawn(1);
    auto image = std::make_shared<platform::BitmapData>(40, 10, true, 0xFF000000u);
    auto durations = core::Array::make({Value(30), Value(40)});
    const std::vector<Value> run{Value(9), Value("run"), Value(image), Value(2), Value(999), Value(999),
                                 Value(2),  Value(1),    Value(5),     Value(6), Value(durations)};
    core::Registry::call(*a, "addAnim", run);
    core::Registry::call(*a, "addAnim", std::vector<Value>{Value(10), Value("still")});
    ASSERT_TRUE(a->animationMap->exists("run"));
    ASSERT_TRUE(a->animationMap->exists("still"));
    a->setAnimation("run");
    EXPECT_EQ(a->getNumFrames(), 2);
    EXPECT_EQ(std::make_pair(a->cacheWidth, a->cacheHeight), std::make_pair(20.0, 10.0));
    EXPECT_EQ(core::ConvOf<physics::P2Vec2>::from(a->originMap->get("run")), physics::P2Vec2(5, 6));
}

// A frame is placed on its sheet in doubles: frames past the grid of a tall sheet lie further down
// than an int counts, on the actor's sheet and on the copy a filter makes of it.
TEST_F(ActorTest, FramesPastATallSheetArePlacedBeyondTheIntRange) {
    core::Ref<Actor> a = spawn(1);
    constexpr int frames = 32770, tall = 65536;
    auto durations = core::Array::make();
    for (int i = 0; i < frames; ++i) durations->push(Value(10));
    const Value image(std::make_shared<platform::BitmapData>(1, tall, true, 0xFF000000u));
    core::Registry::call(
        *a, "addAnim",
        std::vector<Value>{Value(9), Value("tall"), image, Value(frames), Value(1), Value(tall), Value(1),
                           Value(1), Value(0.0), Value(0.0), Value(durations)});
    auto anim = a->animationMap->get("tall").as<SheetAnimation>();
    ASSERT_TRUE(anim);
    const auto lastRow = [&] {
        const platform::Tilesheet::Tile* t = anim->tilesheet->tile(frames - 1);
        return t ? double(t->y) : -1.0;
    };
    EXPECT_EQ(lastRow(), double(frames - 1) * tall);
    a->setFilter(core::Array::make({Value(core::Array::make({Value("GrayscaleFilter")}))}));
    EXPECT_EQ(lastRow(), double(frames - 1) * tall) << "the filter's copy";
}

// An animation added by name takes the shared clock of the sprite's animation of its ID when
// that one is synchronised, and a clock of its own otherwise.
TEST_F(ActorTest, AnAnimationAddedByNameSharesItsSynchronisedSpriteAnimationsClock) {
    core::Ref<Actor> a = spawn(1);
    sprite->animations.get(1)->sync = true;
    const auto addAnim = [&](int id, const char* name) {
        core::Registry::call(*a, "addAnim",
                             std::vector<Value>{Value(id), Value(name),
                                                Value(std::make_shared<platform::BitmapData>(40, 10, true, 0xFF336699u)),
                                                Value(2), Value(20), Value(10), Value(2), Value(1), Value(0.0),
                                                Value(0.0), Value(core::Array::make()), Value(true), Value()});
        return a->animationMap->get(name).as<SheetAnimation>();
    };
    EXPECT_EQ(addAnim(1, "synced")->model, sprite->animations.get(1));
    EXPECT_EQ(addAnim(2, "own")->model, nullptr) << "the jump is not synchronised";
    EXPECT_EQ(addAnim(9, "none")->model, nullptr) << "no animation of that ID";
}

// The origins by name are the actor's own map: an origin a script sets, changes or removes in the
// map it read is there at the next read and is what the next switch uses (the fixtures and the
// drawing offset); a value of another class written over it leaves no map, and no origin.
TEST_F(ActorTest, ByNameOriginsAreTheActorsOwnMap) {
    core::Ref<Actor> a = spawn(0);
    const auto origins = core::Registry::get(*a, "originMap").as<core::StrMap>();
    ASSERT_TRUE(origins);
    EXPECT_EQ(core::Registry::get(*a, "originMap").as<core::StrMap>(), origins) << "one map at every read";
    const auto switched = [&](const char* name, physics::P2Vec2 origin) {
        SCOPED_TRACE(name);
        a->switchAnimation(name);
        EXPECT_EQ(a->body->origin, physics::P2Vec2(-origin.x / 10, -origin.y / 10));
        EXPECT_EQ(std::make_pair(a->currOffset->x, a->currOffset->y),
                  std::make_pair(std::trunc(origin.x - a->cacheWidth / 2), std::trunc(origin.y - a->cacheHeight / 2)));
    };
    origins->set("jump", core::ConvOf<physics::P2Vec2>::to(physics::P2Vec2(4, 2)));
    const Value jump = core::Registry::get(*a, "originMap").as<core::StrMap>()->get("jump");
    EXPECT_EQ(core::ConvOf<physics::P2Vec2>::from(jump), physics::P2Vec2(4, 2)) << "still there at the next read";
    switched("jump", physics::P2Vec2(4, 2));

    origins->remove("walk");
    EXPECT_FALSE(core::Registry::get(*a, "originMap").as<core::StrMap>()->exists("walk")) << "still gone";
    switched("walk", physics::P2Vec2(0, 0));

    core::Registry::set(*jump.object(), "x", Value(6.0));
    switched("jump", physics::P2Vec2(6, 2));

    core::Registry::set(*a, "originMap", Value(3));
    EXPECT_FALSE(a->originMap);
    switched("walk", physics::P2Vec2(0, 0));
    switched("jump", physics::P2Vec2(0, 0));
}

// The animations' shapes by name are the actor's own map: an entry a script sets in place, or a
// definition it changes in an animation's array, is what the next switch builds from; a map
// written over it is used the same way, and origins by name are a map a script may replace.
// `addAnim` by name reads its shape map by the physics mode: the fixture definitions themselves,
// masks (hit boxes as the actor's copies) or nothing; a value of another kind is a cast error.
TEST_F(ActorTest, ByNameShapesAreTheActorsOwnMapAndOriginsTakeTheMapWritten) {
    // The value is passed in a shape map of one entry, or (`inMap` false) as the shape map itself.
    const auto addAnimWith = [](Actor& actor, const char* name, const Value& value, bool inMap = true) {
        Value shapes = value;
        if (inMap) {
            auto m = core::IntMap::make();
            m->table.set(7, value);
            shapes = Value(m);
        }
        core::Registry::call(actor, "addAnim",
                             std::vector<Value>{Value(20), Value(name), Value(), Value(1), Value(1), Value(1), Value(1),
                                                Value(1), Value(0.0), Value(0.0), Value(core::Array::make()),
                                                Value(true), shapes});
    };
    const auto boxWidth = [](const Actor& actor) {
        const auto* box = dynamic_cast<const physics::P2PolygonShape*>(actor.body->getFixtureList()->getShape());
        return box ? box->getVertices()[2].x - box->getVertices()[0].x : -1.0;
    };
    core::Ref<Actor> a = spawn(0);
    const Value shapes = core::Registry::get(*a, "shapeMap");
    ASSERT_TRUE(shapes.as<core::StrMap>());
    EXPECT_EQ(core::Registry::get(*a, "shapeMap"), shapes) << "one map at every read";
    const Value walk = shapes.as<core::StrMap>()->get("walk");
    ASSERT_TRUE(walk.array());
    EXPECT_EQ(shapes.as<core::StrMap>()->get("walk"), walk) << "one array of each animation at every read";
    EXPECT_EQ(walk.array()->items.at(0), sprite->animations.get(1)->physicsShapes->table.get(0))
        << "the sprite animation's own definition";

    // An entry set in place: the jump takes the walk's box twice.
    const Value walkDef = walk.array()->items.at(0);
    const Value twice(core::Array::make({walkDef, walkDef}));
    shapes.as<core::StrMap>()->set("jump", twice);
    EXPECT_EQ(core::Registry::get(*a, "shapeMap").as<core::StrMap>()->get("jump"), twice) << "still there at the next read";
    a->switchAnimation("jump");
    int fixtures = 0;
    for (const physics::P2Fixture* f = a->body->getFixtureList(); f; f = f->getNext()) ++fixtures;
    EXPECT_EQ(fixtures, 2);
    EXPECT_NEAR(boxWidth(*a), 2.0, 1e-9) << "the walk's 20 pixels";

    // A definition changed in place: the next rebuild makes sensors.
    core::Registry::set(*walkDef.object(), "isSensor", Value(true));
    a->switchAnimation("walk");
    a->switchAnimation("jump");
    EXPECT_TRUE(a->body->getFixtureList()->isSensor());
    core::Registry::set(*walkDef.object(), "isSensor", Value(false));

    // A map written over it is the map, and so are origins.
    auto written = core::StrMap::make();
    written->set("walk", walk);
    core::Registry::set(*a, "shapeMap", Value(written));
    EXPECT_EQ(core::Registry::get(*a, "shapeMap"), Value(written));
    addAnimWith(*a, "run", walkDef);
    auto origins = core::StrMap::make();
    origins->set("run", core::ConvOf<physics::P2Vec2>::to(physics::P2Vec2(3, 4)));
    core::Registry::set(*a, "originMap", Value(origins));
    EXPECT_EQ(core::Registry::get(*a, "originMap"), Value(origins));
    a->switchAnimation("run");
    EXPECT_NEAR(boxWidth(*a), 2.0, 1e-9);
    EXPECT_EQ(a->body->origin, physics::P2Vec2(-0.3, -0.4)) << "the origin written";
    EXPECT_EQ(a->originMap, origins);
    ASSERT_TRUE(written->get("run").array());
    EXPECT_EQ(written->get("run").array()->items, std::vector<Value>{walkDef}) << "the definition itself";
    EXPECT_THROW(addAnimWith(*a, "bad", Value(std::make_shared<Hitbox>(4, 4))), core::CastError) << "a mask in mode 0";
    EXPECT_THROW(addAnimWith(*a, "bad", Value(3), false), core::CastError) << "a shape map that is no map";

    // A definition holding the shape of a fixture destroyed since builds nothing: the switch is
    // refused before anything changes.
    core::Ref<Actor> other = spawn(0, 400, 50);
    const Value fixture = core::ConvOf<physics::P2Fixture*>::to(other->body->getFixtureList());
    const Value gone = core::Registry::create("physics.dynamics.P2FixtureDef");
    core::Registry::set(*gone.object(), "shape", core::Registry::call(*fixture.object(), "getShape", {}));
    addAnimWith(*a, "gone", gone);
    other->body->DestroyFixture(other->body->getFixtureList());
    EXPECT_THROW(a->switchAnimation("gone"), core::ScriptError);
    EXPECT_EQ(a->currAnimationName, "run");
    EXPECT_NEAR(boxWidth(*a), 2.0, 1e-9);

    // What is no array of definitions counts as no shapes: the body keeps its fixtures. A map
    // written as a value of another class leaves none.
    written->set("walk", Value(5));
    a->switchAnimation("walk");
    EXPECT_NEAR(boxWidth(*a), 2.0, 1e-9);
    core::Registry::set(*a, "shapeMap", Value(3));
    EXPECT_FALSE(a->shapeMap);
    addAnimWith(*a, "later", walkDef);
    a->switchAnimation("later");
    EXPECT_NEAR(boxWidth(*a), 2.0, 1e-9);

    // In mode 1 an animation's shapes are its mask list; one set in place is what a switch takes.
    core::Ref<Actor> b = spawn(1);
    auto lists = core::Registry::get(*b, "shapeMap").as<core::StrMap>();
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists, b->shapeMap);
    EXPECT_TRUE(lists->get("walk").as<Masklist>());
    auto list = Masklist::make({std::make_shared<Hitbox>(4, 4)}, b);
    lists->set("jump", Value(list));
    b->switchAnimation("jump");
    EXPECT_EQ(b->get_shape(), list);
    EXPECT_EQ(b->HITBOX, list);
    auto given = std::make_shared<Hitbox>(4, 4);
    addAnimWith(*b, "given", Value(given));
    b->switchAnimation("given");
    auto made = std::dynamic_pointer_cast<Masklist>(b->get_shape());
    ASSERT_TRUE(made);
    ASSERT_EQ(made->get_count(), 1);
    EXPECT_NE(made->getMask(0), given) << "the hit box is copied";
    EXPECT_EQ(made->getMask(0)->parent.lock(), b);
    EXPECT_FALSE(given->parent.lock()) << "the script's hit box stays its own";
    EXPECT_THROW(addAnimWith(*b, "bad", walkDef), core::CastError) << "a fixture definition in mode 1";
    lists->set("walk", Value(7));
    b->switchAnimation("walk");
    EXPECT_EQ(b->get_shape(), made) << "no mask list there: the mask stays";

    // In mode 2 the animations' shapes are ignored: each has an empty mask list of its own.
    core::Ref<Actor> c = spawn(2);
    auto empties = core::Registry::get(*c, "shapeMap").as<core::StrMap>();
    ASSERT_TRUE(empties);
    for (const char* name : {"walk", "jump"}) {
        SCOPED_TRACE(name);
        auto m = empties->get(name).as<Masklist>();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->get_count(), 0);
    }
    EXPECT_NE(empties->get("walk"), empties->get("jump"));
    EXPECT_FALSE(empties->exists("recyclingDefault")) << "added without shapes";
    addAnimWith(*c, "any", Value(3));
    EXPECT_EQ(empties->get("any").as<Masklist>()->get_count(), 0) << "mode 2 reads no value";
}

// The display transform is the drawing matrix once the transform is first refreshed; a matrix a
// script puts in its place gets the drawing transform, and null (or what is no matrix) is
// refreshed again.
TEST_F(ActorTest, ByNameTheDisplayTransformHoldsWhatIsWritten) {
    core::Ref<Actor> a = spawn(1, 120, 40);
    a->updateDrawingMatrix();
    EXPECT_EQ(core::Registry::get(*a, "transformObj"), Value(a->transformMatrix));
    const Value own = Value(core::Registry::create("platform.geom.Matrix", std::vector<Value>{}));
    core::Registry::set(*a, "transformObj", own);
    EXPECT_EQ(core::Registry::get(*a, "transformObj"), own);
    a->updateDrawingMatrix();
    EXPECT_EQ(own.as<platform::Matrix>()->tx, a->transformMatrix->tx);
    EXPECT_NE(own.as<platform::Matrix>()->tx, 0);
    core::Registry::set(*a, "transformObj", Value());
    a->updateDrawingMatrix();
    EXPECT_EQ(a->transformObj, a->transformMatrix);
    core::Registry::set(*a, "transformObj", Value(std::make_shared<platform::Point>()));
    EXPECT_EQ(a->transformObj, nullptr) << "what is no matrix stores null";
}
