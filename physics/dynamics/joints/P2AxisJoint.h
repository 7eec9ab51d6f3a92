#pragma once

#include "physics/dynamics/joints/P2Joint.h"

namespace physics {

class P2TimeStep;

/// Base of the prismatic and line joints: body B moves along an axis fixed in body A, with an
/// optional translation limit and motor. The subclasses add their own rows (the prismatic
/// joint also holds the angle). Translations in physics units, speeds in physics units per
/// second, forces in mass x physics units / s^2.
class P2AxisJoint : public P2Joint {
public:
    P2Vec2 m_localAnchor1;
    P2Vec2 m_localAnchor2;
    /// The axis in body A's frame (unit length) and its perpendicular.
    P2Vec2 m_localXAxis1;
    P2Vec2 m_localYAxis1;
    /// The axis and its perpendicular in world orientation, with their lever arms on A and B.
    P2Vec2 m_axis;
    P2Vec2 m_perp;
    double m_s1 = 0.0, m_s2 = 0.0;
    double m_a1 = 0.0, m_a2 = 0.0;
    double m_motorMass = 0.0;
    double m_motorImpulse = 0.0;
    double m_lowerTranslation = 0.0;
    double m_upperTranslation = 0.0;
    double m_maxMotorForce = 0.0;
    double m_motorSpeed = 0.0;
    bool m_enableLimit = false;
    bool m_enableMotor = false;
    int m_limitState = e_inactiveLimit;

    P2Vec2 getAnchorA() const override;
    P2Vec2 getAnchorB() const override;
    /// Anchor B's offset from anchor A along the axis (physics units).
    double getJointTranslation() const;
    double getJointSpeed() const;
    bool isLimitEnabled() const { return m_enableLimit; }
    double getLowerLimit() const { return m_lowerTranslation; }
    double getUpperLimit() const { return m_upperTranslation; }
    bool isMotorEnabled() const { return m_enableMotor; }
    double getMotorSpeed() const { return m_motorSpeed; }
    /// The accumulated motor impulse of the last step (not divided by its length).
    double getMotorForce() const { return m_motorImpulse; }
    // These setters wake both bodies first.
    void enableLimit(bool flag);
    void setLimits(double lower, double upper);
    void enableMotor(bool flag);
    void setMotorSpeed(double speed);
    void setMaxMotorForce(double force);

protected:
    /// The axis is normalised here: the solver's effective masses assume a unit axis.
    P2AxisJoint(const P2JointDef& def, const P2Vec2& localAnchorA, const P2Vec2& localAnchorB,
                const P2Vec2& localAxisA, bool enableLimit, double lower, double upper, bool enableMotor,
                double maxMotorForce, double motorSpeed);

    /// The start of a step: per-step copies, axes and lever arms, the motor mass, the limit
    /// state (limitImpulse is the subclass's limit impulse) and the motor impulse.
    void initAxes(double& limitImpulse);
    /// Adds the velocity impulse P with angular parts LA and LB: -P on A, +P on B.
    void applyImpulse(const P2Vec2& P, double LA, double LB);
    /// The motor's velocity pass (nothing when it is off or the limits are equal).
    void solveMotor(const P2TimeStep& step);
    /// Speed of anchor B relative to anchor A along the axis and along the perpendicular.
    double axialSpeed() const;
    double perpendicularSpeed() const;

    /// Position errors read at the start of a position pass.
    struct PositionErrors {
        /// Offset along the perpendicular.
        double perpendicular = 0.0;
        /// Clamped correction along the axis when a limit acts (`limited`).
        double axial = 0.0;
        double linearError = 0.0;
        bool limited = false;
    };
    /// Refreshes the axes and lever arms from the bodies' present transforms.
    PositionErrors positionErrors();
    /// Moves both sweeps by the position impulse P with angular parts LA and LB.
    void applyPositionImpulse(const P2Vec2& P, double LA, double LB);

private:
    void wakeBodies();
};

}  // namespace physics
