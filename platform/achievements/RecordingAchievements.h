#pragma once
#include <string>
#include <vector>

#include "platform/achievements/Achievements.h"

namespace platform {

/// A test double that records every call ("init:<app>", "set:<id>") and answers as a working
/// service would (active after `init`).
class RecordingAchievements : public Achievements {
public:
    bool init(const std::string& appId, const core::Value&) override {
        calls.push_back("init:" + appId);
        active_ = true;
        return true;
    }
    bool setAchievement(const std::string& id) override {
        calls.push_back("set:" + id);
        return active_ && !id.empty();
    }
    bool active() const override { return active_; }

    std::vector<std::string> calls;

private:
    bool active_ = false;
};

}  // namespace platform
