// "Pas a pas"'s depth view, on the renderer's context (webgl/renderer.js): WebGL 2 cannot read
// the canvas's own depth buffer, so while the view is on the frame is drawn into a framebuffer
// of the canvas's size with a depth texture, and a second pass shows that texture on the canvas
// as grey, stretched over the frame's range of depths: the nearest white, the farthest a dark
// grey, and the clear depth, 1, black. The model's window depths lie within some 0.95 to 0.98,
// where a grey linear in the depth from 0 to 1 would be black all over.
mergeInto(LibraryManager.library, {
  $webglDepth: {
    on: false,
    target: null,   // {generation, framebuffer, colour, depth, width, height}
    program: null,  // {generation, program, range, array}
  },

  // The darkest grey of the farthest depth: the background's black stays apart from it.
  $webglDepthFarGrey: 0.2,

  // The framebuffer that the frame is drawn into while the view is on, made again for a new
  // size or a new context (a restored one included, which holds none of the old objects), and
  // bound; the canvas's own while it is off.
  $webglDepthTarget__deps: ['$webgl', '$webglDepth'],
  $webglDepthTarget: function() {
    var gl = webgl.gl;
    if (!gl || webgl.lost) return;
    if (!webglDepth.on) {
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      return;
    }
    var t = webglDepth.target;
    var width = gl.drawingBufferWidth, height = gl.drawingBufferHeight;
    if (!t || t.generation !== webgl.generation || t.width !== width || t.height !== height) {
      if (t && t.generation === webgl.generation) {
        gl.deleteFramebuffer(t.framebuffer);
        gl.deleteRenderbuffer(t.colour);
        gl.deleteTexture(t.depth);
      }
      t = webglDepth.target = {generation: webgl.generation, width: width, height: height,
                               framebuffer: gl.createFramebuffer(), colour: gl.createRenderbuffer(),
                               depth: gl.createTexture()};
      gl.bindRenderbuffer(gl.RENDERBUFFER, t.colour);
      gl.renderbufferStorage(gl.RENDERBUFFER, gl.RGBA8, width, height);
      gl.bindTexture(gl.TEXTURE_2D, t.depth);
      gl.texStorage2D(gl.TEXTURE_2D, 1, gl.DEPTH_COMPONENT24, width, height);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.bindFramebuffer(gl.FRAMEBUFFER, t.framebuffer);
      gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.RENDERBUFFER, t.colour);
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.DEPTH_ATTACHMENT, gl.TEXTURE_2D, t.depth, 0);
    }
    gl.bindFramebuffer(gl.FRAMEBUFFER, t.framebuffer);
  },

  webglDepthView__deps: ['$webglDepth', '$webglDepthTarget'],
  webglDepthView: function(on) {
    webglDepth.on = !!on;
    webglDepthTarget();
  },

  // The depth texture on the canvas, as grey: `near` white, `far` webglDepthFarGrey, 1 black.
  // The frame's draws set every state they use but the framebuffer, which is bound again after.
  webglShowDepth__deps: ['$webgl', '$webglProgram', '$webglDepth', '$webglDepthTarget',
                          '$webglDepthFarGrey'],
  webglShowDepth: function(near, far) {
    var gl = webgl.gl, t = webglDepth.target;
    if (!gl || webgl.lost || !webglDepth.on || !t || t.generation !== webgl.generation) return;
    var p = webglDepth.program;
    if (!p || p.generation !== webgl.generation) {
      // Compiled as the renderer compiles its own.
      var program = webglProgram(gl, '#version 300 es\nvoid main() {\n' +
        // One triangle over the whole canvas, of its vertex numbers alone.
        '  vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1));\n' +
        '  gl_Position = vec4(corner - 1.0, 0.0, 1.0);\n}\n', [], null,
        '#version 300 es\nprecision highp float;\n' +
        'uniform highp sampler2D depth;\nuniform vec3 range;\nout vec4 fragment;\n' +
        'void main() {\n  float d = texelFetch(depth, ivec2(gl_FragCoord.xy), 0).r;\n' +
        '  float t = clamp((d - range.x) / (range.y - range.x), 0.0, 1.0);\n' +
        '  float grey = d >= 1.0 ? 0.0 : mix(1.0, range.z, t);\n' +
        '  fragment = vec4(grey, grey, grey, 1.0);\n}\n');
      p = webglDepth.program = {generation: webgl.generation, program: program, array: gl.createVertexArray(),
                                range: gl.getUniformLocation(program, 'range'),
                                depth: gl.getUniformLocation(program, 'depth')};
    }
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.viewport(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight);
    gl.disable(gl.DEPTH_TEST);
    gl.disable(gl.CULL_FACE);
    gl.useProgram(p.program);
    gl.activeTexture(gl.TEXTURE0);
    gl.bindTexture(gl.TEXTURE_2D, t.depth);
    gl.uniform1i(p.depth, 0);
    // A range of no width (a frame of one depth) is stretched over the smallest step instead.
    gl.uniform3f(p.range, near, Math.max(far, near + 1e-7), webglDepthFarGrey);
    gl.bindVertexArray(p.array);
    gl.drawArrays(gl.TRIANGLES, 0, 3);
    gl.bindFramebuffer(gl.FRAMEBUFFER, t.framebuffer);
    webgl.current = {};  // the renderer's state is no longer what it last set
  },
});
