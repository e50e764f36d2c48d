// The overlay as a page draws it on a screen of more than one device pixel to a CSS pixel: each
// of a glBitmap's bits a block of `block` by `block` device pixels, placed where the window of
// the CSS size has that bit's pixel, and each segment `block` pixels wide across its minor axis,
// as OpenGL draws a wide aliased line, in spans of whole pixels; and each polygon's edge in line
// mode that wide too, as the parallelogram that the GPU fills. The renderer draws them so, and
// the pick tests a pixel against the same rule, so that a pixel's explanation is the picture's.
#pragma once

#include <cmath>

namespace ffgl {

// A segment from `a` to `b` in window coordinates, along its major axis from the lower end.
struct WideSegment {
  // The window axis (0 for x, 1 for y) the segment runs along most, and the other.
  int major, minor;
  const float* low;   // the end with the lower major coordinate
  const float* high;  // and the other
  bool fromLow;       // whether `low` is the segment's first end
  float length;       // high - low along the major axis, 0 for a segment that makes no column
};

inline WideSegment wideSegment(const float* a, const float* b) {
  WideSegment s{};
  s.major = std::fabs(b[0] - a[0]) >= std::fabs(b[1] - a[1]) ? 0 : 1;
  s.minor = 1 - s.major;
  s.fromLow = a[s.major] <= b[s.major];
  s.low = s.fromLow ? a : b;
  s.high = s.fromLow ? b : a;
  s.length = s.high[s.major] - s.low[s.major];
  return s;
}

// How far along the segment, from `low`, it crosses the centre line `centre` of a column.
inline float wideCrossing(const WideSegment& s, float centre) {
  return (centre - s.low[s.major]) / s.length;
}

// The first column whose centre lies on the segment, [low, high) along the major axis; the
// columns go on while their centres stay below `high`.
inline float wideFirstColumn(const WideSegment& s) { return std::ceil(s.low[s.major] - 0.5f); }

// The first pixel across of the column whose centre line the segment crosses at `t`: the
// `width` pixels from it are those whose centres lie in [c - width / 2, c + width / 2).
inline float wideSpanStart(const WideSegment& s, float t, float width) {
  const float crossing = s.low[s.minor] + t * (s.high[s.minor] - s.low[s.minor]);
  return std::ceil(crossing - 0.5f * width - 0.5f);
}

// Whether the segment, `width` pixels wide, covers pixel (x, y); if so, `t` is how far along it,
// from its first end, it crosses the centre line of the pixel's column.
inline bool wideSegmentCovers(const float* a, const float* b, float width, int x, int y, float& t) {
  const WideSegment s = wideSegment(a, b);
  if (s.length <= 0.0f) {
    return false;
  }
  const int pixel[2] = {x, y};
  const float column = static_cast<float>(pixel[s.major]);
  if (column < wideFirstColumn(s) || !(column + 0.5f < s.high[s.major])) {
    return false;
  }
  const float along = wideCrossing(s, column + 0.5f);
  const float span = wideSpanStart(s, along, width);
  const auto across = static_cast<float>(pixel[s.minor]);
  if (across < span || across >= span + width) {
    return false;
  }
  t = s.fromLow ? along : 1.0f - along;
  return true;
}

// A polygon's edge in line mode, `width` pixels wide, as the GPU draws it: the parallelogram
// whose ends stand across the major axis at the edge's ends and whose sides lie half the width
// either side of the edge, along the minor axis. In each column its pixels are those of a wide
// aliased line (wideSpanStart), but for a centre on a sloped side, which the GPU's rasterizer
// decides. Whether the parallelogram holds the point (px, py), its outline included; if so, `t` is
// how far along the edge, from its first end, the point's column crosses it, where its colour
// and depth are the edge's.
inline bool wideEdgeHolds(const float* a, const float* b, float width, float px, float py,
                          float& t) {
  const WideSegment s = wideSegment(a, b);
  if (s.length <= 0.0f) {
    return false;
  }
  const float point[2] = {px, py};
  if (point[s.major] < s.low[s.major] || point[s.major] > s.high[s.major]) {
    return false;
  }
  const float along = wideCrossing(s, point[s.major]);
  const float crossing = s.low[s.minor] + along * (s.high[s.minor] - s.low[s.minor]);
  if (std::fabs(point[s.minor] - crossing) > 0.5f * width) {
    return false;
  }
  t = s.fromLow ? along : 1.0f - along;
  return true;
}

// The lower left corner of the block of a bitmap's fragment at window position `fragment` (its
// pixel's centre at 1x), for a bitmap whose raster position was `origin`: the corner of the
// block that holds the origin, and a block for each whole pixel from the origin's floor.
inline void bitmapBlockCorner(const float* origin, const float* fragment, float block,
                              float corner[2]) {
  for (int k = 0; k < 2; ++k) {
    corner[k] = block * std::floor(origin[k] / block) +
                block * (fragment[k] - 0.5f - std::floor(origin[k]));
  }
}

}  // namespace ffgl
