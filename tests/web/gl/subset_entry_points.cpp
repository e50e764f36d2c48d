// The subset's OpenGL entry points, in a file of their own: their names are OpenGL's, which a
// file that includes Mesa's header cannot also declare.
#include "web_gl.h"  // first: the table reads its types

#include "web/gl/gl_entry_points.h"

const GlEntryPoints subsetEntryPoints = {BENZENE_GL_ENTRY_POINTS(BENZENE_ENTRY_ADDRESS)};
