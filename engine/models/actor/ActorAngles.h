#pragma once

namespace plindex {

/// The actor's own angle conversions. Fixed, unlike `Utils.DEG` and `Utils.RAD`, which scripts
/// may change.
inline constexpr double kDegreesPerRadian = 57.29577951308402;
inline constexpr double kRadiansPerDegree = 0.01745329251994278;

}  // namespace plindex
