// Game data loading and the behaviour and actor-type readers: dispatch by element name, the
// tables by ID and by name, the behaviour-value grammar and the reader failures.
#include <cmath>

#include "core/Array.h"
#include "core/Registry.h"
#include "engine/behavior/Attribute.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorInstance.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/data/DataFixture.h"
#include "engine/io/DataParse.h"
#include "engine/models/Font.h"
#include "engine/models/Sound.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/background/ColorBackground.h"
#include "engine/models/background/GradientBackground.h"
#include "platform/xml/XmlError.h"

using namespace plindex;
using datatest::DataFixture;
using datatest::files;

namespace {

// Builds one actor element with every attribute the reader asks for, so a test spells out only
// what it varies. The damping adamp="x" is deliberately no number, which ActorTypeBodyAndFlags
// relies on.
std::string actor(const std::string& id, const std::string& name, const std::string& extra = "",
                  const std::string& snippets = "<snippets/>", const std::string& bodytype = "2") {
    std::string attrs =
        " bodytype=\"" + bodytype + "\"" +
        R"( fixedrot="true" ldamp="0.5" adamp="x" fric="0.2" rest="0" mass="1" inertia="1")"
        R"( ignoreg="false" continuous="true" sprite="2" gid="4" physicsMode="1" ascale="true")"
        R"( pausable="false")";
    // Added only when the caller has not set it, because XML does not allow an attribute twice on
    // one element.
    if (extra.find("eventsnippetid") == std::string::npos) attrs += R"( eventsnippetid="")";
    return "<actor id=\"" + id + "\" name=\"" + name + "\"" + attrs + " " + extra + ">" + snippets +
           "</actor>";
}

}  // namespace

