#include "engine/graphics/transitions/Transition.h"

namespace plindex {

Transition::Transition(double duration) : duration(duration) {
    if (duration == 0) complete = true;
}

VOSTRIK_REGISTER(Transition, "com.plindex.graphics.transitions.Transition", "") {
    c.constructor<double>()
        .field("duration", &Transition::duration)
        .field("direction", &Transition::direction)
        .field("active", &Transition::active)
        .field("complete", &Transition::complete)
        .staticField("IN", &Transition::IN, false)
        .staticField("OUT", &Transition::OUT, false)
        .staticField("THROUGH", &Transition::THROUGH, false)
        .method<&Transition::start>("start")
        .method<&Transition::reset>("reset")
        .method<&Transition::stop>("stop")
        .method<&Transition::deactivate>("deactivate")
        .method<&Transition::cleanup>("cleanup")
        .method<&Transition::isActive>("isActive")
        .method<&Transition::isComplete>("isComplete")
        .method<&Transition::update>("update")
        .method<&Transition::draw>("draw")
        .method<&Transition::getDuration>("getDuration");
}

}  // namespace plindex
