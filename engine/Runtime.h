#pragma once

namespace plindex {

/// Puts every process-wide static of the engine back to how the program starts — the engine's
/// own statics and the running engine, input and joysticks, the game data and model with their
/// sources, fonts, sound volume, colour-matrix weights, the utilities' statics, the scene source
/// — and then those of the physics, the display layer and the runtime model. Call it between
/// runs (tests) with no frame or scene load under way.
void resetRuntime();

}  // namespace plindex
