#pragma once

namespace platform {

class BitmapData;
class RenderList;

/// Draws a render list into an image on the CPU: the headless back end's frame and every
/// draw into bitmap data go through it, so their pixels agree on every machine.
class Rasterizer {
public:
    /// Draws every triangle batch of the list over the target (clearing it to the list's
    /// background first when the list asks for it). GL views are skipped. A batch that samples
    /// the image it draws into reads that image as it was when the batch began.
    static void draw(const RenderList& list, BitmapData& target);
};

}  // namespace platform
