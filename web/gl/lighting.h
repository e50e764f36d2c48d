// A lit vertex's colour, term by term, as the subset's lighting (lighting.cpp) hands it back to
// whoever asks for it: the pick, which explains a pixel's colour light by light.
#pragma once

namespace ffgl {

// One light's part in a colour (section 2.14.1), term by term.
struct LightTerm {
  int light;               // GL_LIGHT0 + light
  bool positional;         // a distance, and attenuation by it
  bool spotlight;          // a cut-off under 180 degrees
  float toLight[3];        // L, the unit vector to the light, in eye coordinates
  float worldToLight[3];   // the same in the world's, where a pick gives it (else 0)
  float normalDotLight;    // N.L, before the max with 0
  float distance;          // to a positional light
  float attenuation;       // 1 for a directional light
  float spotCosine;        // cosine of the angle between -L and the spot's axis
  float spotCutoffCosine;  // the cut-off's cosine, which that is compared with
  float spot;              // the spot's factor: 0 outside the cone
  float normalDotHalf;     // N.H, with the half vector H = unit(L + (0, 0, 1)); 0 where N.L <= 0
  float specularFactor;    // max(N.H, 0)^shininess where N.L > 0, else 0
  float share[3];          // attenuation . spot . (ambient + N.L diffuse + specular), red to blue
  float unspotted[3];      // the same before the spot's factor: share = spot . unspotted
  float ambient[3];        // the light's ambient colour
  float diffuse[3];        // its diffuse colour
  float specular[3];       // and its specular colour
};

constexpr int maxLights = 8;

struct Lighting {
  float scene[3];            // the material's emission and its ambient under the light model's
  float sceneAmbient[3];     // the light model's ambient
  float materialAmbient[3];  // the material's ambient, diffuse and specular reflectance, which
  float materialDiffuse[3];  // weigh each light's ambient, diffuse and specular colours
  float materialSpecular[3];
  float materialEmission[3];  // the material's own light, in `scene`
  float shininess;
  LightTerm lights[maxLights];
  int count;     // the lights that were on, in the order of their numbers
  float sum[3];  // before the clamp
  float colour[4];
};

}  // namespace ffgl
