// The renderer: the sink that hands the subset's primitives to WebGL 2 (sink.cpp), and the
// page's side of it (renderer.js), which owns the programs, the vertex arrays, the recorded
// meshes on the GPU, the draws, transform feedback and read-back. It knows the subset's sink and
// nothing of the window: GLUT installs the sink and tells it the overlay's block.
#pragma once

#include "gl/sink.h"

namespace webgl {

// The sink to install (ffgl::setSink) once the window's WebGL context is made.
const ffgl::Sink& sink();

// How many device pixels across a pixel of the overlay is (a label's bit, an axis's width):
// round(devicePixelRatio), at least 1.
void setOverlayBlock(int block);

// Drops what is batched and not yet drawn: the program is ending.
void discard();

}  // namespace webgl
