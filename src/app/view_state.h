// What the user controls: the one program-wide mutable record. The key handlers are its only
// writers; every frame is rebuilt from it, so nothing of the view lives in the GL state.
#pragma once

struct ViewState {
  int fillPolygons;    // 1: filled polygons; 0: wireframe
  int colouredLights;  // 1: the yellow, cyan and magenta lights are on
  int alternateBonds;  // 1: ring bonds alternate single/double; 0: six thick ring bonds
  float angleX;        // turn of the model about x, degrees, never wrapped
  float angleY;        // turn of the model about y, degrees, never wrapped
  float angleZ;        // turn of the model about z, degrees, never wrapped
};

// The look at start: filled, coloured lights off, thick bonds, unturned.
constexpr ViewState initialViewState = {1, 0, 0, 0.0f, 0.0f, 0.0f};

extern ViewState viewState;
