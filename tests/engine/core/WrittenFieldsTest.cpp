// Fields written by name that the engine sizes, counts or calls with: a count keeps to the cap the
// constructor keeps, a counter at the end of the int range goes on soundly, an engine channel keeps
// its number, and a stored closure that replaces itself runs to its end.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/IntMap.h"
#include "core/Registry.h"
#include "engine/behavior/TimedTask.h"
#include "engine/core/EventMaster.h"
#include "engine/core/NativeListener.h"
#include "engine/core/PlindexEvent.h"
#include "engine/graphics/G.h"
#include "engine/graphics/shaders/PostProcess.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/background/ImageBackground.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/scene/AutotileFormat.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "tests/engine/actor/ActorFixture.h"

using namespace plindex;
using core::Value;

namespace {
/// The error text of a write by name; empty when it is taken.
std::string writeRefusal(core::Object& o, const char* field, const Value& v) {
    try {
        core::Registry::set(o, field, v);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

class WrittenChannels : public enginetest::EngineTest {};
/// The game data a background needs.
class WrittenCounters : public actortest::ActorTest {};
}  // namespace

TEST(WrittenFields, ACountTheCodeWalksOrSizesWithKeepsToTheConstructorsCap) {
    struct Case {
        std::function<core::Ref<core::Object>()> make;
        const char* field;
        int value;
        const char* error;  ///< empty: taken
    };
    auto grid = [] { return std::make_shared<Grid>(32, 32, 16, 16, 0, 0); };  // 2 x 2 cells
    auto format = [] { return std::make_shared<AutotileFormat>("Walls", 1, 1, 1, std::vector<core::Ref<Corners>>{}); };
    const Case cases[] = {
        {grid, "columns", 1 << 30, "Grid.columns: a grid has at most 4194304 cells, not 1073741824 x 2"},
        {grid, "rows", 1 << 30, "Grid.rows: a grid has at most 4194304 cells, not 2 x 1073741824"},
        {grid, "columns", (1 << 21) + 1, "Grid.columns: a grid has at most 4194304 cells, not 2097153 x 2"},
        {grid, "columns", 1 << 21, ""},
        {grid, "rows", -5, ""},  // no cell inside
        {format, "autotileArrayLength", 1000000, "AutotileFormat.autotileArrayLength: a format has 0 to 256 variants, not 1000000"},
        {format, "autotileArrayLength", -1, "AutotileFormat.autotileArrayLength: a format has 0 to 256 variants, not -1"},
        {format, "autotileArrayLength", 256, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
        core::Ref<core::Object> o = c.make();
        const int before = core::Registry::get(*o, c.field).toInt();
        EXPECT_EQ(writeRefusal(*o, c.field, c.value), c.error);
        EXPECT_EQ(core::Registry::get(*o, c.field).toInt(), *c.error ? before : c.value);
    }

    // The grid a script tried to widen fills its own cells and returns.
    auto g = grid();
    writeRefusal(*g, "columns", 1 << 30);
    g->setRect(0, 0, 1 << 30, 1, true);
    EXPECT_TRUE(g->getTile(1, 0));
    EXPECT_FALSE(g->getTile(2, 0));
}

TEST_F(WrittenCounters, CountersWrittenAtTheEndOfTheIntRangeGoOnSoundly) {
    // A background's frame index goes back to the first frame.
    auto layer = std::make_shared<BackgroundLayer>(2, "Far", 1, 0, 0, 1, "normal", 30, false);
    auto bg = std::make_shared<ImageBackground>(30, -1, "Sky", std::vector<int>{100, 100}, 0, 0, false);
    auto image = std::make_shared<platform::BitmapData>(4, 4, true, 0xFF0000FFu);
    bg->frames = {image, image};
    layer->model = bg;
    layer->frameCount = 2;
    core::Registry::set(*layer, "currIndex", INT_MAX);
    layer->updateAnimation(1000);
    EXPECT_EQ(layer->currIndex, 0);

    // A polygon's point count stays where it is; one written below 0 counts as no point yet.
    auto target = std::make_shared<platform::Sprite>();
    auto g = std::make_shared<G>();
    g->graphics = target->graphicsRef();
    struct Case {
        int written;
        bool moves;  ///< the next point starts the outline
        int after;
    };
    for (const Case& c : {Case{INT_MAX, false, INT_MAX}, Case{-1, true, 1}}) {
        SCOPED_TRACE(c.written);
        target->graphics().clear();
        g->beginDrawPolygon();
        target->graphics().clear();
        core::Registry::set(*g, "pointCounter", c.written);
        g->addPointToPolygon(3, 4);
        EXPECT_EQ(g->pointCounter, c.after);
        EXPECT_EQ(target->graphics().commands().front().type == platform::GraphicsCommand::Type::MoveTo, c.moves);
    }
}

TEST_F(WrittenChannels, AnEngineChannelKeepsItsPlaceAsItsNumber) {
    start();
    auto first = std::make_shared<SoundChannel>(Value(engine), 0), second = std::make_shared<SoundChannel>(Value(engine), 1);
    engine->channels->push(Value(first));
    engine->channels->push(Value(second));
    EXPECT_EQ(writeRefusal(*second, "channelNum", 0), "SoundChannel.channelNum: the engine's channel 1 keeps the number 1, not 0");
    EXPECT_EQ(second->channelNum, 1);
    EXPECT_EQ(writeRefusal(*second, "volume", 0.5), "") << "its other fields are written as ever";

    // A finished sound tells the listeners of its own channel.
    engine->soundListeners->set(Value(1), Value(core::Array::make({recorder("channel 1")})));
    engine->soundListeners->set(Value(0), Value(core::Array::make({recorder("channel 0")})));
    second->stopped(Value());
    EXPECT_EQ(events, std::vector<std::string>{"channel 1"});

    auto loose = std::make_shared<SoundChannel>(Value(engine), 3);
    EXPECT_EQ(writeRefusal(*loose, "channelNum", 7), "") << "a channel the engine does not hold takes any number";
}

TEST(WrittenFields, AStoredClosureThatReplacesItselfRunsToItsEnd) {
    // Each closure's holder is its only owner: the closure writes the holder's field to null by
    // name, then reads what it captured.
    using Make = std::function<Value(core::Object& holder, const char* field)>;
    struct Case {
        const char* field;
        std::function<void(const Make&)> run;  ///< makes the holder with its closure and calls it
    };
    const Case cases[] = {
        {"toExecute",
         [](const Make& make) {
             auto task = std::make_shared<TimedTask>(Value(), 10, false, nullptr);
             task->toExecute = make(*task, "toExecute");
             task->update(10);
         }},
        {"fn",
         [](const Make& make) {
             auto listener = std::make_shared<NativeListener>(EventMaster::TYPE_KEYBOARD, 5, Value());
             listener->fn = make(*listener, "fn");
             auto events = std::make_shared<EventMaster>();
             events->addKeyboardEvent(std::make_shared<PlindexEvent>(5, "key"));
             listener->checkEvents(events);
         }},
        {"render",
         [](const Make& make) {
             auto pass = std::make_shared<PostProcess>("void main() {}", true);
             core::Registry::set(*pass, "render", make(*pass, "render"));
             core::Registry::get(*pass, "render").closure()->call({});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        auto ran = std::make_shared<int>(0);
        c.run([ran](core::Object& holder, const char* field) {
            return Value(core::Closure::make([ran, h = &holder, name = std::string(field)](std::span<const Value>) {
                core::Registry::set(*h, name, Value());
                ++*ran;
                return Value();
            }));
        });
        EXPECT_EQ(*ran, 1);
    }
}
