// The page side of GLUT's window: the canvas and its WebGL 2 context, which it hands to the
// renderer (webgl/renderer.js) at the start and at each restore, the key and pointer listeners,
// the drawing buffer's size and the animation frames. Every call into the program goes through
// callUserCallback, which also catches the unwinding of exit() when the program ends.
mergeInto(LibraryManager.library, {
  $benzeneWeb: {
    gl: null,
    lost: false,       // between webglcontextlost and webglcontextrestored
    owed: false,       // a frame was due while the context was lost
    ended: false,
    running: false,    // GLUT's main loop has started: a resize is drawn at once
    frameRequest: 0,   // the animation frame that will draw the frame asked for
    frameTask: false,  // or the task that will, when no frame was drawn in this animation frame
    drawn: false,      // a frame was drawn since the last animation frame began
    shown: false,      // a frame has been drawn since the start
    channel: null,     // the page's messages to itself, the tasks that draw frames
    listeners: [],     // [target, type, handler], taken away when the program ends
    pointerX: 0,
    pointerY: 0,
    drag: null,        // the pointer that turns the model, and where it was last
    frames: 0,         // frames drawn
    // Which of the program's calls of the frame the picture is drawn to, -1 for the whole frame:
    // a teaching mode may draw the frame again, cut after one, for whoever reads the picture.
    pictureUpTo: -1,
    frameHooks: [],    // called as each frame is swapped, before Module.onFrame
  },

  // ---- WebGL: everything the context holds, built at the start and again on each restore ----

  // The canvas's WebGL 2 context, made once, as glutCreateWindow opens the window, with what the
  // program asks GLUT for: RGB with a depth buffer, no multisampling, which fixed-function OpenGL
  // would not do unasked either. Null where the browser has no WebGL 2.
  $benzeneWebContext__deps: ['$benzeneWeb', '$webglStart', '$webglLose',
                             '$benzeneWebListen',
                             '$benzeneWebCancelFrame', 'benzeneWebRequestFrame',
                             '$callUserCallback'],
  $benzeneWebContext: function(canvas) {
    if (benzeneWeb.gl || benzeneWeb.ended || !canvas) return benzeneWeb.gl;
    var gl = canvas.getContext('webgl2', {alpha: false, depth: true, stencil: false,
                                          antialias: false, premultipliedAlpha: false});
    if (!gl) return null;
    benzeneWeb.gl = gl;
    webglStart(gl);
    // A GPU can be taken from the page (in the background, on a driver reset, under memory
    // pressure), from the moment the context is made. Cancelling the loss is what lets the
    // browser restore the context; meanwhile keys still change the view, and the restore draws
    // the view as it is then.
    benzeneWebListen(canvas, 'webglcontextlost', function(event) {
      event.preventDefault();
      benzeneWeb.lost = true;
      webglLose();
      if (benzeneWeb.frameRequest || benzeneWeb.frameTask) benzeneWeb.owed = true;
      benzeneWebCancelFrame();
    });
    benzeneWebListen(canvas, 'webglcontextrestored', function() {
      benzeneWeb.lost = false;
      benzeneWeb.owed = false;
      webglStart(gl);
      benzeneWebCancelFrame();
      if (!benzeneWeb.running) return;
      // The frame's programs made now, a task before the frame, which shows the program's state
      // as it is then.
      callUserCallback(_benzeneWebRehearse);
      _benzeneWebRequestFrame();
    });
    return gl;
  },










  // ---- The drawing buffer: one pixel of it for each device pixel ----------------------------

  // The overlay's pixel is a CSS pixel: a bitmap's bit and a line's width are this many device
  // pixels across, a whole number so that they stay sharp.
  $benzeneWebBlock: function() {
    return Math.max(1, Math.round(window.devicePixelRatio || 1));
  },

  // Sets the buffer to `width` by `height` device pixels and, once the main loop runs, gives the
  // program the new size through its reshape and draws one frame at once: a resized buffer holds
  // nothing until then.
  $benzeneWebResize__deps: ['$benzeneWeb', '$benzeneWebBlock', '$benzeneWebCancelFrame',
                            '$benzeneWebDrawn', '$callUserCallback'],
  $benzeneWebResize: function(width, height) {
    var canvas = Module['canvas'];
    width = Math.max(1, width);
    height = Math.max(1, height);
    var block = benzeneWebBlock();
    if (canvas.width === width && canvas.height === height && block === benzeneWeb.block) return;
    canvas.width = width;
    canvas.height = height;
    benzeneWeb.block = block;
    if (!benzeneWeb.running || benzeneWeb.ended) {
      _benzeneWebResize(width, height, block, 0, 0);
      return;
    }
    // Before the first frame the buffer holds nothing to lose, and the first frame, already
    // due, is drawn at the new size in a task of its own.
    if (!benzeneWeb.shown && (benzeneWeb.frameTask || benzeneWeb.frameRequest)) {
      callUserCallback(function() { _benzeneWebResize(width, height, block, 1, 0); });
      return;
    }
    benzeneWebCancelFrame();
    var draw = !benzeneWeb.lost;
    callUserCallback(function() {
      _benzeneWebResize(width, height, block, 1, draw ? 1 : 0);
    });
    if (draw) benzeneWebDrawn();
    if (benzeneWeb.lost) benzeneWeb.owed = true;
  },

  // The CSS size times the ratio, rounded: what a browser without the device-pixel box gives.
  $benzeneWebCssBuffer: function() {
    var box = Module['canvas'].getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    return [Math.round(box.width * ratio), Math.round(box.height * ratio)];
  },

  // Whether a device-pixel box was measured at the page's ratio. It is the canvas's CSS box
  // times the ratio with each edge snapped to a device pixel, so each side is within a pixel of
  // that product. A box further from it was measured at another ratio: Chromium's emulation of a
  // phone (DevTools' device mode, Lighthouse) changes the ratio but not the device-pixel box.
  $benzeneWebAtRatio: function(box) {
    var css = Module['canvas'].getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    return Math.abs(box.inlineSize - css.width * ratio) <= 1 &&
           Math.abs(box.blockSize - css.height * ratio) <= 1;
  },

  // The buffer follows the canvas's size in device pixels: a ResizeObserver's device-pixel box,
  // exact where the canvas stands on a fractional device pixel; where a browser lacks it, or
  // measured it at another ratio, the CSS box times the ratio. A change of ratio alone (the page
  // zoomed, the window moved to another screen) is heard from a media query too, for a browser
  // that does not report it as a resize; when the observer reports it as well, in the same
  // rendering step, the observer's size is the one taken, and one frame is drawn.
  $benzeneWebWatchSize__deps: ['$benzeneWeb', '$benzeneWebResize', '$benzeneWebCssBuffer',
                                '$benzeneWebAtRatio'],
  $benzeneWebWatchSize: function(canvas) {
    var ratioChanged = false;
    var observer = new ResizeObserver(function(entries) {
      ratioChanged = false;
      var entry = entries[entries.length - 1];
      var box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
      if (box && benzeneWebAtRatio(box)) {
        benzeneWebResize(box.inlineSize, box.blockSize);
      } else {
        var size = benzeneWebCssBuffer();
        benzeneWebResize(size[0], size[1]);
      }
    });
    try {
      observer.observe(canvas, {box: 'device-pixel-content-box'});
    } catch (e) {
      observer.observe(canvas, {box: 'content-box'});
    }
    var watchRatio = function() {
      var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      var changed = function() {
        query.removeEventListener('change', changed);
        if (benzeneWeb.ended) return;
        ratioChanged = true;
        // After the rendering step, where the observer has had its say.
        setTimeout(function() {
          if (!ratioChanged) return;
          ratioChanged = false;
          var size = benzeneWebCssBuffer();
          benzeneWebResize(size[0], size[1]);
        }, 0);
        watchRatio();
      };
      query.addEventListener('change', changed);
    };
    watchRatio();
    benzeneWeb.observer = observer;
  },

  // ---- Frames -------------------------------------------------------------------------------

  $benzeneWebCancelFrame__deps: ['$benzeneWeb'],
  $benzeneWebCancelFrame: function() {
    if (benzeneWeb.frameRequest) cancelAnimationFrame(benzeneWeb.frameRequest);
    benzeneWeb.frameRequest = 0;
    benzeneWeb.frameTask = false;
  },

  // A frame was drawn: until the next animation frame begins, another waits for it.
  $benzeneWebDrawn__deps: ['$benzeneWeb'],
  $benzeneWebDrawn: function() {
    benzeneWeb.shown = true;
    if (benzeneWeb.drawn) return;
    benzeneWeb.drawn = true;
    requestAnimationFrame(function() { benzeneWeb.drawn = false; });
  },

  // Draws the frame that was asked for, unless the context is lost, which owes it.
  $benzeneWebDrawFrame__deps: ['$benzeneWeb', '$benzeneWebDrawn', '$callUserCallback'],
  $benzeneWebDrawFrame: function() {
    if (benzeneWeb.lost) {
      benzeneWeb.owed = true;
      return;
    }
    if (benzeneWeb.ended) return;
    benzeneWebDrawn();
    callUserCallback(_benzeneWebFrame);
  },

  // ---- Keys: the keyboard, the page's controls and the drag all press them here --------------

  // GLUT's key codes: the arrow and page keys, Home, End, Insert and F1 to F12 go to the
  // special-key callback; Enter, Esc, Backspace, Delete and printable characters to the
  // keyboard callback, by their code. [isSpecial, code] for a KeyboardEvent key, or null.
  $benzeneWebKeyCode: function(key) {
    var special = {ArrowLeft: 100, ArrowUp: 101, ArrowRight: 102, ArrowDown: 103, PageUp: 104,
                   PageDown: 105, Home: 106, End: 107, Insert: 108};
    var characters = {Enter: 13, Escape: 27, Backspace: 8, Delete: 127};
    var functionKey = /^F([1-9]|1[0-2])$/.exec(key);
    if (key in special) return [1, special[key]];
    if (functionKey) return [1, Number(functionKey[1])];
    if (key in characters) return [0, characters[key]];
    if (key.length === 1 && key.charCodeAt(0) < 256) return [0, key.charCodeAt(0)];
    return null;
  },

  $benzeneWebDeliver__deps: ['$benzeneWeb', '$callUserCallback', '$runtimeKeepalivePush',
                             '$runtimeKeepalivePop'],
  $benzeneWebDeliver: function(isSpecial, code) {
    if (benzeneWeb.ended) return;
    callUserCallback(function() {
      // A key may end the program (Esc calls exit): while it is handled, nothing else keeps
      // the runtime alive, so that exit ends it and the page hears the status.
      runtimeKeepalivePop();
      try {
        _benzeneWebKey(isSpecial, code, benzeneWeb.pointerX, benzeneWeb.pointerY);
      } finally {
        if (!ABORT) runtimeKeepalivePush();
      }
    });
    if (!benzeneWeb.ended && Module['onPress']) Module['onPress'](isSpecial, code);
  },

  $benzeneWebListen__deps: ['$benzeneWeb'],
  $benzeneWebListen: function(target, type, handler, options) {
    target.addEventListener(type, handler, options);
    benzeneWeb.listeners.push([target, type, handler, options]);
  },

  benzeneWebOpen__deps: ['$benzeneWeb', '$benzeneWebContext', '$benzeneWebDrawFrame',
                         '$benzeneWebWatchSize', '$benzeneWebCssBuffer', '$benzeneWebBlock',
                         '$benzeneWebKeyCode', '$benzeneWebDeliver', '$benzeneWebListen'],
  benzeneWebOpen: function(width, height, title) {
    var canvas = Module['canvas'];
    document.title = UTF8ToString(title);
    // The window's size is the canvas's size in CSS pixels (full screen gives it another); its
    // buffer has a pixel for each device pixel from the first frame on.
    canvas.style.setProperty('--window-width', width + 'px');
    canvas.style.setProperty('--window-height', height + 'px');
    var size = benzeneWebCssBuffer();
    canvas.width = size[0];
    canvas.height = size[1];
    benzeneWeb.block = benzeneWebBlock();
    _benzeneWebResize(size[0], size[1], benzeneWeb.block, 0, 0);
    var gl = benzeneWebContext(canvas);
    if (!gl) {
      if (Module['noWebGL2']) Module['noWebGL2']();
      return 0;
    }
    // Messages to ourselves, for the frames: a task right after the present one.
    benzeneWeb.channel = new MessageChannel();
    benzeneWeb.channel.port1.onmessage = function() {
      if (!benzeneWeb.frameTask) return;  // cancelled
      benzeneWeb.frameTask = false;
      benzeneWebDrawFrame();
    };

    // A key acts by its code alone, as on the desktop, where Ctrl turns a letter into a control
    // character that the program ignores: with Ctrl or the command key, only the special keys
    // reach the program, and the letters stay the browser's shortcuts. Every key that reaches
    // the program is kept from scrolling the page, but for the function keys and the keys held
    // with Ctrl or the command key, which the browser keeps. In full screen Esc is the
    // browser's, to leave it: where a browser passes it on, it does not end the viewer.
    benzeneWebListen(canvas, 'keydown', function(event) {
      var shortcut = event.ctrlKey || event.metaKey;
      var key = benzeneWebKeyCode(event.key);
      if (!key || (shortcut && !key[0])) return;
      if (event.key === 'Escape' && document.fullscreenElement) return;
      if (!shortcut && !/^F[0-9]/.test(event.key)) event.preventDefault();
      benzeneWebDeliver(key[0], key[1]);
    });
    // One pointer handler, for the first button or a finger: a drag turns the model as the
    // arrows do, a degree for every two CSS pixels: to the right is Left and down is Up, which
    // carry the atoms nearest the viewer roughly with the finger. What is left of a degree
    // carries over to the next move. A press that ends less than a degree's two pixels from
    // where it began has turned nothing: it is a tap, handed to Module.onTap with the device
    // pixel under it, counted from the buffer's lower left, for whoever asked for taps.
    var pixelsPerDegree = 2;
    var tapSlop = pixelsPerDegree;
    var turn = function(degrees, more, less) {
      for (var i = 0; i < degrees; ++i) benzeneWebDeliver(1, more);
      for (var j = 0; j < -degrees; ++j) benzeneWebDeliver(1, less);
    };
    benzeneWebListen(canvas, 'pointerdown', function(event) {
      if (benzeneWeb.drag || !event.isPrimary || event.button !== 0) return;
      benzeneWeb.drag = {id: event.pointerId, x: event.clientX, y: event.clientY, dx: 0, dy: 0,
                         startX: event.clientX, startY: event.clientY};
      canvas.setPointerCapture(event.pointerId);
      canvas.focus({preventScroll: true});
    });
    benzeneWebListen(canvas, 'pointermove', function(event) {
      // Where the pointer is, for the key callbacks' x and y.
      var box = canvas.getBoundingClientRect();
      benzeneWeb.pointerX = Math.round(event.clientX - box.left);
      benzeneWeb.pointerY = Math.round(event.clientY - box.top);
      var drag = benzeneWeb.drag;
      if (!drag || event.pointerId !== drag.id) return;
      drag.dx += (event.clientX - drag.x) / pixelsPerDegree;
      drag.dy += (event.clientY - drag.y) / pixelsPerDegree;
      drag.x = event.clientX;
      drag.y = event.clientY;
      var across = Math.trunc(drag.dx), down = Math.trunc(drag.dy);
      drag.dx -= across;
      drag.dy -= down;
      turn(across, 100, 102);  // GLUT_KEY_LEFT, GLUT_KEY_RIGHT
      turn(down, 101, 103);    // GLUT_KEY_UP, GLUT_KEY_DOWN
    });
    var endDrag = function(event) {
      var drag = benzeneWeb.drag;
      if (!drag || event.pointerId !== drag.id) return;
      benzeneWeb.drag = null;
      if (event.type !== 'pointerup' || benzeneWeb.ended || !Module['onTap'] ||
          Math.hypot(event.clientX - drag.startX, event.clientY - drag.startY) >= tapSlop) {
        return;
      }
      var box = canvas.getBoundingClientRect();
      // The device pixel under the finger: the buffer has canvas.width of them across the box.
      var x = Math.floor((event.clientX - box.left) * canvas.width / box.width);
      var y = canvas.height - 1 - Math.floor((event.clientY - box.top) * canvas.height / box.height);
      Module['onTap'](x, y);
    };
    ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function(type) {
      benzeneWebListen(canvas, type, endDrag);
    });
    benzeneWebListen(canvas, 'contextmenu', function(event) { event.preventDefault(); });

    // The same frame again, for the page (a pixel newly chosen, a mode switched): the last one's
    // buffer is gone.
    Module['redraw'] = function() { if (!benzeneWeb.ended) _benzeneWebRequestFrame(); };
    Module['frameNumber'] = function() { return benzeneWeb.frames; };
    Module['framePending'] = function() {
      return !!(benzeneWeb.frameRequest || benzeneWeb.frameTask || benzeneWeb.owed);
    };

    // The page's controls press keys through here, by their KeyboardEvent names.
    Module['pressKey'] = function(name) {
      var key = benzeneWebKeyCode(name);
      if (key) benzeneWebDeliver(key[0], key[1]);
    };
    benzeneWebWatchSize(canvas);
    return 1;
  },







  benzeneWebRequestFrame__deps: ['$benzeneWeb', '$benzeneWebDrawFrame'],
  benzeneWebRequestFrame: function() {
    // Requests merge: one frame comes however many were made before it, as GLUT redraws once
    // it has handled the events at hand. It is drawn in the task after the one that asked for
    // it, as soon as a desktop GLUT would, unless a frame was drawn since the last animation
    // frame began: then at the next, so that no more frames are drawn than the screen shows.
    // While the context is lost the frame is owed, and the restore draws it.
    if (benzeneWeb.lost) {
      benzeneWeb.owed = true;
      return;
    }
    if (benzeneWeb.frameRequest || benzeneWeb.frameTask) return;
    if (benzeneWeb.drawn) {
      benzeneWeb.frameRequest = requestAnimationFrame(function() {
        benzeneWeb.frameRequest = 0;
        benzeneWebDrawFrame();
      });
    } else {
      benzeneWeb.frameTask = true;
      benzeneWeb.channel.port2.postMessage(0);
    }
  },

  benzeneWebSwap__deps: ['$benzeneWeb'],
  benzeneWebSwap: function() {
    benzeneWeb.frames += 1;
    benzeneWeb.frameHooks.forEach(function(hook) { hook(); });
    if (Module['onFrame']) Module['onFrame']();
  },

  benzeneWebMainLoop__deps: ['$benzeneWeb', '$benzeneWebDrawFrame', '$runtimeKeepalivePush'],
  benzeneWebMainLoop: function() {
    benzeneWeb.running = true;
    // The event loop is the browser's: keep the runtime alive after main, as a running program.
    // It comes first: a frame drawn while nothing keeps the runtime alive would end it.
    runtimeKeepalivePush();
    // The first frame that GLUT owes a window when it is first shown, drawn at once. The
    // WebAssembly is instantiated as the page's script runs, so this is still the script's task:
    // the page is first painted with the molecule in it, and the GPU has had nothing else to do
    // but make the context, and links the frame's programs as it comes to them. A context already
    // lost owes the frame to its restore.
    var gl = benzeneWeb.gl;
    if (benzeneWeb.lost || gl.isContextLost()) {
      benzeneWeb.owed = true;
    } else {
      benzeneWebDrawFrame();
    }
    throw 'unwind';
  },

  benzeneWebEnd__deps: ['$benzeneWeb', '$benzeneWebCancelFrame', '$webglEnd'],
  benzeneWebEnd: function() {
    benzeneWeb.ended = true;
    webglEnd();
    benzeneWeb.listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2], l[3]); });
    benzeneWeb.listeners = [];
    if (benzeneWeb.observer) benzeneWeb.observer.disconnect();
    benzeneWebCancelFrame();
    Module['pressKey'] = function() {};
  },
});
