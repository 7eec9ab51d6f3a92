#pragma once
#include <memory>
#include <vector>

#include "core/Value.h"

namespace plindex {

/// The record of what the by-name layer holds for scripts. Every hold it makes (a definition's
/// user data, a record's pointers, a shared vector, a leaf's datum, a world's listener ...) is
/// declared here by the code that makes it, beside the hold: the place (holder and member), what
/// keeps the holder, and what the place now holds. The search for a path back to a holder
/// (`leadsBackTo`) reads this record alone, so whatever a hold keeps is seen by it, whichever
/// class holds it. The record itself holds nothing: what it names lives as long as its holder
/// keeps it.
namespace heldByName {

/// What one place holds: script values (a handle, an array, a function) and objects kept by
/// ownership alone (a shared vector, a record of holds).
struct Held {
    std::vector<core::Value> values;
    std::vector<std::shared_ptr<void>> keeps;
    bool empty() const { return values.empty() && keeps.empty(); }
};

/// Declares that member `member` of `holder`, kept by `keep` (followed to what keeps it in
/// turn), now holds `held`, in place of what was declared there; an empty `held`, or a holder
/// that nothing keeps (a class-wide record, which lives as long as the program), declares the
/// place empty. `member` is a text that lives as long as the program.
void declare(const std::shared_ptr<void>& keep, const void* holder, const char* member, Held held);
/// The same for one script value (null: empty).
void declare(const std::shared_ptr<void>& keep, const void* holder, const char* member, const core::Value& value);
/// The same for one object kept by ownership (null: empty).
void declareKeep(const std::shared_ptr<void>& keep, const void* holder, const char* member,
                 const std::shared_ptr<void>& held);

/// What the places of holders kept by `owner` hold while they live (`owner` is compared by
/// ownership), appended.
void heldBy(const std::shared_ptr<void>& owner, Held& out);

/// Drops the places whose holders or values have all ended, now (a reset), whatever the schedule.
void dropGoneNow();

/// What keeps `keep` alive at the end of its chain of lives (see core::NativeLife).
std::shared_ptr<void> outermostOwner(std::shared_ptr<void> keep);

}  // namespace heldByName
}  // namespace plindex
