// The subset's vector and matrix arithmetic, on column-major 4 by 4 matrices as OpenGL keeps
// them (section 2.11.2): products, a point carried by a matrix, the dot product and
// normalisation of 3-vectors, and the inverse.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "subset.h"

namespace ffgl::subset {

Matrix multiply(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) {
        sum += a.m[k * 4 + row] * b.m[column * 4 + k];
      }
      r.m[column * 4 + row] = sum;
    }
  }
  return r;
}

void transformPoint(const Matrix& a, const float in[4], float out[4]) {
  for (int row = 0; row < 4; ++row) {
    out[row] =
        a.m[row] * in[0] + a.m[4 + row] * in[1] + a.m[8 + row] * in[2] + a.m[12 + row] * in[3];
  }
}

float dot3(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void normalise3(float v[3]) {
  const float length = std::sqrt(dot3(v, v));
  if (length > 0.0f) {
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
  }
}

// The inverse by Gauss-Jordan elimination with partial pivoting, in double precision: false
// for a singular matrix.
bool invert(const Matrix& m, Matrix& inverse) {
  double a[4][8];
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      a[row][column] = m.m[column * 4 + row];
      a[row][column + 4] = row == column ? 1.0 : 0.0;
    }
  }
  for (int column = 0; column < 4; ++column) {
    int pivot = column;
    for (int row = column + 1; row < 4; ++row) {
      pivot = std::fabs(a[row][column]) > std::fabs(a[pivot][column]) ? row : pivot;
    }
    if (a[pivot][column] == 0.0) {
      return false;
    }
    for (int k = 0; k < 8; ++k) {
      std::swap(a[column][k], a[pivot][k]);
    }
    const double p = a[column][column];
    std::transform(std::begin(a[column]), std::end(a[column]), std::begin(a[column]),
                   [p](double x) { return x / p; });
    for (int row = 0; row < 4; ++row) {
      if (row == column) {
        continue;
      }
      const double f = a[row][column];
      for (int k = 0; k < 8; ++k) {
        a[row][k] -= f * a[column][k];
      }
    }
  }
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      inverse.m[column * 4 + row] = static_cast<float>(a[row][column + 4]);
    }
  }
  return true;
}

}  // namespace ffgl::subset