TEST(DataParseTest, LenientNumbers) {
    struct Case {
        const char* text;
        int value;
    };
    // The text is read up to the first character that does not fit: "+7x" gives 7 and "12.9" gives
    // 12. Text without any digits gives 0. 4294967297 is 2^32 + 1 and keeps its low 32 bits, which
    // leaves 1.
    for (auto c : std::vector<Case>{{"12", 12},
                                    {"  -3", -3},
                                    {"+7x", 7},
                                    {"0x1F", 31},
                                    {"0XfF", 255},
                                    {"0x", 0},
                                    {"abc", 0},
                                    {"", 0},
                                    {"12.9", 12},
                                    {"4294967297", 1}})
        EXPECT_EQ(DataParse::toInt(c.text), c.value) << c.text;
    EXPECT_EQ(DataParse::toFloat(" 2.5e1z"), 25.0);
    // Unlike toInt, which gives 0 for text that starts with no number, toFloat gives NaN, so a
    // caller can tell bad text from a real zero.
    EXPECT_TRUE(std::isnan(DataParse::toFloat("x1")));
    // Empty text gives one empty part and not an empty list, and an empty part between two
    // separators is kept. Callers have to expect empty strings.
    EXPECT_EQ(DataParse::split("", ","), std::vector<std::string>{""});
    EXPECT_EQ(DataParse::split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
    // Rounds toward minus infinity, so -5 becomes -10. Near the lowest int the next ten down,
    // -2147483650, does not fit, so the result is -2147483640, the lowest multiple of ten an int
    // holds.
    for (auto [in, out] : std::vector<std::pair<int, int>>{{105, 100}, {99, 90}, {0, 0}, {-5, -10}, {35, 30},
                                                              {2147483647, 2147483640},
                                                              {-2147483641, -2147483640},
                                                              {-2147483648, -2147483640}})
        EXPECT_EQ(DataParse::floorTo10(in), out);
}

// Adds nothing to the fixture, but gives these tests a suite name of their own.
class ReadersTest : public DataFixture {};

TEST_F(ReadersTest, EmptyGameFileStopsStartUp) {
    // The file is present but empty, which has to stop the start as a missing one does.
    files().texts["assets/data/game.xml"] = "";
    EXPECT_EQ(failure([&] { load(); }),
              "Data - Could not load game. Check your logs for a possible cause (likely a bad MP3 file).");
    // A failed load must not leave a half-filled instance behind for later code to find.
    EXPECT_FALSE(Data::instance);
    ASSERT_FALSE(log.texts().empty());
    // The error itself is worded generally, so the log line is where the file at fault is named.
    EXPECT_EQ(log.texts().back(), "Data:1: assets/data/game.xml is missing or empty: the game cannot start without it");
}

TEST_F(ReadersTest, MissingOrBrokenDataFilesNameTheFile) {
    files().texts.erase("assets/data/scenes.xml");
    EXPECT_EQ(failure([&] { load(); }), "assets/data/scenes.xml could not be read");
    // Writes the data files again, scenes included, so the tag cut off in the resources is now the
    // one fault.
    setFiles(datatest::kGame, "<resources><sprite", "<scenes/>");
    std::string text = failure([&] { load(); });
    EXPECT_FALSE(text.empty());
    ASSERT_FALSE(log.lines().empty());
    // Only the path and the colon after it are compared, which leaves the position and the
    // parser's own wording open.
    EXPECT_NE(log.lines().back().message.find("assets/data/resources.xml:"), std::string::npos);
    EXPECT_FALSE(Data::instance);
}

TEST_F(ReadersTest, ResourcesByIDAndByName) {
    setFiles(datatest::kGame, "<resources>" + actor("3", "Hero") +
                                  R"(<sprite id="2" name="Hero" width="16" height="16"/>
                    <shader id="9" name="Glow"/>
                    <font id="5" name="F1"/><font id="5" name="F2"/>
                    <music id="6" name="Theme" stream="true" loop="true" pan="0" volume="1" type="MP3"/>
                  </resources>)");
    auto d = load();
    // Six elements give five entries, because the two fonts share ID 5 and the later one replaces
    // the earlier.
    EXPECT_EQ(d->resources.size(), 5u);
    // An element the reader has no class for still takes its ID, with a null value. Code that
    // walks the table has to allow for null entries.
    EXPECT_TRUE(d->resources.exists(9));
    EXPECT_FALSE(d->resources.get(9));
    EXPECT_EQ(d->resource<Font>(5)->name, "F2");
    // The actor type and the sprite are both called Hero. The sprite is filed with the prefix
    // Sprite_, so neither hides the other in the table by name.
    EXPECT_TRUE(d->resourceMap->get("Hero").as<ActorType>());
    EXPECT_TRUE(d->resourceMap->get("Sprite_Hero").as<Sprite>());
    EXPECT_FALSE(d->resourceMap->exists("Glow"));
    EXPECT_FALSE(d->resourceMap->exists("F1"));
    auto sound = d->resource<Sound>(6);
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->streaming);
    // The music element gives no atlasID, and a sound without one is put in atlas 0.
    EXPECT_EQ(sound->atlasID, 0);
    EXPECT_EQ(d->getAllActorTypes()->length(), 1);
    EXPECT_EQ(d->getResourcesOfType(&Font::staticClass())->length(), 1);
    EXPECT_EQ(d->getResourcesOfType(&Sound::staticClass())->length(), 1);
    EXPECT_EQ(d->getResourcesOfType(core::Registry::find("com.plindex.models.background.ColorBackground"))
                  ->length(),
              0);
    // By name the class is its dotted name.
    const core::Value fonts =
        core::Registry::call(*d, "getResourcesOfType", std::vector<core::Value>{core::Value("com.plindex.models.Font")});
    ASSERT_TRUE(fonts.array());
    EXPECT_EQ(fonts.array()->length(), 1);
    // An unknown class name is an error and not an empty list, so a misspelt name in a script does
    // not pass for "no such resources".
    EXPECT_THROW(core::Registry::call(*d, "getResourcesOfType", std::vector<core::Value>{core::Value("no.such.Class")}),
                 core::CastError);
    // The backgrounds' interface is a class a script asks of: every background implements it.
    d->resources.set(20, std::make_shared<ColorBackground>(255));
    // IDs 20 and 21 are not used by the loaded resources, so these entries displace none of them.
    d->resources.set(21, std::make_shared<GradientBackground>(1, 2));
    const core::Value backgrounds = core::Registry::call(*d, "getResourcesOfType",
                                                         std::vector<core::Value>{core::Value("com.plindex.models.Background")});
    ASSERT_TRUE(backgrounds.array());
    EXPECT_EQ(backgrounds.array()->length(), 2);
    const core::ClassInfo* background = core::Registry::find("com.plindex.models.Background");
    EXPECT_TRUE(core::Registry::find("com.plindex.models.background.ScrollingBackground")->isA(background));
    EXPECT_FALSE(Font::staticClass().isA(background));
    EXPECT_FALSE(core::Registry::create("com.plindex.models.Background")) << "an interface is not made";
    // Both documents are dropped once the load is done, so nothing can be read from them
    // afterwards.
    EXPECT_TRUE(d->resourceListXML.isNull());
    EXPECT_TRUE(d->behaviorListXML.isNull());
}

