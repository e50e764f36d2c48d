// What the page says of a pixel: the pick's history (gl/pick.h), each primitive named by the
// viewer's order of drawing, written as JSON for the page's panel.
#pragma once

#include <string>

#include "gl/pick.h"

// A primitive's kind as the explanation writes it: polygon, edge, segment or bitmap.
const char* kindName(ffgl::PickedKind kind);

// What a primitive of the viewer's frame is part of, in French without accents: "carbone 0",
// "liaison du cycle 1 (double, brin exterieur)", "axe x", "etiquette y".
std::string shapeName(const ffgl::PickedPrimitive& primitive);

// The whole explanation of a pixel as one JSON object.
std::string explanationJson(const ffgl::PickedPixel& pixel);

// One point's lighting, term by term, as JSON.
std::string lightingJson(const ffgl::Lighting& lighting);
