// OpenGL's entry points that the viewer calls, as a record of pointers made from the table
// (entry_points.h): a test fills one with Mesa's and one with the subset's, each in a file that
// includes only its own GL header, and runs the same calls through both.
#pragma once

#include "entry_points.h"

#define BENZENE_ENTRY_POINTER(library, result, name, ...) \
  result (*name)(BENZENE_PARAMETERS(__VA_ARGS__));
#define BENZENE_ENTRY_ADDRESS(library, result, name, ...) name,

struct GlEntryPoints {
  BENZENE_GL_ENTRY_POINTS(BENZENE_ENTRY_POINTER)
};

// The browser build's subset (subset_entry_points.cpp).
extern const GlEntryPoints subsetEntryPoints;
