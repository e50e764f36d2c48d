// The x, y, z triad at the origin, drawn unlit in flat colours with a bitmap letter at each tip.
#pragma once

#include "gl_headers.h"

// Room for a label (a letter and its terminator) with plenty to spare.
constexpr unsigned textBufferCapacity = 64;

void drawAxes();
// Formats like printf and draws the text at the current raster position, one glyph after another.
// A text longer than the buffer is cut to fit.
void drawBitmapText(void* font, const char* format, ...);
const GLfloat* colourYellow();
const GLfloat* colourCyan();
const GLfloat* colourMagenta();
