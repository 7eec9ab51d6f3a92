#pragma once
#include <set>
#include <string>

#include "platform/achievements/Achievements.h"

namespace platform {

/// The stand-in used where no store is present: logs each call and keeps the earned IDs, one a
/// line, in a file ("achievements.txt" in the save folder unless another path is given). A file
/// there that cannot be read is logged at `init` and moved aside (".unreadable") before the
/// next achievement is written.
class LocalAchievements : public Achievements {
public:
    /// `path` empty: the save folder's "achievements.txt", decided at `init`.
    explicit LocalAchievements(std::string path = "") : path_(std::move(path)) {}

    bool init(const std::string& appId, const core::Value& onEvent) override;
    bool setAchievement(const std::string& id) override;
    bool active() const override { return active_; }
    /// The IDs earned so far (those in the file included).
    const std::set<std::string>& earned() const { return earned_; }
    const std::string& path() const { return path_; }

private:
    /// Writes the earned IDs; a file that could not be read at `init` is moved aside first.
    void record();
    void notify(const char* event, const std::string& text);
    std::string path_;
    std::string appId_;
    core::Value onEvent_;
    std::set<std::string> earned_;
    bool active_ = false;
    bool unreadable_ = false;  ///< the file at `path_` was there at `init` but could not be read
};

}  // namespace platform
