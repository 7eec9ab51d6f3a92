#pragma once
#include "engine/graphics/transitions/Transition.h"

namespace platform {
class BitmapData;
class DisplayObject;
class Graphics;
class Matrix;
class Shape;
class Sprite;
}  // namespace platform

namespace plindex {

/// Slides a picture of the scene taken at `start` off the screen while the live scene slides in.
class SlideTransition : public Transition {
    VOSTRIK_CLASS(SlideTransition)
    static inline std::string SLIDE_UP = "up";
    static inline std::string SLIDE_DOWN = "down";
    static inline std::string SLIDE_LEFT = "left";
    static inline std::string SLIDE_RIGHT = "right";

    /// `sceneSpr` is the scene's layers, `sceneCol` its background colour. A direction other
    /// than the four is logged and completes the transition; `direction` stays null.
    SlideTransition(core::Ref<platform::DisplayObject> sceneSpr, core::Ref<platform::DisplayObject> sceneCol,
                    double duration, const std::string& direction);

    core::Ref<platform::DisplayObject> sceneSpr;
    core::Ref<platform::DisplayObject> sceneCol;
    core::Ref<platform::BitmapData> oldBitmap, newBitmap, drawBitmap;
    core::Ref<platform::Graphics> graphics;
    core::Ref<platform::Matrix> oldSceneMatrix, newSceneMatrix;
    double tx = 0, ty = 0;  ///< where the old picture ends, root pixels
    core::Ref<platform::Shape> rect;

    void start() override;
    void draw(const core::Value& g) override;
    void cleanup() override;
};

}  // namespace plindex
