/*
 * Registers one do-nothing script class per ID in the two lists of empty sheets, under names such
 * as "scripts.SceneEvents_24". This happens during static initialisation, so a further empty sheet
 * needs just its number in a list.
 */
#include "game/sheets/EmptySheet.h"

#include <string>
#include <utility>

#include "game/ScriptRegistration.h"

namespace scripts {

template <int ID, class Base>
core::ClassInfo& EmptySheet<ID, Base>::staticClass() {
    // A local static in a template: each ID and base gets its own record, created on first use.
    static core::ClassInfo info;
    return info;
}

namespace {

template <class Base, const auto& IDs, size_t... I>
bool enqueue(const char* prefix, std::index_sequence<I...>) {
    auto one = []<int ID>(const char* p) {
        using T = EmptySheet<ID, Base>;
        core::Registry::enqueue(p + std::to_string(ID), baseClassName<T>(), &T::staticClass(),
                                [](core::ClassInfo& info) {
                                    core::ClassBuilder<T> c(info);
                                    describeGameScript(c);
                                });
    };
    (one.template operator()<IDs[I]>(prefix), ...);
    return true;
}

// enqueue returns true in every case, so the && does not skip the actor sheets.
const bool registered =
    enqueue<plindex::SceneScript, kEmptySceneSheets>(
        "scripts.SceneEvents_", std::make_index_sequence<std::size(kEmptySceneSheets)>()) &&
    enqueue<plindex::ActorScript, kEmptyActorSheets>(
        "scripts.ActorEvents_", std::make_index_sequence<std::size(kEmptyActorSheets)>());

}  // namespace

}  // namespace scripts
