#include "app/view_state.h"

// Static storage, so the initial look holds before main runs; it is never reset.
ViewState viewState = initialViewState;
