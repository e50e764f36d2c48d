// One frame: viewport, projection and camera on resize; the lit, turned model on every redraw.
#pragma once

void reshape(int width, int height);
void display();
// What display() draws between the clear and the swap, from the view state: the polygon mode,
// the unturned overlay, the lights and the turned model, with the matrix given back.
void drawFrame();
void placeLights();
