#pragma once
// The achievements service recorded for one test.
#include <memory>
#include <string>
#include <vector>

#include "platform/achievements/RecordingAchievements.h"

namespace play {

/// Installed when made (made before the game starts, the game's start-up readies it), the service
/// there before put back when it goes.
struct RecordedAchievements {
    std::shared_ptr<platform::RecordingAchievements> service =
        std::make_shared<platform::RecordingAchievements>();
    std::shared_ptr<platform::Achievements> previous = platform::Achievements::install(service);

    RecordedAchievements() = default;
    RecordedAchievements(const RecordedAchievements&) = delete;
    RecordedAchievements& operator=(const RecordedAchievements&) = delete;
    ~RecordedAchievements() { platform::Achievements::install(previous); }

    /// The IDs of the achievements set so far, in order.
    std::vector<std::string> set() const {
        std::vector<std::string> ids;
        for (const std::string& call : service->calls)
            if (call.rfind("set:", 0) == 0) ids.push_back(call.substr(4));
        return ids;
    }
};

}  // namespace play
