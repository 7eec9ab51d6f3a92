#pragma once
#include "engine/models/collision/Mask.h"

namespace plindex {

/// A rectangular mask placed relative to its parent box's top-left corner (scene pixels).
class Hitbox : public Mask {
    VOSTRIK_CLASS(Hitbox)
    explicit Hitbox(int width = 1, int height = 1, int x = 0, int y = 0, bool solid = true, int groupID = 0);

    int _width, _height, _x, _y;

    core::Ref<Hitbox> clone() const;
    /// Hit box against the other mask's parent box.
    bool collideMask(Mask& other) override;
    virtual bool collideHitbox(Hitbox& other);
    void update() override;

    int get_x() const { return _x; }
    int get_y() const { return _y; }
    int get_width() const { return _width; }
    int get_height() const { return _height; }
    int set_x(int v) { return setField(_x, v); }
    int set_y(int v) { return setField(_y, v); }
    int set_width(int v) { return setField(_width, v); }
    int set_height(int v) { return setField(_height, v); }

    /// The hit box in scene pixels.
    Box hitBox() const;

private:
    int setField(int& field, int v);
};

}  // namespace plindex
