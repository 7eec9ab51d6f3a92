// Every registered class, walked through the registry: created where it has a factory, each
// field read, written back and read again; the two reads must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "core/Registry.h"
#include "platform/display/BitmapData.h"

using core::Value;

namespace {

/// Classes whose factory needs arguments other than nulls to build a usable object.
const std::map<std::string, std::vector<Value>>& factoryArguments() {
    // A background layer takes its picture from an image background of the game data.
    static const std::map<std::string, std::vector<Value>> args = {
        {"com.plindex.models.scene.layers.BackgroundLayer",
         {Value(0), Value(std::string("Back")), Value(0), Value(1.0), Value(1.0), Value(1.0),
          Value(std::string("normal")), Value(31), Value(false)}},
        {"com.plindex.models.collision.Grid", {Value(64), Value(64), Value(16), Value(16)}},
        {"com.plindex.models.collision.Pixelmask", {Value(std::make_shared<platform::BitmapData>(4, 4, true, 0u))}},
    };
    return args;
}

/// Members that cannot give the same value twice, with the reason.
const std::map<std::string, const char*>& notRoundTripping() {
    // Still built anew on every read from typed storage that the engine reads directly, so two
    // reads give two containers; to be stored as shared containers like the game model's tables.
    static const char* const perRead = "a new container per read";
    static const std::map<std::string, const char*> members = {
        {"com.plindex.JoystickButton.a", perRead},
        {"com.plindex.graphics.fonts.BitmapFont._glyphs", perRead},
        {"com.plindex.models.Actor.groupsToCollideWith", perRead},
        {"platform.display.JoystickEvent.axis", perRead},
        {"com.plindex.models.Atlas.members", perRead},
        {"com.plindex.models.scene.Tile.durations", perRead},
        {"com.plindex.models.scene.Tile.autotiles", perRead},
        {"com.plindex.models.scene.Tileset.tiles", perRead},
        {"com.plindex.models.scene.AutotileFormat.animIndex", perRead},
        {"com.plindex.models.scene.AutotileFormat.animCorners", perRead},
        {"com.plindex.models.actor.Sprite.animations", perRead},
        {"com.plindex.models.actor.Animation.durations", perRead},
        {"com.plindex.models.actor.Animation.simpleShapes", perRead},
        {"com.plindex.models.background.ImageBackground.durations", perRead},
        {"com.plindex.models.background.ImageBackground.frames", perRead},
        {"com.plindex.Data.resources", perRead},
        {"com.plindex.utils.PolyDecompBayazit.points", perRead},
        {"com.plindex.models.GameModel.collisionMap", perRead},
        {"com.plindex.graphics.BlendModes.stringBlendMap", perRead},
    };
    return members;
}

bool agree(const Value& a, const Value& b) {
    if (a.kind() == core::Kind::Float && b.kind() == core::Kind::Float && std::isnan(a.rawFloat()) &&
        std::isnan(b.rawFloat()))
        return true;
    return a == b;
}

/// Fields of the class and of its bases (the most derived one answers a name).
std::vector<const core::Member*> fieldsOf(const core::ClassInfo* cls) {
    std::vector<const core::Member*> out;
    std::set<std::string> seen;
    for (const core::ClassInfo* c = cls; c; c = c->base)
        for (const core::Member& m : c->members)
            if (m.type == core::Member::Type::Field && seen.insert(m.name).second) out.push_back(&m);
    return out;
}

}  // namespace

TEST(RegistryRoundTrip, EveryFieldOfEveryClassReadsBackWhatWasWritten) {
    int objects = 0, fields = 0;
    std::vector<std::string> notCreated;
    for (const core::ClassInfo* cls : core::Registry::all()) {
        if (!cls->factory) continue;
        auto it = factoryArguments().find(cls->name);
        std::vector<Value> args = it != factoryArguments().end() ? it->second : std::vector<Value>{};
        core::Ref<core::Object> obj;
        try {
            obj = cls->factory(args);
        } catch (const std::exception& e) {
            notCreated.push_back(cls->name + ": " + e.what());
            continue;
        }
        ASSERT_TRUE(obj) << cls->name;
        ++objects;
        for (const core::Member* m : fieldsOf(cls)) {
            const std::string key = cls->name + "." + m->name;
            if (notRoundTripping().count(key)) continue;
            ++fields;
            Value first = m->get(obj.get());
            if (m->set) m->set(obj.get(), first);
            Value second = m->get(obj.get());
            EXPECT_TRUE(agree(first, second)) << key << ": " << first.toText() << " then " << second.toText();
        }
        for (const core::Member& m : cls->statics) {
            if (m.type != core::Member::Type::Field || !m.get) continue;
            const std::string key = cls->name + "." + m.name;
            if (notRoundTripping().count(key)) continue;
            ++fields;
            Value first = m.get(nullptr);
            if (m.set) m.set(nullptr, first);
            Value second = m.get(nullptr);
            EXPECT_TRUE(agree(first, second)) << key << ": " << first.toText() << " then " << second.toText();
        }
    }
    EXPECT_TRUE(notCreated.empty()) << ::testing::PrintToString(notCreated);
    EXPECT_GT(objects, 50);
    RecordProperty("objects", objects);
    RecordProperty("fields", fields);
}