TEST_F(ReadersTest, MissingRequiredAttributeFailsWithTheReadersText) {
    // Each row leaves out one required part and gives the exact text expected. The text names the
    // element that lacks it, so a fault inside a tile set is reported for the tile and not for the
    // tileset.
    for (auto [res, text] : std::vector<std::pair<std::string, std::string>>{
             {R"(<sprite id="1" width="1" height="1"/>)", "sprite is missing attribute name"},
             {R"(<sprite id="1" name="S" height="1"/>)", "sprite is missing attribute width"},
             {actor("1", "A").substr(0, actor("1", "A").find("<snippets/>")) + "</actor>",
              "actor is missing element snippets"},
             {R"(<tileset id="1" name="T" across="1" down="1" tw="8" th="8"><tile id="0"/></tileset>)",
              "tile is missing attribute collision"},
             {R"(<background id="1" name="B" dx="0" dy="0" xpf="0" ypf="0" numframes="2" repeats="false"/>)",
              "background is missing attribute durations"},
             {R"(<sound id="1" name="S" stream="false" loop="false" pan="0" volume="1"/>)",
              "sound is missing attribute type"},
         }) {
        // Drops what the row before left, so that every row goes through a load of its own.
        Data::reset();
        setFiles(datatest::kGame, "<resources>" + res + "</resources>");
        EXPECT_EQ(failure([&] { load(); }), text);
    }
}

TEST_F(ReadersTest, BehaviourDefinitions) {
    setFiles(datatest::kGame, "<resources/>", "<scenes/>", R"(<behaviors>
        <b id="3" name="Player" class="scripts.P" type="actor">
          <number id="1" name="_Speed" fullname="Speed" hidden="false" defaultValue="30"/>
          <text id="2" name="_A" fullname="A" hidden="true"/>
          <text id="2" name="_B" fullname="B" hidden="false" defaultValue="b"/>
          <snippets/><blocks/><events/>
        </b>
        <b id="4" name="Sheet" type="scene" attachedevent="true"><text id="0" name="_N" fullname="N"/></b>
        <b id="5" name="Empty" type="actor"><snippets/></b>
        <b id="3" name="Later" type="actor"/>
      </behaviors>)");
    auto d = load();
    // Four definitions give three entries: ID 3 appears twice and the later one, named Later,
    // replaces the first.
    EXPECT_EQ(d->behaviors->size(), 3u);
    EXPECT_EQ(d->behaviors->get(3)->name, "Later");
    auto sheet = d->behaviors->get(4);
    EXPECT_TRUE(sheet->isEvent);
    EXPECT_EQ(sheet->classname, "");
    // A definition with attachedevent set may leave out hidden on its attributes, and they then
    // count as hidden. For other definitions the same gap is an error, as the end of this test
    // shows.
    EXPECT_TRUE(sheet->attributes->get("0").as<Attribute>()->hidden);
    // The snippets element is a child like the attributes are, but it is not taken for one of
    // them.
    EXPECT_EQ(d->behaviors->get(5)->attributes->size(), 0u);

    Data::reset();
    // Loads the first definition again without the later one of the same ID, so that its own
    // content can be looked at.
    setFiles(datatest::kGame, "<resources/>", "<scenes/>", R"(<behaviors>
        <b id="3" name="Player" class="scripts.P" type="actor">
          <number id="1" name="_Speed" fullname="Speed" hidden="false" defaultValue="30"/>
          <text id="2" name="_A" fullname="A" hidden="true"/>
          <text id="2" name="_B" fullname="B" hidden="false" defaultValue="b"/>
        </b></behaviors>)");
    auto b = load()->behaviors->get(3);
    EXPECT_EQ(b->classname, "scripts.P");
    EXPECT_TRUE(b->enabled);
    // Three attribute elements give two entries, since _A and _B share ID 2 and the later _B
    // stays.
    EXPECT_EQ(b->attributes->size(), 2u);
    auto speed = b->attributes->get("1").as<Attribute>();
    EXPECT_EQ(speed->type, "number");
    // The default is kept as the text from the file even though the type is number. Whoever uses
    // the value has to convert it.
    EXPECT_TRUE(speed->value.isString());
    EXPECT_EQ(speed->value.toText(), "30");
    EXPECT_EQ(b->attributes->get("2").as<Attribute>()->fieldName, "_B");

    Data::reset();
    setFiles(
        datatest::kGame, "<resources/>", "<scenes/>",
        R"(<behaviors><b id="1" name="X" type="actor"><text id="0" name="_N" fullname="N"/></b></behaviors>)");
    EXPECT_EQ(failure([&] { load(); }), "text is missing attribute hidden");
}

