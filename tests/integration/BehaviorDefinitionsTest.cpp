// The game's behaviour definitions (the compiled assets/data/behaviors.xml) against the script
// classes' own declarations: every definition names a registered game script class of its kind,
// with exactly the class's attributes (its "Actor" entry aside), names, kinds, defaults and order;
// and every game script class has its definition. Which attributes are hidden is the data's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/Registry.h"
#include "engine/behavior/Script.h"
#include "game/GameScript.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlElement.h"

namespace {

/// The behaviour ID the definitions give a class: its own for a behaviour, 1000 + the actor type
/// for an actor type's event sheet, 2000 + the scene for a scene's.
int expectedID(const std::string& cls) {
    std::smatch m;
    if (std::regex_match(cls, m, std::regex(R"(scripts\.Design_(\d+)_\1_\w+)"))) return std::stoi(m[1]);
    if (std::regex_match(cls, m, std::regex(R"(scripts\.ActorEvents_(\d+))"))) return 1000 + std::stoi(m[1]);
    if (std::regex_match(cls, m, std::regex(R"(scripts\.SceneEvents_(\d+))"))) return 2000 + std::stoi(m[1]);
    return -1;
}

/// The definition line a declared attribute needs in content/data/behaviors.vc (hidden or not).
std::string sourceLine(const scripts::AttributeDecl& a, size_t id) {
    auto q = [](std::string v) {
        return v.find_first_of(" ?\"=") != std::string::npos || v.empty() ? '"' + v + '"' : v;
    };
    return std::string(scripts::kindName(a.kind)) + " id=" + std::to_string(id) + " name=" + a.internalName +
           " fullname=" + q(a.displayName) + " hidden=... defaultValue=" + q(a.defaultText);
}

/// The attributes the game data defines: all but an actor behaviour's "Actor" entry.
std::vector<scripts::AttributeDecl> definedAttributes(const core::ClassInfo* c) {
    std::vector<scripts::AttributeDecl> out;
    for (const scripts::AttributeDecl& a : scripts::declaredAttributes(c))
        if (a.kind != scripts::AttributeKind::ThisActor) out.push_back(a);
    return out;
}

bool isGameScript(const core::ClassInfo* c) {
    return c && c->name.rfind("scripts.", 0) == 0 && c->isA(&plindex::Script::staticClass());
}

}  // namespace

TEST(BehaviorDefinitions, MatchTheScriptClassesDeclarations) {
    const char* path = "assets/data/behaviors.xml";
    ASSERT_TRUE(std::filesystem::exists(path)) << "content not compiled (target vostrik_content)";
    const platform::XmlElement root = platform::XmlDocument::load(path).firstElement();
    std::set<std::string> defined;
    for (const platform::XmlElement& b : root.children()) {
        const std::string cls = b.attOr("class", "");
        SCOPED_TRACE("behaviour " + b.att("id") + " \"" + b.att("name") + "\" (" + cls + ")");
        const core::ClassInfo* c = core::Registry::find(cls);
        ASSERT_TRUE(isGameScript(c)) << "names no game script class";
        EXPECT_TRUE(defined.insert(cls).second) << "defined twice";
        EXPECT_EQ(b.att("id"), std::to_string(expectedID(cls)));
        const bool actor = c->isA(&plindex::ActorScript::staticClass());
        EXPECT_EQ(b.att("type"), actor ? "actor" : "scene");
        const bool sheet = cls.find("Events_") != std::string::npos;
        EXPECT_EQ(b.attOr("attachedevent", "false"), sheet ? "true" : "false");
        std::string bare = b.att("name");
        bare.erase(std::remove(bare.begin(), bare.end(), ' '), bare.end());
        if (sheet) {
            EXPECT_EQ("scripts." + b.att("name"), cls);
        } else {
            EXPECT_EQ(cls.substr(cls.rfind('_') + 1), bare) << "the class name ends with the name's words";
        }

        const std::vector<scripts::AttributeDecl> declared = definedAttributes(c);
        const std::vector<platform::XmlElement> attrs = b.children();
        for (size_t i = 0; i < std::max(declared.size(), attrs.size()); ++i) {
            const std::string want = i < declared.size() ? sourceLine(declared[i], i) : "(nothing)";
            if (i >= attrs.size()) {
                ADD_FAILURE() << "missing attribute; the definition needs: " << want;
                continue;
            }
            const platform::XmlElement& a = attrs[i];
            const std::string got = a.name() + " id=" + a.att("id") + " name=" + a.att("name") +
                                    " fullname=" + a.att("fullname") +
                                    " defaultValue=" + a.attOr("defaultValue", "");
            if (i >= declared.size()) {
                ADD_FAILURE() << "attribute the class does not declare: " << got;
                continue;
            }
            const scripts::AttributeDecl& d = declared[i];
            EXPECT_TRUE(a.name() == scripts::kindName(d.kind) && a.att("id") == std::to_string(i) &&
                        a.att("name") == d.internalName && a.att("fullname") == d.displayName &&
                        a.attOr("defaultValue", "") == d.defaultText)
                << "got: " << got << "\nthe definition needs: " << want;
        }
    }
    for (const core::ClassInfo* c : core::Registry::all())
        if (isGameScript(c)) {
            EXPECT_TRUE(defined.count(c->name)) << c->name << " has no behaviour definition";
        }
}
