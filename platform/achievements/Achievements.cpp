/*
 * Keeps one process-wide achievements service and implements the local one, which records earned
 * IDs in a text file. init loads the file into a set and makes the service active. setAchievement
 * adds to that set, has record rewrite the file when the ID is new, and reports through notify.
 */
#include "platform/achievements/Achievements.h"

#include <sstream>

#include "core/Closure.h"
#include "core/Log.h"
#include "core/ScriptError.h"
#include "platform/achievements/LocalAchievements.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/SharedObject.h"
#include "platform/store/StoreFile.h"

namespace platform {

namespace {

std::shared_ptr<Achievements>& installed() {
    static std::shared_ptr<Achievements> service;
    return service;
}

}  // namespace

Achievements& Achievements::current() {
    if (!installed()) installed() = std::make_shared<LocalAchievements>();
    return *installed();
}

// The caller receives the old service, which is null if none was installed or asked for before.
std::shared_ptr<Achievements> Achievements::install(std::shared_ptr<Achievements> service) {
    auto previous = std::move(installed());
    installed() = service ? std::move(service) : std::make_shared<LocalAchievements>();
    return previous;
}

bool LocalAchievements::init(const std::string& appId, const core::Value& onEvent) {
    appId_ = appId;
    onEvent_ = onEvent;
    if (path_.empty()) path_ = SharedObject::folder() + "/achievements.txt";
    // Read as the save slots are: a regular file only, no larger than a slot may be.
    const StoreFile file = StoreFile::read(path_, SharedObject::maxFileSize());
    unreadable_ = file.status == StoreFile::Status::Unreadable;
    if (unreadable_)
        core::log("Achievements", 4,
                  "Could not read the earned achievements in " + path_ + ": " + file.error);
    std::istringstream in(file.text);
    for (std::string line; std::getline(in, line);) {
        // IDs join those already held, so a second init keeps the earlier ones, and duplicate
        // lines collapse in the set.
        if (!line.empty()) earned_.insert(line);
    }
    active_ = true;
    core::log("Achievements", 1, "Achievements ready for app " + appId + " (" + path_ + ")");
    // Sent after active_ is set, so the closure can already call setAchievement.
    notify("init", appId);
    return true;
}

bool LocalAchievements::setAchievement(const std::string& id) {
    if (!active_ || id.empty()) return false;
    core::log("Achievements", 2, "Achievement set: " + id);
    // An ID earned before is not written again, yet it is still notified and returns true.
    if (earned_.insert(id).second) {
        record();
    }
    notify("achievement", id);
    return true;
}

void LocalAchievements::record() {
    // A file that could not be read may hold what was earned before: it is kept, not written over.
    if (unreadable_) {
        std::string error;
        const std::string aside = StoreFile::keepAside(path_, error);
        if (!error.empty()) {
            core::log("Achievements", 5,
                      "Could not record achievements: the unreadable " + path_ + " could not be moved aside: " + error);
            // unreadable_ stays true, so the next new ID tries the move again before anything is
            // written.
            return;
        }
        if (!aside.empty()) core::log("Achievements", 6, "Kept the unreadable achievements as " + aside);
        unreadable_ = false;
    }
    std::string text;
    for (const std::string& e : earned_) text += e + "\n";
    try {
        AtomicFile::write(path_, text);
    } catch (const core::ScriptError& e) {
        // The failure is logged and not passed on. The ID stays in earned_, and since the whole
        // set is written each time, a later successful write includes it.
        core::log("Achievements", 3, std::string("Could not record achievements: ") + e.what());
    }
}

void LocalAchievements::notify(const char* event, const std::string& text) {
    // Through a copy: a closure that installs another (init again) runs to its end.
    const core::Value callee = onEvent_;
    if (core::Closure* c = callee.closure()) c->call({core::Value(event), core::Value(text)});
}

}  // namespace platform
