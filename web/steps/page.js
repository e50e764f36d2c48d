// "Pas a pas"'s side of the module (page.cpp's entry points): Module.steps, the last frame's
// calls and their groups; Module.stepState, the state after one of them; Module.stepTo, the
// picture as the calls up to one of them leave it; and the depth view (depth.js). It reaches
// GLUT's window through the window's state (glut/browser.js), where it says which call the
// picture is drawn to, and names no other mode. page.cpp opens it as the module starts.
mergeInto(LibraryManager.library, {
  benzeneStepsPageOpen__deps: ['$benzeneWeb', '$callUserCallback', 'webglDepthView',
                               'webglShowDepth'],
  benzeneStepsPageOpen: function() {
    Module['steps'] = function() {
      if (benzeneWeb.ended || benzeneWeb.lost || !benzeneWeb.gl) return null;
      var text = null;
      callUserCallback(function() { text = UTF8ToString(_benzeneWebSteps()); });
      return text ? JSON.parse(text) : null;
    };
    Module['stepState'] = function(step) {
      if (benzeneWeb.ended) return null;
      return JSON.parse(UTF8ToString(_benzeneWebStepState(step)));
    };
    // Which of the frame's calls the picture is drawn to (-1: the whole frame), as the window
    // keeps it for whoever reads the picture.
    Module['pictureUpTo'] = function(last) { benzeneWeb.pictureUpTo = last; };
    Module['stepTo'] = function(last) {
      if (benzeneWeb.ended || benzeneWeb.lost || !benzeneWeb.gl) return false;
      var drawn = 0;
      callUserCallback(function() { drawn = _benzeneWebStepTo(last); });
      return drawn !== 0;
    };
    // The depth view: the frame drawn into a depth texture, shown as grey from `near` to `far`
    // (depth.js), and the frame's range of depths.
    Module['depthView'] = function(on) { if (!benzeneWeb.ended) _webglDepthView(on ? 1 : 0); };
    Module['showDepth'] = function(near, far) { if (!benzeneWeb.ended) _webglShowDepth(near, far); };
    Module['depthRange'] = function() {
      if (benzeneWeb.ended || benzeneWeb.lost || !benzeneWeb.gl) return null;
      var text = null;
      callUserCallback(function() { text = UTF8ToString(_benzeneWebDepthRange()); });
      return text ? JSON.parse(text) : null;
    };
  },
});
