// Render state that holds for the whole run, set once while the new window's context is current.
#pragma once

void initRenderState();
