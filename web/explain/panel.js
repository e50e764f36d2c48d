// "Expliquer un pixel", the page's panel: the button that puts the mode on, the marker on the
// pixel chosen (by a tap on the picture, which GLUT's window hands on, or by the arrows on the
// button), and the pixel's story as the program's explanation tells it (Module.explain, as JSON),
// with the colour read back from the picture. The loader hands it the frames drawn, the pixels
// read back and the taps (benzeneExplanation.frameDrawn, pixelRead, tapped).
var benzeneExplanation = (function() {
  var canvas = document.getElementById('canvas');
  var explainButton = document.getElementById('explain');
  var marker = document.getElementById('marker');
  var panel = document.getElementById('explanation');
  var summary = document.getElementById('explanation-summary');
  var body = document.getElementById('explanation-body');
  var explaining = false;
  var pixel = null;       // [x, y] in device pixels from the buffer's lower left
  var announced = null;   // the pixel the live region last spoke of
  var shown = {frame: -1, explanation: null, drawn: null};  // what the panel shows
  var queued = false;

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
  if (typeof ResizeObserver === 'function') new ResizeObserver(placeMarker).observe(canvas);

  return {
    frameDrawn: explainSoon,
    pixelRead: function(frame, at, rgba) {
      if (!pixel || at[0] !== pixel[0] || at[1] !== pixel[1]) return;
      shown.drawn = {frame: frame, rgba: rgba};
      if (shown.frame === frame) render();
    },
    // A tap on the picture, at device pixel (x, y) from the buffer's lower left: picks, with the
    // mode on.
    tapped: function(x, y) {
      if (explaining) choose(x, y);
    },
  };
})();
