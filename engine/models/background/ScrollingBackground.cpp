/*
 * Adds a pair of velocities to an image background and offers them to scripts by name. Its update
 * and draw do nothing, so the movement is left to code that reads the velocities.
 */
#include "engine/models/background/ScrollingBackground.h"
#include "core/Registry.h"

namespace plindex {

// The base constructor runs first and may already load the frames, so loading must not depend on
// the velocities.
ScrollingBackground::ScrollingBackground(int ID, int atlasID, std::string name, std::vector<int> durations,
                                         double parallaxX, double parallaxY, bool repeats, double xVelocity,
                                         double yVelocity)
    : ImageBackground(ID, atlasID, std::move(name), std::move(durations), parallaxX, parallaxY, repeats),
      xVelocity(xVelocity),
      yVelocity(yVelocity) {}

VOSTRIK_REGISTER(ScrollingBackground, "com.plindex.models.background.ScrollingBackground",
                 "com.plindex.models.background.ImageBackground") {
    c.constructor<int, int, std::string, std::vector<int>, double, double, bool, double, double>()
        .field("xVelocity", &ScrollingBackground::xVelocity).field("yVelocity", &ScrollingBackground::yVelocity);
}

}  // namespace plindex
