// The page's side of the renderer (renderer.h): the WebGL 2 programs, vertex arrays and uniform
// buffer, the recorded meshes kept on the GPU, the draws of what the subset has transformed, lit,
// clipped and culled and of the lit batches that the GPU lights, transform feedback for the
// comparison of its lighting with the subset's, and the read-back of a watched pixel. The
// layouts of what it reads from the WebAssembly's memory come from the module (sink.cpp's
// webglLayout), once. It knows the context it is given and nothing of the window.
mergeInto(LibraryManager.library, {
  $webgl: {
    gl: null,
    lost: false,       // the context is lost: nothing is drawn until it is started again
    // Counts the starts: a restored context is the same `gl` object, with none of the objects
    // made before its loss, so what is kept beside it is kept under the start that made it.
    generation: 0,
    ended: false,
    layout: null,
    finishedChecked: false,  // the drawing program's link status has been asked for
    checkDue: false,   // the link status of the programs made is to be asked for
    comparisons: [],
    // The context's state as the renderer last set it, so that a draw sets only what changed:
    // forgotten at each start, and by whatever else sets it (the depth view).
    current: {},
  },

  // The renderer's state setters, each a call to WebGL only where the state differs.
  $webglUse__deps: ['$webgl'],
  $webglUse: function(gl, program) {
    if (webgl.current.program !== program) {
      gl.useProgram(program);
      webgl.current.program = program;
    }
  },
  $webglBindArray__deps: ['$webgl'],
  $webglBindArray: function(gl, array) {
    if (webgl.current.array !== array) {
      gl.bindVertexArray(array);
      webgl.current.array = array;
    }
  },
  $webglCull__deps: ['$webgl'],
  $webglCull: function(gl, on) {
    if (webgl.current.cull !== on) {
      if (on) gl.enable(gl.CULL_FACE); else gl.disable(gl.CULL_FACE);
      webgl.current.cull = on;
    }
  },

  // A program of `vertexSource` and the drawing's one fragment shader (the interpolated colour,
  // as smooth shading gives it), or `fragmentSource` where one is given; its inputs at locations
  // 0, 1, ...; `captured` are the outputs that transform feedback writes out. Linked, not
  // waited for: the GPU process compiles it while the page goes on, until something asks for
  // its uniforms or draws with it.
  $webglProgram: function(gl, vertexSource, inputs, captured, fragmentSource) {
    var program = gl.createProgram();
    var sources = [[gl.VERTEX_SHADER, vertexSource],
                   [gl.FRAGMENT_SHADER, fragmentSource ||
                                        '#version 300 es\nprecision highp float;\nin vec4 shade;\n' +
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
  $webglVertexArray__deps: ['$webglBindArray'],
  $webglVertexArray: function(gl, sizes) {
    var array = gl.createVertexArray();
    webglBindArray(gl, array);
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

  // Everything the context holds, made on `gl`: at the start, and again on each restore.
  $webglStart__deps: ['$webgl', '$webglProgram', '$webglBindArray',
                                '$webglVertexArray', '$webglCheckLater'],
  $webglStart: function(gl) {
    var layout = webgl.layout;
    if (!layout) {
      layout = webgl.layout = JSON.parse(UTF8ToString(_webglLayout()));
      // For the comparison of WebGL's lighting with the subset's: while on, each lit batch is
      // also captured, beside the CPU path's vertices, into comparisons().
      Module['compareWithCpuPath'] = function(on) {
        webgl.comparisons = [];
        _webglCompare(on ? 1 : 0);
      };
      Module['comparisons'] = function() { return webgl.comparisons; };
    }
    webgl.gl = gl;
    webgl.lost = false;
    webgl.generation += 1;
    webgl.current = {};  // a restored context has its initial state
    // What the subset has already transformed, lit, clipped and culled: a position in clip
    // coordinates and a colour.
    webgl.finished = webglProgram(gl, '#version 300 es\n' +
        'in vec4 position;\nin vec4 colour;\nout vec4 shade;\n' +
        'void main() { gl_Position = position; gl_PointSize = 1.0; shade = colour; }\n',
        ['position', 'colour']);
    webgl.finishedArrays = webglVertexArray(gl, layout.finishedInputs);
    // Lit polygons: a position and a normal, and their triangles.
    webgl.litArrays = webglVertexArray(gl, layout.litInputs);
    webgl.litIndices = gl.createBuffer();
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, webgl.litIndices);
    webglBindArray(gl, null);
    // Their uniforms, in a buffer at binding point 0, where a linked program's one uniform block
    // starts: no program need be asked where its uniforms are, a question that would wait for
    // the GPU to have linked it.
    webgl.litUniforms = gl.createBuffer();
    gl.bindBufferBase(gl.UNIFORM_BUFFER, 0, webgl.litUniforms);
    // The lit programs are made as the lights' states first need them, and the recorded meshes'
    // vertex arrays as they are first drawn.
    webgl.litPrograms = new Map();
    webgl.named = null;
    webgl.meshes = new Map();
    webgl.finishedChecked = false;
    webgl.checkDue = false;  // a check still due is of the context before
    webglCheckLater(gl);
  },

  // The context is lost: nothing is drawn until it is started again.
  $webglLose__deps: ['$webgl'],
  $webglLose: function() { webgl.lost = true; },

  // The program has ended: nothing more is asked of the GPU.
  $webglEnd__deps: ['$webgl'],
  $webglEnd: function() { webgl.ended = true; },

  // The program for one lights' state, kept under the key of the state that decides it (the
  // subset's shaderKey) and made once, from `shader`: its text, and whether it draws a mesh's
  // edges. `capture` makes the one that writes each vertex's clip position and colour out by
  // transform feedback, for the comparison.
  $webglLitProgram__deps: ['$webgl', '$webglProgram',
                                     '$webglCheckLater'],
  $webglLitProgram: function(gl, shader, capture) {
    var key = (capture ? 'capture ' : '') + shader.key;
    var made = webgl.litPrograms.get(key);
    if (made) return made;
    // A mesh's edges carry their polygon's corners, and the shader's verdict on its facing.
    var edges = shader.edges, source = shader.source;
    var inputs = ['position', 'normal'].concat(
        edges ? ['faceNormal', 'faceCorner', 'otherPosition', 'side'] : []);
    var captured = ['gl_Position', 'shade'].concat(edges ? ['kept'] : []);
    var program = webglProgram(gl, source, inputs, capture ? captured : null);
    // Sent to the GPU at once, which compiles and links it while the page goes on.
    gl.flush();
    made = {program: program, checked: false};
    webgl.litPrograms.set(key, made);
    webglCheckLater(gl);
    return made;
  },

  // Asks for a program's link status, and says so when it did not link: the first question
  // about a program waits for the GPU to have compiled and linked it, and for the GPU to reach
  // it, behind whatever else it is doing.
  $webglCheckLinked: function(gl, program, what) {
    if (!gl.getProgramParameter(program, gl.LINK_STATUS) && !gl.isContextLost()) {
      err('benzene: the ' + what + ' shader does not link: ' + gl.getProgramInfoLog(program));
    }
  },

  // Makes a lit program current with the uniforms `u`, which its uniform block reads from the
  // buffer at binding point 0. Nothing here is a question to the GPU; only WebGL's useProgram
  // checks, once, that the program linked, and waits for what is left of its linking.
  $webglUseLit__deps: ['$webgl', '$webglUse'],
  $webglUseLit: function(gl, made, u) {
    webglUse(gl, made.program);
    gl.bindBuffer(gl.UNIFORM_BUFFER, webgl.litUniforms);
    gl.bufferData(gl.UNIFORM_BUFFER, u, gl.STREAM_DRAW);
  },

  // Every program not asked for yet asked for at once, whether it linked.
  $webglCheckPrograms__deps: ['$webgl', '$webglCheckLinked'],
  $webglCheckPrograms: function(gl) {
    if (!webgl.finishedChecked) {
      webgl.finishedChecked = true;
      webglCheckLinked(gl, webgl.finished, 'drawing');
    }
    webgl.litPrograms.forEach(function(made) {
      if (made.checked) return;
      made.checked = true;
      webglCheckLinked(gl, made.program, 'lighting');
    });
  },

  // The programs made are asked for once the frames that use them have been shown: two
  // animation frames on, and in a task of its own, the GPU has drawn them and has nothing left
  // to do, so the question is answered at once. Asked earlier, it would wait behind the
  // frame's drawing or the page's own rasterizing.
  $webglCheckLater__deps: ['$webgl', '$webglCheckPrograms'],
  $webglCheckLater: function(gl) {
    if (webgl.checkDue) return;
    webgl.checkDue = true;
    var generation = webgl.generation;
    requestAnimationFrame(function() {
      requestAnimationFrame(function() {
        setTimeout(function() {
          webgl.checkDue = false;
          if (!webgl.lost && !webgl.ended && webgl.generation === generation) {
            webglCheckPrograms(gl);
          }
        });
      });
    });
  },

  // The lights' state names its shader before the vertices it lights are processed, and the
  // rehearsal of the program's drawing names those of the frame to come: a program not made yet
  // is made now. The lit batches that follow come with the shader last named, so its text is
  // read from the WebAssembly's memory once, and only where its key has no program yet.
  webglPrepareLit__deps: ['$webgl', '$webglLitProgram'],
  webglPrepareLit: function(text, key, edges) {
    if (webgl.lost) return;
    var shader = {key: UTF8ToString(key), edges: !!edges, source: null};
    if (!webgl.litPrograms.has(shader.key)) shader.source = UTF8ToString(text);
    shader.text = text;
    shader.made = webglLitProgram(webgl.gl, shader, false);
    webgl.named = shader;
  },

  webglClear__deps: ['$webgl'],
  webglClear: function(mask, red, green, blue, alpha) {
    var gl = webgl.gl;
    if (webgl.lost) return;
    gl.clearColor(red, green, blue, alpha);
    gl.clearDepth(1);
    gl.depthMask(true);
    // The subset's masks have WebGL's values: GL_COLOR_BUFFER_BIT and GL_DEPTH_BUFFER_BIT.
    gl.clear(mask);
  },

  // What the subset's DrawState holds: the viewport and the depth test.
  $webglDrawState: function(gl, x, y, width, height, depthTest, depthFunc) {
    var c = webgl.current;
    if (c.x !== x || c.y !== y || c.width !== width || c.height !== height) {
      gl.viewport(x, y, width, height);
      c.x = x; c.y = y; c.width = width; c.height = height;
    }
    depthTest = !!depthTest;
    if (c.depthTest !== depthTest) {
      if (depthTest) gl.enable(gl.DEPTH_TEST); else gl.disable(gl.DEPTH_TEST);
      c.depthTest = depthTest;
    }
    if (depthTest && c.depthFunc !== depthFunc) {
      gl.depthFunc(depthFunc);
      c.depthFunc = depthFunc;
    }
  },

  webglDraw__deps: ['$webgl', '$webglDrawState', '$webglCull', '$webglUse', '$webglBindArray'],
  webglDraw: function(primitive, vertices, count, x, y, width, height, depthTest,
                                depthFunc) {
    var gl = webgl.gl;
    if (webgl.lost) return;
    webglDrawState(gl, x, y, width, height, depthTest, depthFunc);
    webglCull(gl, false);  // culled already, before the line mode, as OpenGL does it
    webglUse(gl, webgl.finished);
    webglBindArray(gl, webgl.finishedArrays.array);
    gl.bindBuffer(gl.ARRAY_BUFFER, webgl.finishedArrays.buffer);
    var floats = webgl.layout.finishedFloats;
    gl.bufferData(gl.ARRAY_BUFFER,
                  HEAPF32.subarray(vertices >> 2, (vertices >> 2) + count * floats),
                  gl.STREAM_DRAW);
    gl.drawArrays(primitive, 0, count);
  },

  // A lit batch's vertices and triangles, from the WebAssembly's memory into the buffers bound:
  // the vertex array's, and its index buffer.
  $webglLitData__deps: ['$webgl'],
  $webglLitData: function(gl, vertices, vertexCount, indices, indexCount, usage) {
    var floats = webgl.layout.litFloats;
    gl.bufferData(gl.ARRAY_BUFFER,
                  HEAPF32.subarray(vertices >> 2, (vertices >> 2) + vertexCount * floats), usage);
    gl.bufferData(gl.ELEMENT_ARRAY_BUFFER,
                  HEAPU32.subarray(indices >> 2, (indices >> 2) + indexCount), usage);
  },

  // A recorded mesh's vertex array, made from its vertices and indices the first time it is
  // drawn and kept under its name: a name's vertices never change. The last few are kept, more
  // than a program draws in a frame (the viewer draws five), so that one that records meshes
  // without end does not fill the GPU's memory.
  $webglMesh__deps: ['$webgl', '$webglVertexArray', '$webglBindArray',
                               '$webglLitData', '$webglWideEdges'],
  //
  // A mesh's edges are kept beside it, under the negated name: each vertex the end's position
  // and normal, then its polygon's normal and first corner (sink.h's edgeVertexFloats); and,
  // once they are drawn wide (`wide`), their corners (webglWideEdges).
  $webglMesh: function(gl, mesh, vertices, vertexCount, indices, indexCount, edges, wide) {
    var keptMeshes = 32;  // each mesh, and each mesh's edges
    var name = edges ? -mesh : mesh;
    var kept = webgl.meshes.get(name);
    if (kept) {
      if (wide && !kept.wide) kept.wide = webglWideEdges(gl, vertices, vertexCount);
      webglBindArray(gl, wide ? kept.wide.array : kept.array);
      return kept;
    }
    var layout = webgl.layout;
    if (edges) {
      kept = webglVertexArray(gl, layout.edgeInputs);
      gl.bufferData(gl.ARRAY_BUFFER,
                    HEAPF32.subarray(vertices >> 2, (vertices >> 2) + vertexCount * layout.edgeFloats),
                    gl.STATIC_DRAW);
    } else {
      kept = webglVertexArray(gl, layout.litInputs);
      kept.indices = gl.createBuffer();
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, kept.indices);
      webglLitData(gl, vertices, vertexCount, indices, indexCount, gl.STATIC_DRAW);
    }
    webgl.meshes.set(name, kept);
    if (wide) kept.wide = webglWideEdges(gl, vertices, vertexCount);
    if (webgl.meshes.size > keptMeshes) {
      var oldest = webgl.meshes.keys().next().value;
      var gone = webgl.meshes.get(oldest);
      webgl.meshes.delete(oldest);
      var wideGone = gone.wide || {};
      if (webgl.current.array === gone.array || webgl.current.array === wideGone.array) {
        webglBindArray(gl, null);
      }
      gl.deleteVertexArray(gone.array);
      if (gone.wide) {
        gl.deleteVertexArray(wideGone.array);
        gl.deleteBuffer(wideGone.buffer);
        gl.deleteBuffer(wideGone.indices);
      }
      gl.deleteBuffer(gone.buffer);
      if (gone.indices) gl.deleteBuffer(gone.indices);
    }
    return kept;
  },

  // A mesh's edges drawn wide, made from its edges at `vertices`: each edge four corners, its
  // first end twice then its second twice, each with the end's own inputs, the other end's
  // position and a side, -1/2 or +1/2 of the width; and two triangles of them, corners 0, 1, 2
  // and 0, 2, 3. Its vertex array holds its index buffer.
  $webglWideEdges__deps: ['$webgl', '$webglBindArray'],
  $webglWideEdges: function(gl, vertices, vertexCount) {
    var layout = webgl.layout, end = layout.edgeFloats, position = layout.edgeInputs[0];
    var floats = end + position + 1, edges = vertexCount / 2;
    var from = HEAPF32.subarray(vertices >> 2, (vertices >> 2) + vertexCount * end);
    var data = new Float32Array(edges * 4 * floats), indices = new Uint32Array(edges * 6);
    var sides = [-0.5, 0.5, 0.5, -0.5], corners = [0, 1, 2, 0, 2, 3];
    for (var e = 0; e < edges; ++e) {
      for (var c = 0; c < 4; ++c) {
        var own = (2 * e + (c < 2 ? 0 : 1)) * end, other = (2 * e + (c < 2 ? 1 : 0)) * end;
        var at = (4 * e + c) * floats;
        data.set(from.subarray(own, own + end), at);
        data.set(from.subarray(other, other + position), at + end);
        data[at + end + position] = sides[c];
      }
      for (var k = 0; k < 6; ++k) indices[6 * e + k] = 4 * e + corners[k];
    }
    var array = gl.createVertexArray();
    webglBindArray(gl, array);
    var buffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    gl.bufferData(gl.ARRAY_BUFFER, data, gl.STATIC_DRAW);
    var sizes = layout.edgeInputs.concat([position, 1]), offset = 0;
    sizes.forEach(function(size, location) {
      gl.enableVertexAttribArray(location);
      gl.vertexAttribPointer(location, size, gl.FLOAT, false, 4 * floats, offset);
      offset += 4 * size;
    });
    var indexBuffer = gl.createBuffer();
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, indexBuffer);
    gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, indices, gl.STATIC_DRAW);
    return {array: array, buffer: buffer, indices: indexBuffer, count: indices.length};
  },

  // A lit batch, drawn with the shader named last: `draw` is the address of its record, whose
  // fields lie at the layout's offsets (sink.cpp's LitDraw).
  webglDrawLit__deps: ['$webgl', '$webglLitProgram', '$webglCull', '$webglBindArray',
                                 '$webglUseLit', '$webglDrawState',
                                 '$webglMesh', '$webglLitData'],
  webglDrawLit: function(draw) {
    var gl = webgl.gl;
    if (webgl.lost) return;
    var at = webgl.layout.draw;
    var field = function(name) { return HEAP32[(draw + at[name]) >> 2]; };
    var vertices = field('vertices'), vertexCount = field('vertexCount');
    var indices = field('indices'), indexCount = field('indexCount');
    var uniforms = field('uniforms'), uniformVectors = field('uniformVectors');
    var reference = field('reference'), mesh = field('mesh'), edges = field('edges');
    var wide = edges && field('edgeWidth') > 1;
    var viewport = HEAP32.subarray((draw + at.viewport) >> 2, ((draw + at.viewport) >> 2) + 4);
    var named = webgl.named, lit = named.made;
    var u = HEAPF32.subarray(uniforms >> 2, (uniforms >> 2) + uniformVectors * 4);
    webglDrawState(gl, viewport[0], viewport[1], viewport[2], viewport[3],
                             field('depthTest'), HEAPU32[(draw + at.depthFunc) >> 2]);
    var cullBackFaces = field('cullBackFaces');
    // Front faces are counter-clockwise and the back ones culled, as OpenGL's initial state;
    // edges, whose polygons the shader has culled, are lines, which WebGL never culls.
    webglCull(gl, !!(cullBackFaces && !edges));
    webglUseLit(gl, lit, u);
    if (mesh) {
      var kept = webglMesh(gl, mesh, vertices, vertexCount, indices, indexCount, edges, wide);
    } else {
      webglBindArray(gl, webgl.litArrays.array);
      gl.bindBuffer(gl.ARRAY_BUFFER, webgl.litArrays.buffer);
      webglLitData(gl, vertices, vertexCount, indices, indexCount, gl.STREAM_DRAW);
    }
    if (wide) {
      gl.drawElements(gl.TRIANGLES, kept.wide.count, gl.UNSIGNED_INT, 0);
    } else if (edges) {
      gl.drawArrays(gl.LINES, 0, vertexCount);
    } else {
      gl.drawElements(gl.TRIANGLES, indexCount, gl.UNSIGNED_INT, 0);
    }
    if (reference) {
      // The clip position and the colour, and for edges the verdict.
      var floats = edges ? webgl.layout.edgeReferenceFloats
                         : webgl.layout.referenceFloats;
      // The comparison: the same vertices through the same shader, their outputs captured, beside
      // what the subset's CPU path made of them.
      if (named.source === null) named.source = UTF8ToString(named.text);
      // Each end once, as a line's, without a side.
      if (wide) webglBindArray(gl, kept.array);
      webglUseLit(gl, webglLitProgram(gl, named, true), u);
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
      webgl.comparisons.push({shader: named.source, edges: !!edges, gpu: gpu,
                                        cpu: HEAPF32.slice(reference >> 2,
                                                           (reference >> 2) + vertexCount * floats)});
    }
    // The vertex array stays bound: every draw binds its own before it loads an index buffer.
  },

  // A pixel of the frame just drawn, [x, y] from the lower left, copied by the GPU into a
  // pixel-pack buffer and read once a fence says it is there, then handed to `read` with its
  // [r, g, b, a]: the frame's task waits for nothing.
  $webglReadBack__deps: ['$webgl'],
  $webglReadBack: function(pixel, read) {
    var gl = webgl.gl;
    if (webgl.lost || pixel[0] < 0 || pixel[1] < 0 ||
        pixel[0] >= gl.drawingBufferWidth || pixel[1] >= gl.drawingBufferHeight) {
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
    // The fence and the buffer are the context's as it was: a restore since has neither.
    var generation = webgl.generation;
    var poll = function() {
      if (webgl.lost || webgl.ended || webgl.generation !== generation) return;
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
      read(pixel, Array.prototype.slice.call(rgba));
    };
    setTimeout(poll, 0);
  },
});
