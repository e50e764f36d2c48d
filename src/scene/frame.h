// One frame: viewport, projection and camera on resize; the lit, turned model on every redraw.
#pragma once

void reshape(int width, int height);
void display();
// What display() draws between the clear and the swap, from the view state: the polygon mode,
// the unturned overlay, the lights and the turned model, with the matrix given back.
void drawFrame();
void placeLights();

// The frame's routines in the order display() runs them, as data for whoever groups a list of
// a frame's calls by routine (the browser's "Pas a pas"); the program itself never reads it.
// Each opens at the first call, from where the last one opened on, of the name `opens` (with
// the first argument `argument` as a student reads it, where that is given), or right after the
// last one where `opens` is null, and runs to the call before the next one opens or, where
// `toItsPop`, to the glPopMatrix that matches its own glPushMatrix. Inside the model, each
// glPushMatrix and its pop are one carbon unit (drawCarbonUnit).
struct FrameRoutine {
  const char* name;  // the program's routine, or the part of one: "drawAxes", "turns"
  const char* opens;
  const char* argument;
  bool toItsPop;
};
inline constexpr FrameRoutine frameRoutines[] = {
    {"clear", "glClearColor", nullptr, false},         // display, to its glClear
    {"polygonMode", "glPolygonMode", nullptr, false},  // drawFrame, the matrix saved
    {"drawAxes", "glIsEnabled", nullptr, false},
    {"placeLights", "glLightfv", nullptr, false},  // through lighting's enable
    {"turns", "glRotatef", nullptr, false},
    {"drawBenzene", "glPushMatrix", nullptr, true},
    {"end", nullptr, nullptr, false},  // the matrix given back, the flush, the swap, the error
};
inline constexpr const char* modelRoutine = "drawBenzene";
inline constexpr const char* unitRoutine = "drawCarbonUnit";
