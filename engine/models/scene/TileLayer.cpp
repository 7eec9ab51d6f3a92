#include "engine/models/scene/TileLayer.h"

namespace plindex {

void TileLayer::draw(int x, int y) {
    ++draws;
    lastX = x;
    lastY = y;
}

VOSTRIK_REGISTER(TileLayer, "com.plindex.models.scene.TileLayer", "") {
    c.constructor<>()
        .method<&TileLayer::draw>("draw")
        .method<&TileLayer::clearBitmap>("clearBitmap")
        .method<&TileLayer::mountGrid>("mountGrid");
}

}  // namespace plindex
