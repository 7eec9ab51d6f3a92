// The runtime reset puts back every static that scripts can reach by name, whatever was written
// to it or into the container it holds.
#include <gtest/gtest.h>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "game/Runtime.h"
#include "support/RegisteredStatics.h"
#include "support/RuntimeReset.h"

namespace {

// Writes a different value into a static field, or changes the container it holds in place.
// Returns false when the field holds nothing that can be changed this way.
bool disturb(const core::ClassInfo& c, const core::Member& m) {
    core::Value v = m.get(nullptr);
    core::Value next;
    switch (v.kind()) {
        case core::Kind::Bool: next = core::Value(!v.toBool()); break;
        case core::Kind::Int: next = core::Value(v.toInt() + 7); break;
        case core::Kind::Float: next = core::Value(v.toFloat() + 0.5); break;
        case core::Kind::String: next = core::Value(v.toText() + "~"); break;
        case core::Kind::Array: v.array()->push(core::Value(1)); return true;
        case core::Kind::Map: v.map()->set("~", core::Value(1)); return true;
        case core::Kind::IntMap: v.as<core::IntMap>()->table.set(12345, core::Value(1)); return true;
        default: return false;
    }
    if (!m.set) return false;
    try {
        core::Registry::setStatic(c.name, m.name, next);
    } catch (const core::ScriptError&) {
        return false;
    }
    return true;
}

}  // namespace

TEST(RuntimeReset, PutsBackEveryStaticScriptsReachByName) {
    const auto start = testsupport::registeredStatics();
    ASSERT_EQ(start, testsupport::bootStatics()) << "the reset before this test gave other values than boot";

    int disturbed = 0;
    for (const core::ClassInfo* c : core::Registry::classes())
        for (const core::Member& m : c->statics)
            if (m.type == core::Member::Type::Field && m.get && disturb(*c, m)) ++disturbed;
    ASSERT_GT(disturbed, 100);
    ASSERT_NE(testsupport::registeredStatics(), start);

    scripts::resetRuntime();
    const auto after = testsupport::registeredStatics();
    for (const auto& [name, value] : start) EXPECT_EQ(after.at(name), value) << name;
}
