// The page side of GLUT's window: the canvas and its WebGL 2 context, the key listener, the
// animation frames, and the one shader that rasterizes what the OpenGL subset has already
// transformed, lit, clipped and culled. Every call into the program goes through
// callUserCallback, which also catches the unwinding of exit() when the program ends.
mergeInto(LibraryManager.library, {
  $benzeneWeb: {
    gl: null,
    buffer: null,
    frameRequest: 0,
    onKey: null,
    onPointer: null,
    pointerX: 0,
    pointerY: 0,
  },

  benzeneWebOpen__deps: ['$benzeneWeb', '$callUserCallback', '$runtimeKeepalivePush',
                         '$runtimeKeepalivePop'],
  benzeneWebOpen: function(width, height, title) {
    var canvas = Module['canvas'];
    document.title = UTF8ToString(title);
    canvas.width = width;
    canvas.height = height;
    // Exactly what the program asked GLUT for: RGB with a depth buffer, no multisampling, which
    // fixed-function OpenGL would not do unasked either.
    var gl = canvas.getContext('webgl2', {alpha: false, depth: true, stencil: false,
                                          antialias: false, premultipliedAlpha: false});
    if (!gl) {
      if (Module['noWebGL2']) Module['noWebGL2']();
      return 0;
    }
    var vertexSource = '#version 300 es\n' +
        'in vec4 position;\nin vec4 colour;\nout vec4 shade;\n' +
        'void main() { gl_Position = position; gl_PointSize = 1.0; shade = colour; }\n';
    var fragmentSource = '#version 300 es\nprecision highp float;\n' +
        'in vec4 shade;\nout vec4 fragment;\nvoid main() { fragment = shade; }\n';
    var program = gl.createProgram();
    [[gl.VERTEX_SHADER, vertexSource], [gl.FRAGMENT_SHADER, fragmentSource]].forEach(function(s) {
      var shader = gl.createShader(s[0]);
      gl.shaderSource(shader, s[1]);
      gl.compileShader(shader);
      gl.attachShader(program, shader);
    });
    gl.bindAttribLocation(program, 0, 'position');
    gl.bindAttribLocation(program, 1, 'colour');
    gl.linkProgram(program);
    gl.useProgram(program);
    benzeneWeb.buffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, benzeneWeb.buffer);
    // Eight floats a vertex: the clip position, then the colour.
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 4, gl.FLOAT, false, 32, 0);
    gl.enableVertexAttribArray(1);
    gl.vertexAttribPointer(1, 4, gl.FLOAT, false, 32, 16);
    // Culling is done by the subset, before the line mode, as OpenGL does it.
    gl.disable(gl.CULL_FACE);
    benzeneWeb.gl = gl;

    // GLUT's key codes: the arrow and page keys, Home, End, Insert and F1 to F12 go to the
    // special-key callback; Enter, Esc, Backspace, Delete and printable characters to the
    // keyboard callback, by their code. A key acts by its code alone, as on the desktop, where
    // Ctrl turns a letter into a control character that the program ignores: with Ctrl or the
    // command key, only the special keys reach the program, and the letters stay the browser's
    // shortcuts. Every key that reaches the program is kept from scrolling the page, but for
    // the function keys and the keys held with Ctrl or the command key, which the browser keeps.
    var special = {ArrowLeft: 100, ArrowUp: 101, ArrowRight: 102, ArrowDown: 103, PageUp: 104,
                   PageDown: 105, Home: 106, End: 107, Insert: 108};
    var characters = {Enter: 13, Escape: 27, Backspace: 8, Delete: 127};
    benzeneWeb.onPointer = function(event) {
      var box = canvas.getBoundingClientRect();
      benzeneWeb.pointerX = Math.round(event.clientX - box.left);
      benzeneWeb.pointerY = Math.round(event.clientY - box.top);
    };
    benzeneWeb.onKey = function(event) {
      var shortcut = event.ctrlKey || event.metaKey;
      var isSpecial = 0, code = -1, keep = !shortcut;
      var functionKey = /^F([1-9]|1[0-2])$/.exec(event.key);
      if (event.key in special) {
        isSpecial = 1;
        code = special[event.key];
      } else if (functionKey) {
        isSpecial = 1;
        code = Number(functionKey[1]);
        keep = false;
      } else if (event.key in characters) {
        code = characters[event.key];
      } else if (event.key.length === 1 && event.key.charCodeAt(0) < 256) {
        code = event.key.charCodeAt(0);
      }
      if (code < 0 || (shortcut && !isSpecial)) return;
      if (keep) event.preventDefault();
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
    };
    canvas.addEventListener('keydown', benzeneWeb.onKey);
    canvas.addEventListener('pointermove', benzeneWeb.onPointer);
    return 1;
  },

  benzeneWebClear__deps: ['$benzeneWeb'],
  benzeneWebClear: function(mask, red, green, blue, alpha) {
    var gl = benzeneWeb.gl;
    gl.clearColor(red, green, blue, alpha);
    gl.clearDepth(1);
    gl.depthMask(true);
    // The subset's masks have WebGL's values: GL_COLOR_BUFFER_BIT and GL_DEPTH_BUFFER_BIT.
    gl.clear(mask);
  },

  benzeneWebDraw__deps: ['$benzeneWeb'],
  benzeneWebDraw: function(primitive, vertices, count, x, y, width, height, depthTest, depthFunc) {
    var gl = benzeneWeb.gl;
    gl.viewport(x, y, width, height);
    if (depthTest) {
      gl.enable(gl.DEPTH_TEST);
      gl.depthFunc(depthFunc);
    } else {
      gl.disable(gl.DEPTH_TEST);
    }
    gl.bufferData(gl.ARRAY_BUFFER, HEAPF32.subarray(vertices >> 2, (vertices >> 2) + count * 8),
                  gl.STREAM_DRAW);
    gl.drawArrays(primitive, 0, count);
  },

  benzeneWebRequestFrame__deps: ['$benzeneWeb', '$callUserCallback'],
  benzeneWebRequestFrame: function() {
    // Requests merge: one frame comes however many were made before it.
    if (benzeneWeb.frameRequest) return;
    benzeneWeb.frameRequest = requestAnimationFrame(function() {
      benzeneWeb.frameRequest = 0;
      callUserCallback(_benzeneWebFrame);
    });
  },

  benzeneWebSwap: function() {
    if (Module['onFrame']) Module['onFrame']();
  },

  benzeneWebMainLoop__deps: ['$runtimeKeepalivePush'],
  benzeneWebMainLoop: function() {
    // The event loop is the browser's: keep the runtime alive after main, as a running program.
    runtimeKeepalivePush();
    throw 'unwind';
  },

  benzeneWebEnd__deps: ['$benzeneWeb'],
  benzeneWebEnd: function() {
    var canvas = Module['canvas'];
    if (benzeneWeb.onKey) canvas.removeEventListener('keydown', benzeneWeb.onKey);
    if (benzeneWeb.onPointer) canvas.removeEventListener('pointermove', benzeneWeb.onPointer);
    if (benzeneWeb.frameRequest) cancelAnimationFrame(benzeneWeb.frameRequest);
    benzeneWeb.frameRequest = 0;
  },
});
