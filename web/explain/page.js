// "Expliquer un pixel"'s side of the module (page.cpp's entry points): Module.explain and
// Module.lightAt, which answer in JSON, and the pixel that the panel watches, read back without
// stalling a frame and handed to Module.onPixel with the frame's number. It reaches GLUT's window
// through the window's state and hooks (glut/browser.js) and names no other mode. page.cpp
// opens it as the module starts.
mergeInto(LibraryManager.library, {
  $benzeneExplainPage: {
    watched: null,  // gives the pixel read back, [x, y] from the buffer's lower left
  },

  // The watched pixel read back as the picture now stands: the frame's own task asks the GPU to
  // copy it, and a later task reads it (webgl/renderer.js). A newer frame's pixel supersedes it.
  $benzeneExplainReadBack__deps: ['$benzeneWeb', '$benzeneExplainPage', '$webglReadBack'],
  $benzeneExplainReadBack: function() {
    var frame = benzeneWeb.frames;
    var watched = benzeneExplainPage.watched && benzeneExplainPage.watched();
    if (!watched || benzeneWeb.ended) return;
    webglReadBack(watched, function(pixel, rgba) {
      if (frame === benzeneWeb.frames && !benzeneWeb.ended && Module['onPixel']) {
        Module['onPixel'](frame, pixel, rgba);
      }
    });
  },

  benzeneExplainPageOpen__deps: ['$benzeneWeb', '$benzeneExplainPage', '$benzeneExplainReadBack',
                                 '$callUserCallback'],
  benzeneExplainPageOpen: function() {
    // How OpenGL made a pixel of the picture (x, y from the buffer's lower left): of the frame
    // up to the call that the picture shows it drawn to, and the overlay's pixel as drawn.
    Module['explain'] = function(x, y) {
      if (benzeneWeb.ended || benzeneWeb.lost || !benzeneWeb.gl) return null;
      var text = null;
      // The GPU's sub-pixel grid, which its snapping of the corners moves edges by.
      var bits = benzeneWeb.gl.getParameter(benzeneWeb.gl.SUBPIXEL_BITS);
      callUserCallback(function() {
        text = UTF8ToString(_benzeneWebExplain(x, y, bits, benzeneWeb.pictureUpTo,
                                               benzeneWeb.block));
      });
      return text ? JSON.parse(text) : null;
    };
    Module['lightAt'] = function(point, normal) {
      if (benzeneWeb.ended) return null;
      return JSON.parse(UTF8ToString(_benzeneWebLightAt(point[0], point[1], point[2], normal[0],
                                                         normal[1], normal[2])));
    };
    // `pixel` gives the pixel to read, asked at each read-back: the buffer may have another size
    // by then.
    Module['watchPixel'] = function(pixel) { benzeneExplainPage.watched = pixel; };
    // The watched pixel again, as the picture now stands (another drawn since the frame), under
    // the last frame's number.
    Module['readWatchedPixel'] = benzeneExplainReadBack;
    // After each frame that the picture shows whole: a picture drawn to a call is read once it is.
    benzeneWeb.frameHooks.push(function() {
      if (benzeneWeb.pictureUpTo < 0) benzeneExplainReadBack();
    });
  },
});
