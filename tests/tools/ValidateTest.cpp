// The content compiler's refusals of broken references, each naming the file and line of the
// fault; and the compiled scene files checked against the data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "../../tools/contentc/Validate.h"

using namespace contentc;

namespace {

// Atlas 0 is loaded in all scenes, atlas 1 only where a scene lists it. Actor 4 belongs to atlas 1
// without being among its members and the content is still accepted, while a missing sprite is
// refused.
const char* kValidGame = R"(game
  atlases
    atlas id=0 name=Shared members="2,3," allScenes=true
    atlas id=1 name=Menu members="5," allScenes=false
)";

const char* kValidResources = R"(resources
  sprite id=2 name=Hero atlasID=0 width=8 height=8 defaultAnimation=0
    animation id=0 name=Idle width=8 height=8
  actor id=3 name=Hero atlasID=0 sprite=2 eventsnippetid=1003
    snippets
      snippet id=36 enabled=true
        value id=2 val=false
  sprite id=5 name=Button atlasID=1 width=8 height=8 defaultAnimation=0
    animation id=0 name=Idle width=8 height=8
  actor id=4 name=Button atlasID=1 sprite=5 eventsnippetid=-1
    snippets
  sound id=70 name=Jump atlasID=-1
)";

const char* kValidBehaviors = R"(behaviors
  behavior id=36 name="After Image" class=scripts.Design_36_36_AfterImage type=actor
    bool id=2 name=_Activate fullname=Activate hidden=false defaultValue=true
  behavior id=1003 name=ActorEvents_3 class=scripts.ActorEvents_3 type=actor attachedevent=true
  behavior id=2000 name=SceneEvents_0 class=scripts.SceneEvents_0 type=scene attachedevent=true
)";

// Returns a copy of the text with the first occurrence of from exchanged, so each case starts from
// the untouched valid source.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    // Fails the test when a pattern no longer matches the source, where the case would otherwise
    // run on valid content. It cannot be an ASSERT, which returns no value and so does not compile
    // in a function that returns a string.
    EXPECT_NE(at, std::string::npos) << from;
    // replace() throws when given npos, so a pattern that was not found leaves the text as it is.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

/// The message of the refusal of these sources, or "accepted".
std::string refusal(const std::string& game, const std::string& resources, const std::string& behaviors) {
    try {
        // The names given to the parser are the ones that appear in the messages. Parsing is
        // inside the try as well, so a syntax fault is also returned as a message.
        auto g = parseTextTree(game, "game.vc"), r = parseTextTree(resources, "resources.vc"),
             b = parseTextTree(behaviors, "behaviors.vc");
        // Child 0 of each parsed tree is its top element: game, resources or behaviors. A refusal
        // is an exception, so only one fault can be reported per run.
        validateData(*g->children[0], *r->children[0], b->children[0].get());
    } catch (const ContentError& e) {
        return e.what();
    }
    return "accepted";
}

}  // namespace

// The baseline for the cases below: since the unchanged sources pass, a refusal there comes from
// the one edit made.
TEST(ContentRefusals, WellFormedContentIsAccepted) {
    EXPECT_EQ(refusal(kValidGame, kValidResources, kValidBehaviors), "accepted");
}

TEST(ContentRefusals, BrokenReferencesAreRefusedWithFileAndLine) {
    struct Case {
        const char* what;
        std::string game, resources, behaviors;
        // The whole message is compared, including file, line and element name, so a change of
        // wording in the compiler has to be made here too.
        const char* message;
    } cases[] = {
        {"an ID used by two resource kinds", kValidGame, replaced(kValidResources, "sound id=70", "sound id=3"), kValidBehaviors,
         "resources.vc:12: sound: resource ID 3 is used twice (also the actor at resources.vc:4)"},
        {"a missing sprite", kValidGame, replaced(kValidResources, "sprite=2", "sprite=9"), kValidBehaviors,
         "resources.vc:4: actor: sprite 9 does not exist"},
        {"a sprite of another kind", kValidGame, replaced(kValidResources, "sprite=2", "sprite=70"), kValidBehaviors,
         "resources.vc:4: actor: sprite 70 does not exist"},
        {"a missing atlas", kValidGame, replaced(kValidResources, "name=Hero atlasID=0 width", "name=Hero atlasID=7 width"), kValidBehaviors,
         "resources.vc:2: sprite: atlas 7 does not exist"},
        {"a missing behaviour", kValidGame, replaced(kValidResources, "snippet id=36", "snippet id=37"), kValidBehaviors,
         "resources.vc:6: snippet: behaviour 37 is not defined in behaviors.vc"},
        {"a missing attribute", kValidGame, replaced(kValidResources, "value id=2", "value id=9"), kValidBehaviors,
         "resources.vc:7: value: behaviour After Image has no attribute 9"},
        {"a missing event sheet", kValidGame, replaced(kValidResources, "eventsnippetid=1003", "eventsnippetid=1004"), kValidBehaviors,
         "resources.vc:4: actor: event sheet 1004 is not defined in behaviors.vc"},
        {"a behaviour as event sheet", kValidGame, replaced(kValidResources, "eventsnippetid=1003", "eventsnippetid=36"), kValidBehaviors,
         "resources.vc:4: actor: behaviour 36 is not an event sheet"},
        {"a missing default animation", kValidGame, replaced(kValidResources, "defaultAnimation=0", "defaultAnimation=1"), kValidBehaviors,
         "resources.vc:2: sprite: default animation 1 does not exist"},
        {"an animation name used twice", kValidGame,
         replaced(kValidResources, "    animation id=0 name=Idle width=8 height=8\n  actor id=3",
                  "    animation id=0 name=Idle width=8 height=8\n    animation id=1 name=Idle width=8 height=8\n  actor id=3"),
         kValidBehaviors, "resources.vc:4: animation: animation name \"Idle\" used twice"},
        {"an atlas member that is no resource", replaced(kValidGame, "\"2,3,\"", "\"2,3,8,\""), kValidResources, kValidBehaviors,
         "game.vc:3: atlas: atlas 0 lists 8, which is no resource"},
        {"an atlas member of another atlas", replaced(kValidGame, "\"2,3,\"", "\"2,3,5,\""), kValidResources, kValidBehaviors,
         "game.vc:3: atlas: atlas 0 lists 5, which belongs to atlas 1"},
        {"a graphic its atlas does not list", replaced(kValidGame, "\"2,3,\"", "\"3,\""), kValidResources, kValidBehaviors,
         "resources.vc:2: sprite: atlas 0 does not list sprite 2"},
        {"a behaviour ID used twice", kValidGame, kValidResources, replaced(kValidBehaviors, "behavior id=2000", "behavior id=36"),
         "behaviors.vc:5: behavior: behaviour ID 36 is used twice (also at behaviors.vc:2)"},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(c.game, c.resources, c.behaviors), c.message) << c.what;
}

