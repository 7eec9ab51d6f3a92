#pragma once
#include "engine/models/collision/Hitbox.h"

namespace platform {
class BitmapData;
}

namespace plindex {

/// A mask made from an image. The display layer offers no pixel hit test, so it never hits; its
/// tests only leave their inputs in the shared scratch objects.
class Pixelmask : public Hitbox {
    VOSTRIK_CLASS(Pixelmask)
    /// Throws "Invalid Pixelmask source image." without an image.
    explicit Pixelmask(std::shared_ptr<platform::BitmapData> source, int x = 0, int y = 0);

    int threshold = 1;
    std::shared_ptr<platform::BitmapData> _data;

    std::shared_ptr<platform::BitmapData> get_data() const { return _data; }
    std::shared_ptr<platform::BitmapData> set_data(std::shared_ptr<platform::BitmapData> data);
    bool collideMask(Mask& other) override;
    bool collideHitbox(Hitbox& other) override;
    virtual bool collidePixelmask(Mask& other);

private:
    void pointAtSelf() const;
};

/// The projection of a mask onto an axis (min and max), from a pool.
class CollisionInfo : public core::Object {
    VOSTRIK_CLASS(CollisionInfo)
    CollisionInfo() { reset(); }
    double max = 0, min = 0;
    core::Ref<Mask> maskA, maskB;
    bool solidCollision = true;
    virtual void reset();
    static core::Ref<CollisionInfo> getCollisionInfo();
    /// Puts the record back into the pool as it is.
    static void recycle(const core::Ref<CollisionInfo>& info);
    /// The pool, the array scripts read by name.
    static inline core::ArrayOf<CollisionInfo> infoArray;
};

}  // namespace plindex
