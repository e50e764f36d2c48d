// Starts the viewer in the page: the WebAssembly comes from the page itself, standard output
// goes to the message box and the console, the key table's buttons press the keys, and the page
// says when the program has ended.
// What the page has seen of the program: frames drawn, key presses delivered, its exit status.
// And, for "Expliquer un pixel", the pixel chosen and how many times one was.
var benzeneViewer = {frames: 0, presses: 0, exitStatus: null, pixel: null, picks: 0};
var Module = (function() {
  var canvas = document.getElementById('canvas');
  var viewer = document.getElementById('viewer');
  var output = document.getElementById('output');
  var status = document.getElementById('status');
  var fullScreen = document.getElementById('fullscreen');
  var relaunch = document.getElementById('relaunch');
  var controls = Array.prototype.slice.call(document.querySelectorAll('#keys button[data-key]'));
  var wasm = decodeBase64(document.getElementById('wasm').textContent);
  // The page carries its WebAssembly in base64. A browser that decodes base64 into bytes itself
  // does it in half a millisecond; elsewhere a loop does it, which runs once, mostly before the
  // browser has optimised it: a few milliseconds for the viewer's module, in the page's first task.
  function decodeBase64(encoded) {
    if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(encoded);
    var text = atob(encoded);
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }
  function show(line) {
    output.hidden = false;
    output.value += line + '\n';
    output.scrollTop = output.scrollHeight;
  }

  // ---- The key table's buttons: each presses its key, as the keyboard does -----------------

  // A held turning control repeats as a held arrow key does on most systems; a switch or Echap
  // acts once however long it is held, so that a resting finger does not make the picture flicker.
  var repeatDelay = 500;          // ms before the first repeat
  var repeatInterval = 1000 / 30; // then thirty a second
  var repeats = {ArrowUp: true, ArrowDown: true, ArrowLeft: true, ArrowRight: true,
                 PageUp: true, PageDown: true};
  var held = null;  // {button, pointerId, timer}

  function press(key) {
    if (Module['pressKey']) Module['pressKey'](key);
  }
  function letGo() {
    if (!held) return;
    clearTimeout(held.timer);
    held = null;
  }
  function backToCanvas() {
    // The keyboard goes on acting on the viewer: Space is the viewer's, not a click on the
    // button last pressed.
    canvas.focus({preventScroll: true});
  }
  controls.forEach(function(button) {
    var key = button.getAttribute('data-key');
    button.addEventListener('pointerdown', function(event) {
      if (event.button !== 0 || button.disabled) return;
      event.preventDefault();
      letGo();
      press(key);
      if (repeats[key]) {
        held = {button: button, pointerId: event.pointerId, timer: 0};
        button.setPointerCapture(event.pointerId);
        var again = function() {
          press(key);
          held.timer = setTimeout(again, repeatInterval);
        };
        held.timer = setTimeout(again, repeatDelay);
      }
      backToCanvas();
    });
    var end = function(event) {
      if (held && held.button === button && event.pointerId === held.pointerId) letGo();
    };
    ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function(type) {
      button.addEventListener(type, end);
    });
    // The pointer is captured, so the finger's leaving is told from where it is.
    button.addEventListener('pointermove', function(event) {
      if (!held || held.button !== button || event.pointerId !== held.pointerId) return;
      var box = button.getBoundingClientRect();
      if (event.clientX < box.left || event.clientX >= box.right || event.clientY < box.top ||
          event.clientY >= box.bottom) {
        letGo();
      }
    });
    // A click that no pointer made (Enter or Space on the focused button): one press.
    button.addEventListener('click', function(event) {
      if (event.detail === 0 && !button.disabled) press(key);
    });
    button.addEventListener('contextmenu', function(event) { event.preventDefault(); });
  });
  document.addEventListener('visibilitychange', function() {
    if (document.hidden) letGo();
  });

  // A switch shows whether it is flipped from the start, from the presses the page delivered.
  var switches = {32: ' ', 13: 'Enter', 111: 'o'};
  function delivered(isSpecial, code) {
    benzeneViewer.presses += 1;
    if (isSpecial || !(code in switches)) return;
    var button = viewer.querySelector('button[data-key="' + switches[code] + '"]');
    button.setAttribute('aria-pressed',
                        button.getAttribute('aria-pressed') === 'true' ? 'false' : 'true');
  }

  // ---- Full screen, for a class: the canvas and the controls together --------------------

  // A browser may refuse full screen (Firefox does to a tab that does not have the focus): the
  // page says so, and the viewer goes on in the page as it was.
  var refused = 'Le navigateur a refuse le plein ecran : le visualiseur reste dans la page.';
  if (document.fullscreenEnabled) {
    fullScreen.hidden = false;
    fullScreen.addEventListener('click', function() {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else {
        viewer.requestFullscreen().catch(function() {
          if (benzeneViewer.exitStatus === null) status.textContent = refused;
          backToCanvas();
        });
      }
    });
    document.addEventListener('fullscreenchange', function() {
      fullScreen.textContent = document.fullscreenElement ? 'Quitter le plein ecran' : 'Plein ecran';
      if (status.textContent === refused) status.textContent = '';
      backToCanvas();
    });
  }
  relaunch.addEventListener('click', function() { location.reload(); });

  // ---- Explain a pixel: how OpenGL made the colour of the pixel chosen ----------------------

  var explainButton = document.getElementById('explain');
  var marker = document.getElementById('marker');
  var panel = document.getElementById('explanation');
  var summary = document.getElementById('explanation-summary');
  var body = document.getElementById('explanation-body');
  // A pointer that moves less than this between down and up is a tap, which picks; a drag turns
  // the model a degree for every 2 CSS pixels, so a tap never turns it.
  var tapSlop = 2;
  var explaining = false;
  var pixel = null;       // [x, y] in device pixels from the buffer's lower left
  var announced = null;   // the pixel the live region last spoke of
  var shown = {frame: -1, explanation: null, drawn: null};  // what the panel shows
  var queued = false;
  var down = null;

  function bufferSize() { return [canvas.width, canvas.height]; }
  function placeMarker() {
    if (!pixel) return;
    var size = bufferSize();
    marker.style.left = ((pixel[0] + 0.5) * canvas.clientWidth / size[0]) + 'px';
    marker.style.top = ((size[1] - pixel[1] - 0.5) * canvas.clientHeight / size[1]) + 'px';
  }
  function choose(x, y) {
    var size = bufferSize();
    pixel = [Math.max(0, Math.min(size[0] - 1, x)), Math.max(0, Math.min(size[1] - 1, y))];
    benzeneViewer.pixel = pixel.slice();
    benzeneViewer.picks += 1;
    marker.hidden = false;
    placeMarker();
    if (Module['watchPixel']) Module['watchPixel'](pixel);
    shown = {frame: -1, explanation: null, drawn: null};
    explainSoon();
    // The picture as it is has no read-back yet: a frame draws it again, and reads it.
    if (Module['redraw']) Module['redraw']();
  }
  // After the frame, in a task of its own: the explanation never delays a frame, and one that a
  // newer frame overtakes is dropped.
  function explainSoon() {
    if (!explaining || queued) return;
    queued = true;
    setTimeout(function() {
      queued = false;
      if (!explaining || !pixel || !Module['explain']) return;
      if (Module['framePending'] && Module['framePending']()) return;  // its frame will ask again
      var explanation = Module['explain'](pixel[0], pixel[1]);
      if (!explanation) return;
      shown.explanation = explanation;
      shown.frame = Module['frameNumber'] ? Module['frameNumber']() : 0;
      render();
    }, 0);
  }

  function fixed(value, digits) { return Number(value).toFixed(digits); }
  function vector(values, digits) {
    return '(' + values.map(function(v) { return fixed(v, digits); }).join(', ') + ')';
  }
  function steps(colour) {
    return colour.slice(0, 3).map(function(c) { return Math.round(c * 255); });
  }
  function cell(row, text, header) {
    var c = document.createElement(header ? 'th' : 'td');
    c.textContent = text;
    row.appendChild(c);
    return c;
  }
  function table(headers, rows, caption) {
    var t = document.createElement('table');
    if (caption) t.createCaption().textContent = caption;
    var head = t.createTHead().insertRow();
    headers.forEach(function(h) { cell(head, h, true).scope = 'col'; });
    var tbody = t.createTBody();
    rows.forEach(function(r) {
      var row = tbody.insertRow();
      r.forEach(function(text) { cell(row, text); });
    });
    return t;
  }
  function heading(text) {
    var h = document.createElement('h3');
    h.textContent = text;
    body.appendChild(h);
  }
  function paragraph(text, colour) {
    var p = document.createElement('p');
    if (colour) {
      var swatch = document.createElement('span');
      swatch.className = 'swatch';
      swatch.style.background = 'rgb(' + colour.join(',') + ')';
      p.appendChild(swatch);
    }
    p.appendChild(document.createTextNode(text));
    body.appendChild(p);
    return p;
  }
  function verdict(entry) {
    if (entry.culled) {
      return entry.kind === 'edge' ? 'eliminee avant ses aretes (face arriere)'
                                   : 'eliminee (face arriere)';
    }
    if (!entry.depthTest) return 'gardee (sans test de profondeur)';
    return entry.kept ? 'gardee (plus proche)' : 'rejetee (pas plus proche)';
  }
  var kinds = {polygon: 'polygone', edge: 'arete', segment: 'segment', bitmap: 'bitmap'};
  var lightNames = ['GL_LIGHT0', 'GL_LIGHT1', 'GL_LIGHT2', 'GL_LIGHT3', 'GL_LIGHT4',
                    'GL_LIGHT5', 'GL_LIGHT6', 'GL_LIGHT7'];
  // One vertex's colour light by light, as the lighting documentation lays it out.
  function lightingTable(lighting, caption) {
    var rows = [['ambiant de la scene', '', '', '', '', ''].concat(
        lighting.scene.map(function(c) { return fixed(c, 4); }))];
    lighting.lights.forEach(function(l) {
      var spot = '';
      if (l.spotlight) {
        spot = fixed(l.spotAngle, 1) + ' degres de l\'axe, ' +
            (l.spot > 0 ? 'dans' : 'hors de') + ' le cone de ' + fixed(l.cutoff, 0) + ' : ' +
            fixed(l.spot, 0);
      }
      rows.push([lightNames[l.light], vector(l.toLight, 3), fixed(l.normalDotLight, 3),
                 l.positional ? fixed(l.distance, 3) : '', l.positional ? fixed(l.attenuation, 4) : '',
                 spot].concat(l.share.map(function(c) { return fixed(c, 4); })));
    });
    rows.push(['somme, chaque canal au plus 1', '', '', '', '', ''].concat(
        lighting.colour.slice(0, 3).map(function(c) { return fixed(c, 4); })));
    return table(['Lumiere', 'L', 'N.L', 'Distance', 'Attenuation', 'Spot', 'Rouge', 'Vert', 'Bleu'],
                 rows, caption);
  }
  function render() {
    var e = shown.explanation;
    if (!e) return;
    var kept = null;
    e.history.forEach(function(entry) { if (entry.kept) kept = entry; });
    var what = kept ? kept.name : 'le fond (la couleur d\'effacement)';
    var drawn = shown.drawn && shown.drawn.frame === shown.frame ? shown.drawn.rgba : null;
    var line = 'Le pixel (' + e.x + ', ' + e.y + '), compte depuis le coin inferieur gauche : ' + what + '.';
    if (!announced || announced[0] !== e.x || announced[1] !== e.y) {
      summary.textContent = line;  // the live region speaks of a new pick only
      announced = [e.x, e.y];
    }
    body.textContent = '';
    heading('Son histoire : chaque primitive qui couvre le centre du pixel, dans l\'ordre du dessin');
    if (e.history.length === 0) {
      paragraph('Aucune : le pixel garde la couleur d\'effacement ' + vector(e.clear.slice(0, 3), 2) + '.');
    } else {
      body.appendChild(table(['Primitive', 'Genre', 'Profondeur', 'Verdict'], e.history.map(function(h) {
        return [h.name, kinds[h.kind], fixed(h.depth, 6), verdict(h)];
      })));
    }
    paragraph('La derniere gardee fait le pixel : ' + what + '.');
    if (kept && kept.kind !== 'bitmap') {
      heading(kept.name + ' : les sommets de sa ' + (kept.kind === 'polygon' ? 'facette' : 'ligne'));
      body.appendChild(table(['Sommet', 'Position', 'Normale', 'Poids', 'Couleur'],
                             kept.corners.map(function(c, i) {
        return [String(i), vector(c.world, 3), c.lit ? vector(c.normal, 3) : '',
                fixed(kept.weights[i], 4), vector(c.colour.slice(0, 3), 4)];
      })));
      kept.corners.forEach(function(c, i) {
        if (c.lit) body.appendChild(lightingTable(c.lighting, 'Sommet ' + i + ', lumiere par lumiere'));
      });
      if (!kept.corners.some(function(c) { return c.lit; })) {
        paragraph('Sans eclairage : la couleur pure ' + vector(kept.colour.slice(0, 3), 2) + '.');
      }
    }
    if (kept) {
      paragraph('Les poids donnent ' + vector(kept.colour.slice(0, 3), 4) + ', soit (' +
                steps(kept.colour).join(', ') + ') en 8 bits.', steps(kept.colour));
    }
    paragraph(drawn ? 'Couleur dessinee, relue dans l\'image : (' + drawn.slice(0, 3).join(', ') + ').'
                    : 'Couleur dessinee : en cours de lecture.', drawn ? drawn.slice(0, 3) : null);
    if (kept && kept.exact) {
      var x = kept.exact;
      heading('L\'equation au point exact sous le centre du pixel');
      paragraph('Sur la vraie ' + (kept.name.indexOf('liaison') === 0 ? 'surface du cylindre' : 'sphere') +
                ' : p = ' + vector(x.world, 3) + ', N = ' + vector(x.normal, 3) + '.');
      if (x.lit) body.appendChild(lightingTable(x.lighting, 'Au point exact'));
      paragraph('L\'equation y donne (' + steps(x.colour).join(', ') + ') : OpenGL eclaire les ' +
                'sommets de la facette et interpole entre eux, d\'ou l\'ecart avec le pixel.',
                steps(x.colour));
    }
    benzeneViewer.explanation = {explanation: e, drawn: drawn};
    // When this pick was first explained in full, the drawn colour too: for the benchmark.
    if (drawn && (!benzeneViewer.explained || benzeneViewer.explained.pick !== benzeneViewer.picks)) {
      benzeneViewer.explained = {pick: benzeneViewer.picks, at: performance.now(), drawn: true};
    }
  }

  function setExplaining(on) {
    explaining = on;
    explainButton.setAttribute('aria-pressed', on ? 'true' : 'false');
    panel.hidden = !on;
    marker.hidden = !on || !pixel;
    if (Module['watchPixel']) Module['watchPixel'](on ? pixel : null);
    if (on) {
      var size = bufferSize();
      if (!pixel) choose(Math.floor(size[0] / 2), Math.floor(size[1] / 2));
      else choose(pixel[0], pixel[1]);
    } else {
      announced = null;
      summary.textContent = '';
    }
  }
  explainButton.addEventListener('click', function() { setExplaining(!explaining); });
  // On the control, with the mode on, the arrows move the pixel: one device pixel, ten with
  // Shift. The arrows on the picture stay the viewer's.
  explainButton.addEventListener('keydown', function(event) {
    if (!explaining || !pixel) return;
    var moves = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, 1], ArrowDown: [0, -1]};
    var move = moves[event.key];
    if (!move) return;
    event.preventDefault();
    var by = event.shiftKey ? 10 : 1;
    choose(pixel[0] + move[0] * by, pixel[1] + move[1] * by);
  });
  canvas.addEventListener('pointerdown', function(event) {
    if (event.isPrimary) down = {id: event.pointerId, x: event.clientX, y: event.clientY};
  });
  canvas.addEventListener('pointerup', function(event) {
    var d = down;
    down = null;
    if (!explaining || !d || d.id !== event.pointerId) return;
    if (Math.hypot(event.clientX - d.x, event.clientY - d.y) >= tapSlop) return;
    var box = canvas.getBoundingClientRect();
    var size = bufferSize();
    // The device pixel under the finger: the buffer has size[0] of them across the CSS box.
    var x = Math.floor((event.clientX - box.left) * size[0] / box.width);
    var y = size[1] - 1 - Math.floor((event.clientY - box.top) * size[1] / box.height);
    choose(x, y);
  });
  canvas.addEventListener('pointercancel', function() { down = null; });
  if (typeof ResizeObserver === 'function') new ResizeObserver(placeMarker).observe(canvas);

  canvas.focus();
  return {
    canvas: canvas,
    wasmBinary: wasm,
    // The WebAssembly, which the page carries, compiled and started as the page's script runs
    // (a few milliseconds for the module): what the program does before it returns to the
    // browser is done before the page is first painted, while the GPU has nothing else to do. A
    // browser that limits what it compiles in the page's own thread (Chrome long allowed 4 KB
    // there) throws a RangeError: there it is compiled in the background, and the program starts
    // once it is ready.
    instantiateWasm: function(imports, ready) {
      var module;
      try {
        module = new WebAssembly.Module(wasm);
      } catch (error) {
        if (!(error instanceof RangeError)) throw error;
        WebAssembly.instantiate(wasm, imports).then(function(result) { ready(result.instance); });
        return {};
      }
      ready(new WebAssembly.Instance(module, imports));
      return {};
    },
    print: function(line) {
      show(line);
      console.log(line);
    },
    printErr: function(line) {
      show(line);
      console.warn(line);
    },
    onFrame: function() {
      benzeneViewer.frames += 1;
      explainSoon();
    },
    onPixel: function(frame, at, rgba) {
      if (!pixel || at[0] !== pixel[0] || at[1] !== pixel[1]) return;
      shown.drawn = {frame: frame, rgba: rgba};
      if (shown.frame === frame) render();
    },
    onPress: delivered,
    noWebGL2: function() {
      status.textContent = 'Ce navigateur n\'offre pas WebGL 2, dont le visualiseur a besoin : ' +
          'essayez un navigateur a jour (tous ont WebGL 2 depuis 2017 a 2021).';
    },
    onExit: function(code) {
      benzeneViewer.exitStatus = code;
      letGo();
      controls.forEach(function(button) { button.disabled = true; });
      relaunch.hidden = false;
      if (code === 0) {
        status.textContent =
            'Le visualiseur est termine. Le bouton Relancer, ou recharger la page, le redemarre.';
      }
    },
  };
})();
