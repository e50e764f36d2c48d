// Per-vertex lighting on the CPU: OpenGL's lighting equation with the front face's material, for
// every enabled light, and the normal's way into eye coordinates. It is the subset's reference:
// the native suite holds it to Mesa's, and the shader that a sink may light with is held to it.
//
// Section numbers are those of the OpenGL 1.5 specification.
#include <cmath>

#include "subset.h"

namespace ffgl::subset {

// ---- The normal (section 2.10.3) -------------------------------------------------------------

namespace {

// The normal goes through the inverse of the model-view matrix's upper left 3x3, taken as a row
// vector: the same as the inverse transpose applied to a column. The inverse is the adjugate
// over the determinant, made once for each model-view matrix rather than for each vertex.
void makeNormalMatrix() {
  const float* m = state.modelview.top().m;
  const float a = m[0], b = m[4], c = m[8];
  const float d = m[1], e = m[5], f = m[9];
  const float g = m[2], h = m[6], i = m[10];
  const float cofactor[9] = {e * i - f * h,    -(d * i - f * g), d * h - e * g,
                             -(b * i - c * h), a * i - c * g,    -(a * h - b * g),
                             b * f - c * e,    -(a * f - c * d), a * e - b * d};
  for (int k = 0; k < 9; ++k) {
    state.normalCofactors[k] = cofactor[k];
  }
  const float determinant = a * cofactor[0] + b * cofactor[1] + c * cofactor[2];
  state.normalDeterminant = determinant;
  for (int k = 0; k < 9; ++k) {
    state.normalInverse[k] = determinant == 0.0f ? 0.0f : cofactor[k] / determinant;
  }
  state.normalMatrixValid = true;
}

void transformNormalUnnormalised(const float in[3], float out[3]) {
  if (!state.normalMatrixValid) {
    makeNormalMatrix();
  }
  const float determinant = state.normalDeterminant;
  if (determinant == 0.0f) {
    out[0] = out[1] = out[2] = 0.0f;
    return;
  }
  // n M^-1 with M^-1 = adjugate / determinant: component j is n . (column j of the adjugate),
  // and the adjugate's column j is row j of the cofactors.
  for (std::size_t j = 0; j < 3; ++j) {
    const float* column = &state.normalCofactors[j * 3];
    out[j] = (in[0] * column[0] + in[1] * column[1] + in[2] * column[2]) / determinant;
  }
}

}  // namespace

void transformNormalByInverse(const float in[3], float out[3]) {
  if (!state.normalMatrixValid) {
    makeNormalMatrix();
  }
  const float* inverse = state.normalInverse;
  for (std::size_t j = 0; j < 3; ++j) {
    out[j] = in[0] * inverse[j * 3] + in[1] * inverse[j * 3 + 1] + in[2] * inverse[j * 3 + 2];
  }
}

void transformNormal(const float in[3], float out[3]) {
  transformNormalUnnormalised(in, out);
  if (state.normalize) {
    normalise3(out);
  }
}

float spotCutoffCosine(const Light& light) {
  return static_cast<float>(std::cos(light.spotCutoff * degreesToRadians));
}

// ---- Lighting (section 2.14.1) ---------------------------------------------------------------

// The colour of a vertex at eye position `v` with eye-space normal `n`, lit by every enabled
// light under the front face's material and a non-local viewer, one-sided; with `terms`, each
// term of the sum as well, for an explanation of the colour.
void lightVertex(const float v[4], const float n[3], float colour[4], ffgl::Lighting* terms) {
  const Material& material = state.front;
  float c[3];
  for (int k = 0; k < 3; ++k) {
    c[k] = material.emission[k] + material.ambient[k] * state.sceneAmbient[k];
  }
  if (terms != nullptr) {
    *terms = ffgl::Lighting{};
    for (int k = 0; k < 3; ++k) {
      terms->scene[k] = c[k];
      terms->sceneAmbient[k] = state.sceneAmbient[k];
      terms->materialAmbient[k] = material.ambient[k];
      terms->materialDiffuse[k] = material.diffuse[k];
      terms->materialSpecular[k] = material.specular[k];
      terms->materialEmission[k] = material.emission[k];
    }
    terms->shininess = material.shininess;
  }
  const float vertex[3] = {v[0] / v[3], v[1] / v[3], v[2] / v[3]};
  for (int index = 0; index < lightCount; ++index) {
    const Light& light = state.lights[index];
    if (!light.enabled) {
      continue;
    }
    // VP: the unit vector from the vertex to the light, or the light's direction when w is 0.
    float toLight[3];
    float attenuation = 1.0f;
    float distance = 0.0f;
    if (light.position[3] != 0.0f) {
      for (int k = 0; k < 3; ++k) {
        toLight[k] = light.position[k] / light.position[3] - vertex[k];
      }
      distance = std::sqrt(dot3(toLight, toLight));
      attenuation = 1.0f / (light.constantAttenuation + light.linearAttenuation * distance +
                            light.quadraticAttenuation * distance * distance);
    } else {
      for (int k = 0; k < 3; ++k) {
        toLight[k] = light.position[k];
      }
    }
    normalise3(toLight);

    // Spotlight: nothing outside the cone, (cos of the angle to the axis)^exponent inside.
    float spot = 1.0f;
    float cosine = 1.0f;
    if (light.spotCutoff != fullCircleCutoff) {
      float axis[3] = {light.spotDirection[0], light.spotDirection[1], light.spotDirection[2]};
      normalise3(axis);
      const float fromLight[3] = {-toLight[0], -toLight[1], -toLight[2]};
      cosine = dot3(fromLight, axis);
      const float cutoffCosine = spotCutoffCosine(light);
      spot = cosine < cutoffCosine ? 0.0f : std::pow(std::fmax(cosine, 0.0f), light.spotExponent);
    }

    const float normalDotLight = dot3(n, toLight);
    const float diffuse = std::fmax(normalDotLight, 0.0f);
    // Specular: the half vector with a viewer at infinity along +z, and only where the light
    // reaches the front of the surface.
    float specular = 0.0f;
    float normalDotHalf = 0.0f;
    if (diffuse > 0.0f) {
      float half[3] = {toLight[0], toLight[1], toLight[2] + 1.0f};
      normalise3(half);
      normalDotHalf = dot3(n, half);
      specular = std::pow(std::fmax(normalDotHalf, 0.0f), material.shininess);
    }
    float unspotted[3];
    float share[3];
    for (int k = 0; k < 3; ++k) {
      const float reflected = material.ambient[k] * light.ambient[k] +
                              diffuse * material.diffuse[k] * light.diffuse[k] +
                              specular * material.specular[k] * light.specular[k];
      unspotted[k] = attenuation * reflected;
      share[k] = attenuation * spot * reflected;
      c[k] += share[k];
    }
    if (terms != nullptr) {
      ffgl::LightTerm& t = terms->lights[terms->count++];
      t.light = index;
      t.positional = light.position[3] != 0.0f;
      t.spotlight = light.spotCutoff != fullCircleCutoff;
      for (int k = 0; k < 3; ++k) {
        t.toLight[k] = toLight[k];
        t.share[k] = share[k];
        t.unspotted[k] = unspotted[k];
        t.ambient[k] = light.ambient[k];
        t.diffuse[k] = light.diffuse[k];
        t.specular[k] = light.specular[k];
      }
      t.normalDotLight = normalDotLight;
      t.normalDotHalf = normalDotHalf;
      t.specularFactor = specular;
      t.distance = distance;
      t.attenuation = attenuation;
      t.spotCosine = cosine;
      t.spotCutoffCosine = t.spotlight ? spotCutoffCosine(light) : -1.0f;
      t.spot = spot;
    }
  }
  for (int k = 0; k < 3; ++k) {
    colour[k] = clamp01(c[k]);
  }
  colour[3] = clamp01(material.diffuse[3]);
  if (terms != nullptr) {
    for (int k = 0; k < 3; ++k) {
      terms->sum[k] = c[k];
    }
    for (int k = 0; k < 4; ++k) {
      terms->colour[k] = colour[k];
    }
  }
}

// Per-vertex work: eye and clip coordinates, and the colour, lit or current.
Processed processVertex(float x, float y, float z) {
  Processed p{};
  const float object[4] = {x, y, z, 1.0f};
  transformPoint(state.modelview.top(), object, p.eye);
  transformPoint(state.projection.top(), p.eye, p.out.clip);
  if (state.lighting) {
    transformNormal(state.normal, p.normal);
    // A mode may light only the vertices it needs: the pick, the corners of the primitives that
    // may cover its pixel.
    if (verticesLit()) {
      lightVertex(p.eye, p.normal, p.out.colour);
    }
  } else {
    for (int k = 0; k < 4; ++k) {
      p.out.colour[k] = clamp01(state.colour[k]);
    }
  }
  return p;
}

}  // namespace ffgl::subset
