// A strip's primitives as its vertices come (section 2.6.1), once for both paths: the CPU path
// fills and clips each as a polygon, a quad as one of four corners; the sink that lights its
// triangles takes a quad as two (shader.cpp).
#include "subset.h"

namespace ffgl::subset {

StripAssembly startStrip(GLenum mode) { return {mode, 0, {0, 0, 0}}; }

int stripPrimitive(StripAssembly& strip, unsigned index, unsigned corners[4]) {
  const int n = ++strip.count;
  unsigned* last = strip.last;
  if (strip.mode == GL_TRIANGLE_STRIP) {
    int written = 0;
    if (n >= 3) {
      const bool odd = n % 2 == 0;  // the triangle that this vertex completes is triangle n - 3
      corners[0] = odd ? last[1] : last[0];
      corners[1] = odd ? last[0] : last[1];
      corners[2] = index;
      written = 3;
    }
    last[0] = last[1];
    last[1] = index;
    return written;
  }
  // The quad's last two vertices are the next one's first two.
  if (n >= 4 && n % 2 == 0) {
    corners[0] = last[0];
    corners[1] = last[1];
    corners[2] = index;
    corners[3] = last[2];
    last[0] = last[2];
    last[1] = index;
    return 4;
  }
  last[n <= 2 ? n - 1 : 2] = index;
  return 0;
}

}  // namespace ffgl::subset
