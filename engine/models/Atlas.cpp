#include "engine/models/Atlas.h"

#include "core/Array.h"
#include "core/Registry.h"

namespace plindex {

VOSTRIK_REGISTER(Atlas, "com.plindex.models.Atlas", "") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
         std::vector<int> members;
         if (a.size() > 3 && a[3].array())
             for (auto& v : a[3].array()->items) members.push_back(v.toInt());
         return std::make_shared<Atlas>(a.size() > 0 ? a[0].toInt() : 0, a.size() > 1 ? a[1].toText() : "",
                                        a.size() > 2 && a[2].toBool(), std::move(members));
     })
        .field("ID", &Atlas::ID)
        .field("name", &Atlas::name)
        .field("allScenes", &Atlas::allScenes)
        .field("active", &Atlas::active)
        .field("members", &Atlas::members);
}

}  // namespace plindex
