#include "engine/models/Background.h"

#include "core/Registry.h"
#include "platform/display/Graphics.h"

namespace plindex {

// The interface is registered on its own so that a script can ask whether a resource is a
// background (the background classes declare that they implement it); the backgrounds
// themselves are reached as their own classes.
VOSTRIK_REGISTER_NATIVE(Background, "com.plindex.models.Background", "") {
    c.method<&Background::update>("update").method<&Background::draw>("draw");
}

}  // namespace plindex
