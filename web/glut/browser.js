// The page side of GLUT's window: the canvas and its WebGL 2 context, the key and pointer
// listeners, the drawing buffer's size, the animation frames, and the one shader that rasterizes
// what the OpenGL subset has already transformed, lit, clipped and culled. Every call into the
// program goes through callUserCallback, which also catches the unwinding of exit() when the
// program ends.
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
    finishedChecked: false,  // the drawing program's link status has been asked for
    checkDue: false,   // the link status of the programs made is to be asked for
    pointerX: 0,
    pointerY: 0,
    drag: null,        // the pointer that turns the model, and where it was last
    comparisons: [],
    frames: 0,         // frames drawn
    watched: null,     // the pixel read back after each frame, [x, y] from the lower left
  },

  // ---- WebGL: everything the context holds, built at the start and again on each restore ----

  // The canvas's WebGL 2 context, made once, as glutCreateWindow opens the window, with what the
  // program asks GLUT for: RGB with a depth buffer, no multisampling, which fixed-function OpenGL
  // would not do unasked either. Null where the browser has no WebGL 2.
  $benzeneWebContext__deps: ['$benzeneWeb', '$benzeneWebBuild', '$benzeneWebListen',
                             '$benzeneWebCancelFrame', 'benzeneWebRequestFrame',
                             '$callUserCallback'],
  $benzeneWebContext: function(canvas) {
    if (benzeneWeb.gl || benzeneWeb.ended || !canvas) return benzeneWeb.gl;
    var gl = canvas.getContext('webgl2', {alpha: false, depth: true, stencil: false,
                                          antialias: false, premultipliedAlpha: false});
    if (!gl) return null;
    benzeneWeb.gl = gl;
    benzeneWebBuild(gl);
    // A GPU can be taken from the page (in the background, on a driver reset, under memory
    // pressure), from the moment the context is made. Cancelling the loss is what lets the
    // browser restore the context; meanwhile keys still change the view, and the restore draws
    // the view as it is then.
    benzeneWebListen(canvas, 'webglcontextlost', function(event) {
      event.preventDefault();
      benzeneWeb.lost = true;
      if (benzeneWeb.frameRequest || benzeneWeb.frameTask) benzeneWeb.owed = true;
      benzeneWebCancelFrame();
    });
    benzeneWebListen(canvas, 'webglcontextrestored', function() {
      benzeneWeb.lost = false;
      benzeneWeb.owed = false;
      benzeneWebBuild(gl);
      benzeneWebCancelFrame();
      if (!benzeneWeb.running) return;
      // The frame's programs made now, a task before the frame, which shows the program's state
      // as it is then.
      callUserCallback(_benzeneWebRehearse);
      _benzeneWebRequestFrame();
    });
    return gl;
  },

  // A program of `vertexSource` and the one fragment shader (the interpolated colour, as smooth
  // shading gives it), its inputs at locations 0 and 1; `captured` are the outputs that
  // transform feedback writes out. Linked, not waited for: the GPU process compiles it while
  // the page goes on, until something asks for its uniforms or draws with it.
  $benzeneWebProgram: function(gl, vertexSource, inputs, captured) {
    var program = gl.createProgram();
    var sources = [[gl.VERTEX_SHADER, vertexSource],
                   [gl.FRAGMENT_SHADER, '#version 300 es\nprecision highp float;\nin vec4 shade;\n' +
                                        'out vec4 fragment;\nvoid main() { fragment = shade; }\n']];
    sources.forEach(function(s) {
      var shader = gl.createShader(s[0]);
      gl.shaderSource(shader, s[1]);
      gl.compileShader(shader);
      gl.attachShader(program, shader);
    });
    inputs.forEach(function(name, location) { gl.bindAttribLocation(program, location, name); });
    if (captured) gl.transformFeedbackVaryings(program, captured, gl.INTERLEAVED_ATTRIBS);
    gl.linkProgram(program);
    return program;
  },

  // A vertex array on a buffer of its own: for each input at locations 0, 1, ... its size in
  // floats, packed one after the other.
  $benzeneWebVertexArray: function(gl, sizes) {
    var array = gl.createVertexArray();
    gl.bindVertexArray(array);
    var buffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    var stride = 4 * sizes.reduce(function(a, b) { return a + b; }, 0), offset = 0;
    sizes.forEach(function(size, location) {
      gl.enableVertexAttribArray(location);
      gl.vertexAttribPointer(location, size, gl.FLOAT, false, stride, offset);
      offset += 4 * size;
    });
    return {array: array, buffer: buffer};
  },

  $benzeneWebBuild__deps: ['$benzeneWeb', '$benzeneWebProgram', '$benzeneWebVertexArray',
                            '$benzeneWebCheckLater'],
  $benzeneWebBuild: function(gl) {
    // What the subset has already transformed, lit, clipped and culled: a position in clip
    // coordinates and a colour.
    benzeneWeb.finished = benzeneWebProgram(gl, '#version 300 es\n' +
        'in vec4 position;\nin vec4 colour;\nout vec4 shade;\n' +
        'void main() { gl_Position = position; gl_PointSize = 1.0; shade = colour; }\n',
        ['position', 'colour']);
    benzeneWeb.finishedArrays = benzeneWebVertexArray(gl, [4, 4]);
    // Lit polygons: a position and a normal, and their triangles.
    benzeneWeb.litArrays = benzeneWebVertexArray(gl, [4, 3]);
    benzeneWeb.litIndices = gl.createBuffer();
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, benzeneWeb.litIndices);
    gl.bindVertexArray(null);
    // Their uniforms, in a buffer at binding point 0, where a linked program's one uniform block
    // starts: no program need be asked where its uniforms are, a question that would wait for
    // the GPU to have linked it.
    benzeneWeb.litUniforms = gl.createBuffer();
    gl.bindBufferBase(gl.UNIFORM_BUFFER, 0, benzeneWeb.litUniforms);
    // The lit programs are made as the lights' states first need them, and the recorded meshes'
    // vertex arrays as they are first drawn.
    benzeneWeb.litPrograms = new Map();
    benzeneWeb.named = null;
    benzeneWeb.meshes = new Map();
    benzeneWeb.finishedChecked = false;
    benzeneWebCheckLater(gl);
  },

  // The program for one lights' state, made once; `capture` makes the one that writes each
  // vertex's clip position and colour out by transform feedback, for the comparison.
  $benzeneWebLitProgram__deps: ['$benzeneWeb', '$benzeneWebProgram', '$benzeneWebCheckLater'],
  $benzeneWebLitProgram: function(gl, source, capture) {
    var key = (capture ? 'capture\n' : '') + source;
    var made = benzeneWeb.litPrograms.get(key);
    if (made) return made;
    // A mesh's edges carry their polygon's corners, and the shader's verdict on its facing.
    var edges = /\bfaceNormal\b/.test(source);
    var inputs = ['position', 'normal'].concat(edges ? ['faceNormal', 'faceCorner'] : []);
    var captured = ['gl_Position', 'shade'].concat(edges ? ['kept'] : []);
    var program = benzeneWebProgram(gl, source, inputs, capture ? captured : null);
    // Sent to the GPU at once, which compiles and links it while the page goes on.
    gl.flush();
    made = {program: program, checked: false};
    benzeneWeb.litPrograms.set(key, made);
    benzeneWebCheckLater(gl);
    return made;
  },

  // Asks for a program's link status, and says so when it did not link: the first question
  // about a program waits for the GPU to have compiled and linked it, and for the GPU to reach
  // it, behind whatever else it is doing.
  $benzeneWebCheckLinked: function(gl, program, what) {
    if (!gl.getProgramParameter(program, gl.LINK_STATUS) && !gl.isContextLost()) {
      err('benzene: the ' + what + ' shader does not link: ' + gl.getProgramInfoLog(program));
    }
  },

  // Makes a lit program current with the uniforms `u`, which its uniform block reads from the
  // buffer at binding point 0. Nothing here is a question to the GPU; only WebGL's useProgram
  // checks, once, that the program linked, and waits for what is left of its linking.
  $benzeneWebUseLit__deps: ['$benzeneWeb'],
  $benzeneWebUseLit: function(gl, made, u) {
    gl.useProgram(made.program);
    gl.bindBuffer(gl.UNIFORM_BUFFER, benzeneWeb.litUniforms);
    gl.bufferData(gl.UNIFORM_BUFFER, u, gl.STREAM_DRAW);
  },

  // Every program not asked for yet asked for at once, whether it linked.
  $benzeneWebCheckPrograms__deps: ['$benzeneWeb', '$benzeneWebCheckLinked'],
  $benzeneWebCheckPrograms: function(gl) {
    if (!benzeneWeb.finishedChecked) {
      benzeneWeb.finishedChecked = true;
      benzeneWebCheckLinked(gl, benzeneWeb.finished, 'drawing');
    }
    benzeneWeb.litPrograms.forEach(function(made) {
      if (made.checked) return;
      made.checked = true;
      benzeneWebCheckLinked(gl, made.program, 'lighting');
    });
  },

  // The programs made are asked for once the frames that use them have been shown: two
  // animation frames on, and in a task of its own, the GPU has drawn them and has nothing left
  // to do, so the question is answered at once. Asked earlier, it would wait behind the
  // frame's drawing or the page's own rasterizing.
  $benzeneWebCheckLater__deps: ['$benzeneWeb', '$benzeneWebCheckPrograms'],
  $benzeneWebCheckLater: function(gl) {
    if (benzeneWeb.checkDue) return;
    benzeneWeb.checkDue = true;
    requestAnimationFrame(function() {
      requestAnimationFrame(function() {
        setTimeout(function() {
          benzeneWeb.checkDue = false;
          if (!benzeneWeb.lost && !benzeneWeb.ended && benzeneWeb.gl === gl) {
            benzeneWebCheckPrograms(gl);
          }
        });
      });
    });
  },

  // The lights' state names its shader before the vertices it lights are processed, and the
  // rehearsal of the program's drawing (benzeneWebRehearse) names those of the frame to come: a
  // program not made yet is made now. The lit batches that follow come with the shader last
  // named, so its text is read from the WebAssembly's memory once, not for every batch.
  benzeneWebPrepareLit__deps: ['$benzeneWeb', '$benzeneWebLitProgram'],
  benzeneWebPrepareLit: function(shader) {
    if (benzeneWeb.lost) return;
    var source = UTF8ToString(shader);
    benzeneWeb.named = {source: source, made: benzeneWebLitProgram(benzeneWeb.gl, source, false)};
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
    // A drag turns the model as the arrows do, a degree for every two CSS pixels: to the right
    // is Left and down is Up, which carry the atoms nearest the viewer roughly with the finger.
    // What is left of a degree carries over to the next move.
    var pixelsPerDegree = 2;
    var turn = function(degrees, more, less) {
      for (var i = 0; i < degrees; ++i) benzeneWebDeliver(1, more);
      for (var j = 0; j < -degrees; ++j) benzeneWebDeliver(1, less);
    };
    benzeneWebListen(canvas, 'pointerdown', function(event) {
      if (benzeneWeb.drag || !event.isPrimary || event.button !== 0) return;
      benzeneWeb.drag = {id: event.pointerId, x: event.clientX, y: event.clientY, dx: 0, dy: 0};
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
      if (benzeneWeb.drag && event.pointerId === benzeneWeb.drag.id) benzeneWeb.drag = null;
    };
    ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function(type) {
      benzeneWebListen(canvas, type, endDrag);
    });
    benzeneWebListen(canvas, 'contextmenu', function(event) { event.preventDefault(); });

    // For the comparison of WebGL's lighting with the subset's: while on, each lit batch is
    // also captured, beside the CPU path's vertices, into comparisons().
    Module['compareWithCpuPath'] = function(on) {
      benzeneWeb.comparisons = [];
      _benzeneWebCompare(on ? 1 : 0);
    };
    Module['comparisons'] = function() { return benzeneWeb.comparisons; };

    // How OpenGL made a pixel of the last frame (x, y from the buffer's lower left), and the
    // pixel that each frame draws there, read back without stalling the frame: the frame's own
    // task asks the GPU to copy it into a pixel-pack buffer, and a later task, once a fence says
    // the copy is done, reads it and hands it to onPixel with the frame's number.
    Module['explain'] = function(x, y) {
      if (benzeneWeb.ended || benzeneWeb.lost) return null;
      var text = null;
      callUserCallback(function() { text = UTF8ToString(_benzeneWebExplain(x, y)); });
      return text ? JSON.parse(text) : null;
    };
    Module['lightAt'] = function(point, normal) {
      if (benzeneWeb.ended) return null;
      return JSON.parse(UTF8ToString(_benzeneWebLightAt(point[0], point[1], point[2], normal[0],
                                                         normal[1], normal[2])));
    };
    Module['watchPixel'] = function(pixel) { benzeneWeb.watched = pixel; };
    // The same frame again, for a pixel newly watched: the last one's buffer is gone.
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

  benzeneWebClear__deps: ['$benzeneWeb'],
  benzeneWebClear: function(mask, red, green, blue, alpha) {
    var gl = benzeneWeb.gl;
    if (benzeneWeb.lost) return;
    gl.clearColor(red, green, blue, alpha);
    gl.clearDepth(1);
    gl.depthMask(true);
    // The subset's masks have WebGL's values: GL_COLOR_BUFFER_BIT and GL_DEPTH_BUFFER_BIT.
    gl.clear(mask);
  },

  // What the subset's DrawState holds: the viewport and the depth test.
  $benzeneWebDrawState: function(gl, x, y, width, height, depthTest, depthFunc) {
    gl.viewport(x, y, width, height);
    if (depthTest) {
      gl.enable(gl.DEPTH_TEST);
      gl.depthFunc(depthFunc);
    } else {
      gl.disable(gl.DEPTH_TEST);
    }
  },

  benzeneWebDraw__deps: ['$benzeneWeb', '$benzeneWebDrawState'],
  benzeneWebDraw: function(primitive, vertices, count, x, y, width, height, depthTest, depthFunc) {
    var gl = benzeneWeb.gl;
    if (benzeneWeb.lost) return;
    benzeneWebDrawState(gl, x, y, width, height, depthTest, depthFunc);
    gl.disable(gl.CULL_FACE);  // culled already, before the line mode, as OpenGL does it
    gl.useProgram(benzeneWeb.finished);
    gl.bindVertexArray(benzeneWeb.finishedArrays.array);
    gl.bindBuffer(gl.ARRAY_BUFFER, benzeneWeb.finishedArrays.buffer);
    gl.bufferData(gl.ARRAY_BUFFER, HEAPF32.subarray(vertices >> 2, (vertices >> 2) + count * 8),
                  gl.STREAM_DRAW);
    gl.drawArrays(primitive, 0, count);
  },

  // A lit batch's vertices (seven floats each) and triangles, from the WebAssembly's memory into
  // the buffers bound: the vertex array's, and its index buffer.
  $benzeneWebLitData: function(gl, vertices, vertexCount, indices, indexCount, usage) {
    gl.bufferData(gl.ARRAY_BUFFER, HEAPF32.subarray(vertices >> 2, (vertices >> 2) + vertexCount * 7),
                  usage);
    gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, HEAPU32.subarray(indices >> 2, (indices >> 2) + indexCount),
                  usage);
  },

  // A recorded mesh's vertex array, made from its vertices and indices the first time it is
  // drawn and kept under its name: a name's vertices never change. The last few are kept, more
  // than a program draws in a frame (the viewer draws five), so that one that records meshes
  // without end does not fill the GPU's memory.
  $benzeneWebMesh__deps: ['$benzeneWeb', '$benzeneWebVertexArray', '$benzeneWebLitData'],
  //
  // A mesh's edges are kept beside it, under the negated name: each vertex the end's position
  // and normal, then its polygon's normal and first corner (sink.h's edgeVertexFloats).
  $benzeneWebMesh: function(gl, mesh, vertices, vertexCount, indices, indexCount, edges) {
    var keptMeshes = 32;  // each mesh, and each mesh's edges
    var name = edges ? -mesh : mesh;
    var kept = benzeneWeb.meshes.get(name);
    if (kept) {
      gl.bindVertexArray(kept.array);
      return;
    }
    if (edges) {
      kept = benzeneWebVertexArray(gl, [4, 3, 3, 3]);
      gl.bufferData(gl.ARRAY_BUFFER,
                    HEAPF32.subarray(vertices >> 2, (vertices >> 2) + vertexCount * 13),
                    gl.STATIC_DRAW);
    } else {
      kept = benzeneWebVertexArray(gl, [4, 3]);
      kept.indices = gl.createBuffer();
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, kept.indices);
      benzeneWebLitData(gl, vertices, vertexCount, indices, indexCount, gl.STATIC_DRAW);
    }
    benzeneWeb.meshes.set(name, kept);
    if (benzeneWeb.meshes.size > keptMeshes) {
      var oldest = benzeneWeb.meshes.keys().next().value;
      var gone = benzeneWeb.meshes.get(oldest);
      benzeneWeb.meshes.delete(oldest);
      gl.deleteVertexArray(gone.array);
      gl.deleteBuffer(gone.buffer);
      if (gone.indices) gl.deleteBuffer(gone.indices);
    }
  },

  benzeneWebDrawLit__deps: ['$benzeneWeb', '$benzeneWebLitProgram', '$benzeneWebUseLit',
                            '$benzeneWebDrawState', '$benzeneWebMesh', '$benzeneWebLitData'],
  benzeneWebDrawLit: function(vertices, vertexCount, indices, indexCount, uniforms,
                              uniformVectors, cullBackFaces, reference, mesh, edges, x, y, width,
                              height, depthTest, depthFunc) {
    var gl = benzeneWeb.gl;
    if (benzeneWeb.lost) return;
    var named = benzeneWeb.named;
    var source = named.source, lit = named.made;
    var u = HEAPF32.subarray(uniforms >> 2, (uniforms >> 2) + uniformVectors * 4);
    benzeneWebDrawState(gl, x, y, width, height, depthTest, depthFunc);
    // Front faces are counter-clockwise and the back ones culled, as OpenGL's initial state;
    // edges, whose polygons the shader has culled, are lines, which WebGL never culls.
    if (cullBackFaces && !edges) gl.enable(gl.CULL_FACE); else gl.disable(gl.CULL_FACE);
    benzeneWebUseLit(gl, lit, u);
    if (mesh) {
      benzeneWebMesh(gl, mesh, vertices, vertexCount, indices, indexCount, edges);
    } else {
      gl.bindVertexArray(benzeneWeb.litArrays.array);
      gl.bindBuffer(gl.ARRAY_BUFFER, benzeneWeb.litArrays.buffer);
      benzeneWebLitData(gl, vertices, vertexCount, indices, indexCount, gl.STREAM_DRAW);
    }
    if (edges) {
      gl.drawArrays(gl.LINES, 0, vertexCount);
    } else {
      gl.drawElements(gl.TRIANGLES, indexCount, gl.UNSIGNED_INT, 0);
    }
    if (reference) {
      var floats = edges ? 9 : 8;  // the clip position and the colour, and the verdict
      // The comparison: the same vertices through the same shader, their outputs captured, beside
      // what the subset's CPU path made of them.
      benzeneWebUseLit(gl, benzeneWebLitProgram(gl, source, true), u);
      var out = gl.createBuffer();
      gl.bindBuffer(gl.TRANSFORM_FEEDBACK_BUFFER, out);
      gl.bufferData(gl.TRANSFORM_FEEDBACK_BUFFER, vertexCount * 4 * floats, gl.STREAM_READ);
      var feedback = gl.createTransformFeedback();
      gl.bindTransformFeedback(gl.TRANSFORM_FEEDBACK, feedback);
      gl.bindBufferBase(gl.TRANSFORM_FEEDBACK_BUFFER, 0, out);
      gl.enable(gl.RASTERIZER_DISCARD);
      gl.beginTransformFeedback(gl.POINTS);
      gl.drawArrays(gl.POINTS, 0, vertexCount);
      gl.endTransformFeedback();
      gl.disable(gl.RASTERIZER_DISCARD);
      gl.bindTransformFeedback(gl.TRANSFORM_FEEDBACK, null);
      gl.bindBufferBase(gl.TRANSFORM_FEEDBACK_BUFFER, 0, null);
      var gpu = new Float32Array(vertexCount * floats);
      gl.bindBuffer(gl.TRANSFORM_FEEDBACK_BUFFER, out);
      gl.getBufferSubData(gl.TRANSFORM_FEEDBACK_BUFFER, 0, gpu);
      gl.bindBuffer(gl.TRANSFORM_FEEDBACK_BUFFER, null);
      gl.deleteBuffer(out);
      gl.deleteTransformFeedback(feedback);
      benzeneWeb.comparisons.push({shader: source, edges: !!edges, gpu: gpu,
                                   cpu: HEAPF32.slice(reference >> 2,
                                                      (reference >> 2) + vertexCount * floats)});
    }
    gl.bindVertexArray(null);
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

  benzeneWebSwap__deps: ['$benzeneWeb', '$benzeneWebReadBack'],
  benzeneWebSwap: function() {
    benzeneWeb.frames += 1;
    if (benzeneWeb.watched) benzeneWebReadBack(benzeneWeb.watched, benzeneWeb.frames);
    if (Module['onFrame']) Module['onFrame']();
  },

  // The watched pixel of the frame just drawn, copied by the GPU into a pixel-pack buffer and
  // read once a fence says it is there: the frame's task waits for nothing.
  $benzeneWebReadBack__deps: ['$benzeneWeb'],
  $benzeneWebReadBack: function(pixel, frame) {
    var gl = benzeneWeb.gl;
    if (benzeneWeb.lost || pixel[0] < 0 || pixel[1] < 0 || pixel[0] >= gl.drawingBufferWidth ||
        pixel[1] >= gl.drawingBufferHeight) {
      return;
    }
    // A buffer of its own for each frame's copy, written once and read once.
    var buffer = gl.createBuffer();
    gl.bindBuffer(gl.PIXEL_PACK_BUFFER, buffer);
    gl.bufferData(gl.PIXEL_PACK_BUFFER, 4, gl.STREAM_READ);
    gl.readPixels(pixel[0], pixel[1], 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, 0);
    gl.bindBuffer(gl.PIXEL_PACK_BUFFER, null);
    var fence = gl.fenceSync(gl.SYNC_GPU_COMMANDS_COMPLETE, 0);
    gl.flush();
    var poll = function() {
      if (benzeneWeb.lost || benzeneWeb.ended || gl !== benzeneWeb.gl) return;
      if (gl.getSyncParameter(fence, gl.SYNC_STATUS) !== gl.SIGNALED) {
        setTimeout(poll, 1);
        return;
      }
      gl.deleteSync(fence);
      var rgba = new Uint8Array(4);
      gl.bindBuffer(gl.PIXEL_PACK_BUFFER, buffer);
      gl.getBufferSubData(gl.PIXEL_PACK_BUFFER, 0, rgba);
      gl.bindBuffer(gl.PIXEL_PACK_BUFFER, null);
      gl.deleteBuffer(buffer);
      // A newer frame's pixel supersedes this one.
      if (frame === benzeneWeb.frames && Module['onPixel']) {
        Module['onPixel'](frame, pixel, Array.prototype.slice.call(rgba));
      }
    };
    setTimeout(poll, 0);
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

  benzeneWebEnd__deps: ['$benzeneWeb', '$benzeneWebCancelFrame'],
  benzeneWebEnd: function() {
    benzeneWeb.ended = true;
    benzeneWeb.listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2], l[3]); });
    benzeneWeb.listeners = [];
    if (benzeneWeb.observer) benzeneWeb.observer.disconnect();
    benzeneWebCancelFrame();
    Module['pressKey'] = function() {};
  },
});