TEST_F(ReadersTest, ActorTypeBodyAndFlags) {
    // Four types that differ in their body type: 2, 1, one that is no number, and 0.
    setFiles(datatest::kGame, "<resources>" + actor("3", "A") + actor("4", "B", "", "<snippets/>", "1") +
                                  actor("5", "C", "", "<snippets/>", "k") +
                                  actor("6", "D", "", "<snippets/>", "0") + "</resources>");
    auto d = load();
    auto a = d->resource<ActorType>(3);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->bodyDef.type, 2);
    EXPECT_TRUE(a->bodyDef.fixedRotation);
    EXPECT_EQ(a->bodyDef.linearDamping, 0.5);
    // The text "x" is no number, so the damping is NaN and not 0, and the load goes on without an
    // error.
    EXPECT_TRUE(std::isnan(a->bodyDef.angularDamping));
    EXPECT_EQ(a->bodyDef.friction, 0.2);
    EXPECT_FALSE(a->bodyDef.allowSleep);
    EXPECT_TRUE(a->bodyDef.bullet);
    // The gid of 4 goes to the type's own groupID, while the body definition holds 3. The two
    // fields cannot stand in for each other.
    EXPECT_EQ(a->bodyDef.groupID, 3);
    EXPECT_EQ(a->groupID, 4);
    EXPECT_EQ(a->physicsMode, 1);
    EXPECT_FALSE(a->ignoreGravity);
    EXPECT_EQ(a->toString(), "A");
    auto kinematic = d->resource<ActorType>(4);
    EXPECT_EQ(kinematic->bodyDef.type, 1);
    // The file says ignoreg="false", but a type whose body is of type 1 or 0 ignores gravity all
    // the same. Its body definition keeps the value from the file.
    EXPECT_TRUE(kinematic->ignoreGravity);
    EXPECT_FALSE(kinematic->bodyDef.ignoreGravity);
    // An unreadable body type falls back to 2. It does not become 0, which is what toInt makes of
    // such text.
    EXPECT_EQ(d->resource<ActorType>(5)->bodyDef.type, 2);
    EXPECT_TRUE(d->resource<ActorType>(6)->ignoreGravity);
}

// The engine knows physics modes 0, 1 and 2 only: an actor type of another is an error of its file.
TEST_F(ReadersTest, AnActorTypesPhysicsModeIsOneTheEngineKnows) {
    // The first value past the range, one below it and the largest int.
    for (const std::string mode : {"3", "-1", "2147483647"}) {
        // Swaps the attribute inside the finished text. The 15 is the length of physicsMode="1",
        // so exactly that piece is replaced.
        std::string type = actor("7", "E");
        type.replace(type.find(R"(physicsMode="1")"), 15, "physicsMode=\"" + mode + "\"");
        setFiles(datatest::kGame, "<resources>" + type + "</resources>");
        // Stays empty if the load does not throw, so the comparison below fails in that case too.
        std::string where;
        try {
            load();
        } catch (const platform::XmlError& e) {
            where = e.describe();
        }
        EXPECT_EQ(where, "assets/data/resources.xml:1: actor type 7: physicsMode " + mode + " is none of 0, 1 and 2");
        Data::reset();
    }
}