TEST(ContentRefusals, ScenesThatPlaceWhatTheDataLacksAreRefused) {
    const auto dir = std::filesystem::temp_directory_path() / ("vostrik-validate-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The data is parsed once and shared by all cases; only the scene file changes between them.
    auto g = parseTextTree(kValidGame, "game.vc"), r = parseTextTree(kValidResources, "resources.vc"),
         b = parseTextTree(kValidBehaviors, "behaviors.vc");
    // Writes the body as the file of scene 5, validates it and returns the message from the file
    // name onwards, or "accepted". The 5 in the file name has to match the ID in the scene list
    // passed on.
    auto check = [&](const std::string& body) -> std::string {
        std::ofstream(dir / "scene-5.xml") << "<?xml version=\"1.0\"?>\n" << body;
        try {
            validateScenes(*g->children[0], *r->children[0], b->children[0].get(), dir, {{5, "Cave"}});
        } catch (const ContentError& e) {
            const std::string m = e.what();
            // Cuts off the folder in front of the file name, which holds the process id and
            // differs from run to run.
            return m.substr(m.find("scene-5.xml"));
        }
        return "accepted";
    };
    const std::string open = "<scene width=\"640\" eventsnippetid=\"2000\">\n  <actors>\n";
    // The empty members list loads no atlas beyond those meant for all scenes. Actor 3 in atlas 0
    // is therefore accepted, while actor 4 needs atlas 1 and passes only where the list names it.
    const std::string close = "  </actors>\n  <atlases retainAtlases=\"false\" members=\"\"/>\n</scene>\n";
    struct Case {
        const char* what;
        // Strings rather than pointers, because the bodies are joined from parts when the table is
        // built.
        std::string body, message;
    } cases[] = {
        {"a placed actor of the shared atlas", open + "    <actor aid=\"1\" id=\"3\"/>\n" + close, "accepted"},
        {"a missing actor type", open + "    <actor aid=\"1\" id=\"9\"/>\n" + close,
         "scene-5.xml:4: actor (scene \"Cave\"): actor type 9 does not exist"},
        {"an actor whose atlas the scene does not load", open + "    <actor aid=\"1\" id=\"4\"/>\n" + close,
         "scene-5.xml:4: actor (scene \"Cave\"): the sprite 5 of actor type 4 is in atlas 1, which the scene does not load"},
        {"the same actor with its atlas loaded",
         open + "    <actor aid=\"1\" id=\"4\"/>\n  </actors>\n  <atlases retainAtlases=\"false\" members=\"1\"/>\n</scene>\n",
         "accepted"},
        {"a missing atlas", open + "  </actors>\n  <atlases retainAtlases=\"false\" members=\"1,6\"/>\n</scene>\n",
         "scene-5.xml:5: atlases (scene \"Cave\"): atlas 6 does not exist"},
        {"a missing event sheet", replaced(open, "2000", "2005") + close,
         "scene-5.xml:2: scene (scene \"Cave\"): event sheet 2005 is not defined in behaviors.vc"},
        {"a missing background", open + close.substr(0, close.size() - 9) +
                                     "  <layers>\n    <background id=\"2\" rid=\"31\"/>\n  </layers>\n</scene>\n",
         "scene-5.xml:7: background (scene \"Cave\"): background 31 does not exist"},
    };
    for (const Case& c : cases) EXPECT_EQ(check(c.body), c.message) << c.what;
    // Runs after failed cases too, since EXPECT_EQ records a failure and goes on.
    std::filesystem::remove_all(dir);
}
