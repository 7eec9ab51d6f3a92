/*
 * Checks the XML reader by parsing short texts held in memory and walking the resulting element
 * handles. Lookups come in two kinds: has, attOr, hasChild and findChild report absence through
 * their result, while att and child throw. The tests share only the constant game text, and each
 * parses its own document, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlError.h"

using platform::XmlDocument;
using platform::XmlElement;
using platform::XmlError;

namespace {

const char* kGame = R"(<?xml version="1.0"?>
<!-- the game -->
<game name="Vostrik" width="480">
  <groups>
    <group id="0" name="Players"/>
    <group id="1" name="Terrain"/>
    <!-- skipped -->
    <col id="5"/>
    <group id="2" name="Doodads &amp; Co"/>
  </groups>
  <fragment><![CDATA[void main() { a < b; }]]></fragment>
</game>
)";

}  // namespace

TEST(Xml, ReadsTreeAttributesAndChildrenInOrder) {
    XmlDocument doc = XmlDocument::parse(kGame, "assets/data/game.xml");
    XmlElement root = doc.firstElement();
    EXPECT_EQ(root.name(), "game");
    EXPECT_TRUE(root.has("name"));
    EXPECT_FALSE(root.has("height"));
    EXPECT_EQ(root.att("width"), "480");
    EXPECT_EQ(root.attOr("height", "320"), "320");
    ASSERT_EQ(root.attributes().size(), 2u);
    EXPECT_EQ(root.attributes()[0].first, "name");

    XmlElement groups = root.child("groups");
    std::vector<std::string> names;
    for (const XmlElement& e : groups.children()) names.push_back(e.name());
    EXPECT_EQ(names, (std::vector<std::string>{"group", "group", "col", "group"}));
    auto only = groups.children("group");
    // An assertion rather than an expectation, since a shorter list would make the indexing below
    // run out of range.
    ASSERT_EQ(only.size(), 3u);
    EXPECT_EQ(only[2].att("name"), "Doodads & Co");
    EXPECT_EQ(only[1].line(), 6);
    EXPECT_EQ(only[1].source(), "assets/data/game.xml");
    // The bare < survives because CDATA is taken literally, whereas the &amp; in the third group's
    // name is decoded.
    EXPECT_EQ(root.child("fragment").text(), "void main() { a < b; }");
    EXPECT_FALSE(root.hasChild("vertex"));
    EXPECT_TRUE(root.findChild("vertex").isNull());
}

TEST(Xml, MissingAttributeAndElementThrowTheReaderTexts) {
    XmlDocument doc = XmlDocument::parse(kGame, "assets/data/game.xml");
    XmlElement group = doc.firstElement().child("groups").child("group");
    try {
        group.att("atlasID");
        FAIL() << "no throw";
    } catch (const XmlError& e) {
        EXPECT_STREQ(e.what(), "group is missing attribute atlasID");
        EXPECT_EQ(e.file(), "assets/data/game.xml");
        EXPECT_EQ(e.line(), 5);
        EXPECT_EQ(e.describe(), "assets/data/game.xml:5: group is missing attribute atlasID");
    }
    try {
        doc.firstElement().child("vertex");
        FAIL() << "no throw";
    } catch (const core::ScriptError& e) {  // readers catch it as a thrown text
        EXPECT_STREQ(e.what(), "game is missing element vertex");
    }
}

TEST(Xml, NullHandleAnswersAbsent) {
    XmlElement none;
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(none.name(), "");
    EXPECT_FALSE(none.has("x"));
    EXPECT_TRUE(none.children().empty());
    EXPECT_TRUE(none.firstChild().isNull());
    EXPECT_THROW(none.att("x"), XmlError);
}

TEST(Xml, MalformedTextIsRejectedWithFileAndLine) {
    struct Case {
        const char* text;
        int line;
    };
    // A line of 0 means that only the file name is checked, as for the empty text and the one
    // without any element.
    for (Case c : {Case{"<a><b></a>", 1}, Case{"<a>\n<b x=1/></a>", 2}, Case{"", 0}, Case{"just text", 0},
                   Case{"<a>\n\n<b>", 3}, Case{"<a x=\"1></a>", 1}}) {
        try {
            XmlDocument::parse(c.text, "scene-3.xml");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const XmlError& e) {
            EXPECT_EQ(e.file(), "scene-3.xml") << c.text;
            EXPECT_NE(std::string(e.what()).find("scene-3.xml"), std::string::npos) << c.text;
            // The search starts at index 1, so a name opening the description is allowed, but a
            // second one later fails.
            EXPECT_EQ(e.describe().find("scene-3.xml", 1), std::string::npos)
                << "place named twice: " << e.describe();
            if (c.line) {
                EXPECT_EQ(e.line(), c.line) << c.text << " / " << e.what();
            }
        }
    }
}

TEST(Xml, HandlesOutliveTheirDocumentAndMissingFilesAreReported) {
    XmlElement kept;
    {
        XmlDocument doc = XmlDocument::parse("<r><c v='7'/></r>");
        // Only this handle leaves the block, so the read after it depends on the handle keeping
        // its data alive.
        kept = doc.firstElement().child("c");
    }
    EXPECT_EQ(kept.att("v"), "7");
    EXPECT_THROW(XmlDocument::load("/nonexistent/dir/file.xml"), XmlError);
}
