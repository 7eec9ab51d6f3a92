/*
 * Gives scripts a named group with a member list and refuses members that would make the group
 * contain itself. Adding a child by name and replacing the whole list both run the same search
 * first, and a match raises a script error before the list changes. C++ callers of `addChild` do
 * not pass through that search.
 */
#include "engine/models/actor/Group.h"

#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "core/Closure.h"
#include "core/IntMap.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"

namespace plindex {

// ID 4 and name "Enemies" give "[Group 4,Enemies]". The member is read through `this->` because
// the parameter has been moved from. Later changes to `name` or `ID` do not rebuild the text.
Group::Group(int ID, std::string name) : list(core::Array::make()), name(std::move(name)), ID(ID) {
    sID = "[Group " + std::to_string(ID) + "," + this->name + "]";
}

namespace {
/// Whether `v` is `group` or leads to it through arrays, maps, a closure's object or another
/// group's members: the group listing it would keep itself for good.
bool leadsBackTo(const core::Value& v, const Group& group) {
    // An explicit stack replaces recursion, so deep nesting does not use up the call stack.
    std::vector<core::Value> todo{v};
    std::unordered_set<const core::Object*> seen;
    while (!todo.empty()) {
        const core::Value at = std::move(todo.back());
        todo.pop_back();
        const core::Object* o = at.object().get();
        // Values without an object lead nowhere. Skipping objects already seen ends the walk even
        // when the data contains cycles.
        if (!o || !seen.insert(o).second) continue;
        if (o == &group) return true;
        if (const core::Array* a = at.array()) {
            todo.insert(todo.end(), a->items.begin(), a->items.end());
        } else if (const core::StrMap* m = at.map()) {
            m->map.forEach([&todo](const std::string&, const core::Value& e) { todo.push_back(e); });
        } else if (at.kind() == core::Kind::IntMap) {
            static_cast<const core::IntMap*>(o)->table.forEach(
                [&todo](int32_t, const core::Value& e) { todo.push_back(e); });
        } else if (const core::Closure* f = at.closure()) {
            // Of a closure, only the object it is bound to is followed.
            if (core::Ref<core::Object> self = f->self()) todo.push_back(core::Value(std::move(self)));
        } else if (const auto* other = dynamic_cast<const Group*>(o)) {
            if (other->list) todo.push_back(core::Value(other->list));
        }
    }
    return false;
}
void addChildByName(Group& g, core::Value actor) {
    if (leadsBackTo(actor, g)) throw core::ScriptError("Group.addChild: a group cannot list itself");
    g.addChild(std::move(actor));
}
}  // namespace

VOSTRIK_REGISTER(Group, "com.plindex.models.actor.Group", "") {
    c.constructor<int, std::string>()
        .custom(
            "list", [](Group& g) { return core::Value(g.list); },
            [](Group& g, const core::Value& v) {
                core::Ref<core::Array> list = core::ConvOf<core::Ref<core::Array>>::fromParam(v);
                if (!list) throw std::invalid_argument(core::objectNotNull(v));
                // The value is searched before it is assigned, so a refused list leaves the old
                // one in place.
                if (leadsBackTo(v, g)) throw core::ScriptError("Group.list: a group cannot list itself");
                g.list = std::move(list);
            })
        .field("name", &Group::name)
        .field("ID", &Group::ID)
        .field("sID", &Group::sID)
        .method<&Group::toString>("toString")
        .methodOf<&addChildByName>("addChild")
        .method<&Group::removeChild>("removeChild");
}

}  // namespace plindex
