// The key handlers: the only writers of the view state.
#pragma once

void keyboard(unsigned char key, int x, int y);
void specialKey(int key, int x, int y);