TEST_F(ReadersTest, BehaviourValueGrammar) {
    // The list attribute picks the shape of a value: 1 for a list and 2 for a map, both read from
    // the children. With another number, or a list without children, the text in val is kept, as
    // values 7 and 8 show.
    std::string snippets = R"(<snippets>
        <s id="3" enabled="true">
          <v id="1" val="30"/>
          <v id="5" val="x" list="1">
            <number order="2" value="30"/><text order="1" value="second"/><Boolean order="0" value="true"/>
            <list order="9"><i order="1" value="b"/><i order="0" value="a"/></list>
            <unknown order="0" value="z"/>
          </v>
          <v id="6" val="m" list="2"><Number key="n" value="1.5"/><map key="m"><e key="k" value="v"/></map></v>
          <v id="7" val="keep" list="1"/>
          <v id="8" val="text" list="3"><number order="0" value="1"/></v>
        </s>
        <s id="8" enabled="false"><v/></s>
      </snippets>)";
    setFiles(datatest::kGame, "<resources>" + actor("3", "A", R"(eventsnippetid="12")", snippets) +
                                  actor("4", "B", R"(eventsnippetid="-1")") + "</resources>");
    auto d = load();
    auto values = d->resource<ActorType>(3)->behaviorValues;
    // The two entries are snippet 3 and the event sheet 12. Snippet 8 is disabled and left out,
    // and its v element, which has no attributes at all, does not make the load fail.
    EXPECT_EQ(values->size(), 2u);
    EXPECT_FALSE(values->exists("8"));
    auto sheet = values->get("12").as<BehaviorInstance>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->behaviorID, 12);
    // The sheet comes from the eventsnippetid attribute and not from a snippet, so it has no
    // values of its own.
    EXPECT_EQ(sheet->values->size(), 0u);
    auto b = values->get("3").as<BehaviorInstance>();
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->enabled);
    EXPECT_EQ(b->values->get("1").toText(), "30");
    // Orders 2, 1, 0 inserted in document order give [order 0, order 2, order 1]; the nested
    // list is placed by index.
    EXPECT_EQ(b->values->get("5").toText(), "[true,30,second,[a,b]]");
    // Entries are found by their key, not by an order. The type element may be written Number or
    // number, and a map can hold another map made of e elements.
    auto m = b->values->get("6").map();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->get("n").toFloat(), 1.5);
    EXPECT_EQ(m->get("m").map()->get("k").toText(), "v");
    EXPECT_EQ(b->values->get("7").toText(), "keep");
    EXPECT_EQ(b->values->get("8").toText(), "text");
    // An eventsnippetid of -1 means no event sheet, so no entry is made for it.
    EXPECT_EQ(d->resource<ActorType>(4)->behaviorValues->size(), 0u);
}

TEST_F(ReadersTest, ListOrdersInDocumentOrderStayInOrder) {
    std::string snippets = R"(<snippets><s id="3" enabled="true"><v id="5" val="" list="1">
        <text order="0" value="a"/><text order="1" value="b"/><text order="2" value="c"/><text order="-1" value="d"/>
        <text order="99" value="e"/></v></s></snippets>)";
    setFiles(datatest::kGame, "<resources>" + actor("3", "A", "", snippets) + "</resources>");
    auto b = load()->resource<ActorType>(3)->behaviorValues->get("3").as<BehaviorInstance>();
    // Each item is inserted at its order. After [a,b,c], the -1 counts from the end and puts d
    // before the last item, giving [a,b,d,c]. The 99 lies past the end, so e goes last.
    EXPECT_EQ(b->values->get("5").toText(), "[a,b,d,c,e]");
}

TEST(BehaviorManagerTest, AddAfterDestroyIsIgnored) {
    auto b = std::make_shared<Behavior>(core::Value(), core::Value(), 3, "Walk", "", true, false, nullptr, "",
                                        false);
    BehaviorManager m;
    m.add(b);
    EXPECT_TRUE(m.hasBehavior("Walk"));
    // Drops the list of behaviours itself and does not just empty it, so any method called later
    // has to cope with a null list.
    m.destroy();
    m.add(b);  // a late add from a script must not reach the dropped list
    EXPECT_FALSE(m.hasBehavior("Walk"));
    EXPECT_FALSE(m.behaviors);
}
