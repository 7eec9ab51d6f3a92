#include "engine/models/Scene.h"

namespace plindex {

VOSTRIK_REGISTER(Scene, "com.plindex.models.Scene", "") {
    c.constructor<int, std::string>()
        .field("ID", &Scene::ID)
        .field("name", &Scene::name)
        .method<&Scene::getID>("getID")
        .method<&Scene::load>("load")
        .method<&Scene::unload>("unload");
}

}  // namespace plindex
