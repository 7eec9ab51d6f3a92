#pragma once

#include <stdexcept>

#include "physics/common/P2ThrownText.h"

namespace physics {

/// Thrown by P2Settings::p2Assert on a broken invariant; what() is "Assertion Failed".
class P2AssertionError : public P2ThrownText {
public:
    P2AssertionError() : P2ThrownText("Assertion Failed") {}
};

/// Tuning constants of the physics (lengths in physics units, angles in radians, times in s).
class P2Settings {
public:
    static constexpr const char* VERSION = "2.1alpha";
    static constexpr double p2_pi = 3.141592653589793;
    static constexpr int p2_maxManifoldPoints = 2;
    static constexpr double p2_aabbExtension = 0.1;
    static constexpr double p2_aabbMultiplier = 2.0;
    static constexpr double p2_linearSlop = 0.005;
    static constexpr double p2_polygonRadius = 2.0 * p2_linearSlop;
    static constexpr double p2_angularSlop = 2.0 / 180.0 * p2_pi;
    static constexpr double p2_toiSlop = 8.0 * p2_linearSlop;
    static constexpr int p2_maxTOIContactsPerIsland = 32;
    static constexpr int p2_maxTOIJointsPerIsland = 32;
    static constexpr double p2_velocityThreshold = 1.0;
    static constexpr double p2_maxLinearCorrection = 0.2;
    static constexpr double p2_maxAngularCorrection = 8.0 / 180.0 * p2_pi;
    static constexpr double p2_maxTranslation = 2.0;
    static constexpr double p2_maxTranslationSquared = p2_maxTranslation * p2_maxTranslation;
    static constexpr double p2_maxRotation = 0.5 * p2_pi;
    static constexpr double p2_maxRotationSquared = p2_maxRotation * p2_maxRotation;
    static constexpr double p2_contactBaumgarte = 0.2;
    static constexpr double p2_timeToSleep = 0.5;
    static constexpr double p2_linearSleepTolerance = 0.01;
    static constexpr double p2_angularSleepTolerance = 2.0 / 180.0 * p2_pi;

    /// Friction of a contact: sqrt(friction1 * friction2).
    static double p2MixFriction(double friction1, double friction2);
    /// Restitution of a contact: the larger of the two.
    static double p2MixRestitution(double restitution1, double restitution2) {
        return restitution1 > restitution2 ? restitution1 : restitution2;
    }
    /// Throws P2AssertionError ("Assertion Failed") when condition is false.
    static void p2Assert(bool condition) {
        if (!condition) fail();
    }

private:
    [[noreturn]] static void fail();
};

/// Counts a statistics counter on by one; counters wrap around past the int range, as a long run
/// or a script's write can take them there.
inline void countOn(int& counter) {
    counter = static_cast<int>(static_cast<unsigned>(counter) + 1u);
}

}  // namespace physics
