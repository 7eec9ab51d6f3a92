#pragma once
#include <memory>
#include <string>

#include "core/Value.h"

namespace platform {

/// The store's achievements service, reached through one installed implementation. Until
/// `init` succeeds it is inactive and `setAchievement` does nothing.
class Achievements {
public:
    virtual ~Achievements() = default;

    /// The installed service (a `LocalAchievements` until another is installed).
    static Achievements& current();
    /// Installs a service (null restores the local stand-in); returns the previous one.
    static std::shared_ptr<Achievements> install(std::shared_ptr<Achievements> service);

    /// Starts the service for an app ID. `onEvent` (a closure or null) is called with an event
    /// name and a text, e.g. ("init", app ID) or ("achievement", ID). True when it is active.
    virtual bool init(const std::string& appId, const core::Value& onEvent) = 0;
    /// Marks an achievement as earned; false when inactive or the ID is empty.
    virtual bool setAchievement(const std::string& id) = 0;
    virtual bool active() const = 0;
};

}  // namespace platform
