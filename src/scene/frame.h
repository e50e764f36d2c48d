// One frame: viewport, projection and camera on resize; the lit, turned model on every redraw.
#pragma once

void reshape(int width, int height);
void display();
void placeLights();
