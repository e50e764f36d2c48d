// "Expliquer un pixel", the page's panel: the button that puts the mode on, the marker on the
// pixel chosen (by a tap on the picture, which GLUT's window hands on, or by the arrows on the
// button), and the pixel's story as the program's explanation tells it (Module.explain, as JSON),
// with the colour read back from the picture. The loader hands it the frames drawn, the pixels
// read back and the taps (benzeneExplanation.frameDrawn, pixelRead, tapped); "Pas a pas" the
// pictures that it draws between frames (pictureChanged).
//
// The story is told in the order a student reads it: what is there, who covered the pixel, the
// facet and its weights, the equation with its numbers, from the corners to the pixel, and the
// exact point. Every number comes from the explanation; each sentence that speaks of a
// difference is said only where the numbers differ, and names the what-if of the explanation
// that accounts for it. Each sentence that makes a claim carries it as data-claim, for whoever
// checks the panel against its numbers.
var benzeneExplanation = (function() {
  var canvas = document.getElementById('canvas');
  var explainButton = document.getElementById('explain');
  var marker = document.getElementById('marker');
  var panel = document.getElementById('explanation');
  var summary = document.getElementById('explanation-summary');
  var body = document.getElementById('explanation-body');
  var explaining = false;
  // The pixel chosen, kept as a point of GLUT's window, in CSS pixels from its top left, at
  // the chosen device pixel's centre, with the window's size when it was last placed: so it
  // follows the picture, not the buffer, through a new ratio, a zoom and full screen.
  var point = null;       // {x, y, width, height}
  var pixel = null;       // the device pixel under it, [x, y] from the buffer's lower left
  var shown = {frame: -1, explanation: null, drawn: null};  // what the panel shows
  var queued = false;
  var opened = {};        // the disclosures the student opened, kept open from pick to pick
  var newPick = false;    // a pixel chosen anew, whose story is not yet shown
  var head = document.getElementById('explanation-head');
  var picture = document.getElementById('picture');

  // An 8-bit step, in which colours are compared: the drawn colour is read back in whole steps.
  var stepsPerUnit = 255;
  // Between the weights and the exact point, a difference of half a step or more is put down to
  // a cause by name.
  var sameColour = 0.5;
  // A part of a gap smaller than this shows as 0.00 at two places: it is not there.
  var shownPart = 0.005;
  // The weights' colour and the drawn colour agree within a step: the GPU rounds to 8 bits what
  // it interpolates in its own precision, which a correct rasterizer may do to either side.
  var gpuRounding = 1;
  // A what-if accounts for a difference where it takes away at least half of it.
  var accountedShare = 0.5;

  function bufferSize() { return [canvas.width, canvas.height]; }
  function windowSize() {
    var box = canvas.getBoundingClientRect();
    return [box.width, box.height];
  }
  // The device pixel under the point, as the window and its buffer now are. A new size of the
  // window (full screen) moves the point as the projection moves the picture: gluPerspective
  // keeps the vertical angle, so the picture scales with the window's height about its centre.
  // Mapped straight from the size it was placed at, a point comes back where it was with the
  // size. A new ratio alone leaves the point, and a device pixel of the new buffer is under it.
  function devicePixel() {
    if (!point) return null;
    var shape = windowSize(), size = bufferSize();
    if (!(shape[0] > 0 && shape[1] > 0)) return pixel;
    if (shape[0] !== point.width || shape[1] !== point.height) {
      var scale = shape[1] / point.height;
      point = {x: (point.x - point.width / 2) * scale + shape[0] / 2,
               y: (point.y - point.height / 2) * scale + shape[1] / 2,
               width: shape[0], height: shape[1]};
    }
    var across = Math.floor(point.x * size[0] / shape[0]);
    var down = Math.floor(point.y * size[1] / shape[1]);
    pixel = [Math.max(0, Math.min(size[0] - 1, across)),
             size[1] - 1 - Math.max(0, Math.min(size[1] - 1, down))];
    benzeneViewer.pixel = pixel.slice();
    return pixel;
  }
  function placeMarker() {
    if (!devicePixel()) return;
    var size = bufferSize(), shape = windowSize();
    marker.style.left = ((pixel[0] + 0.5) * shape[0] / size[0]) + 'px';
    marker.style.top = ((size[1] - pixel[1] - 0.5) * shape[1] / size[1]) + 'px';
  }
  // Chooses device pixel (x, y) of the buffer as it now is, from its lower left.
  function choose(x, y) {
    var size = bufferSize(), shape = windowSize();
    x = Math.max(0, Math.min(size[0] - 1, x));
    y = Math.max(0, Math.min(size[1] - 1, y));
    point = {x: (x + 0.5) * shape[0] / size[0], y: (size[1] - y - 0.5) * shape[1] / size[1],
             width: shape[0], height: shape[1]};
    explainPoint();
  }
  // The point chosen explained afresh: its marker, its read-back and its story.
  function explainPoint() {
    benzeneViewer.picks += 1;
    newPick = true;
    marker.hidden = false;
    placeMarker();
    if (Module['watchPixel']) Module['watchPixel'](devicePixel);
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
      if (!explaining || !point || !Module['explain']) return;
      if (Module['framePending'] && Module['framePending']()) return;  // its frame will ask again
      devicePixel();
      placeMarker();
      var explanation = Module['explain'](pixel[0], pixel[1]);
      if (!explanation) return;
      shown.explanation = explanation;
      shown.frame = Module['frameNumber'] ? Module['frameNumber']() : 0;
      render();
    }, 0);
  }

  // ---- Numbers and elements ------------------------------------------------------------------

  function fixed(value, digits) {
    var text = Number(value).toFixed(digits);
    return /^-0\.?0*$/.test(text) ? text.slice(1) : text;
  }
  function vector(values, digits) {
    return '(' + values.map(function(v) { return fixed(v, digits); }).join(', ') + ')';
  }
  function eightBit(colour) {
    return colour.slice(0, 3).map(function(c) { return Math.round(c * stepsPerUnit); });
  }
  // The largest difference between two colours over red, green and blue, in 8-bit steps; `b` in
  // steps already where `inSteps`.
  function apart(a, b, inSteps) {
    var most = 0;
    for (var k = 0; k < 3; ++k) {
      most = Math.max(most, Math.abs(a[k] * stepsPerUnit - (inSteps ? b[k] : b[k] * stepsPerUnit)));
    }
    return most;
  }
  function element(name, parent, text, className) {
    var e = document.createElement(name);
    if (text !== undefined && text !== null) e.textContent = text;
    if (className) e.className = className;
    (parent || body).appendChild(e);
    return e;
  }
  function swatch(parent, steps) {
    var s = element('span', parent, null, 'swatch');
    s.style.background = 'rgb(' + steps.join(',') + ')';
    s.setAttribute('aria-hidden', 'true');
    return s;
  }
  function heading(text) { return element('h3', body, text); }
  function paragraph(text, parent, claim, steps) {
    var p = element('p', parent || body);
    if (steps) swatch(p, steps);
    p.appendChild(document.createTextNode(text));
    if (claim) p.setAttribute('data-claim', claim);
    return p;
  }
  // A disclosure, kept open across picks once opened.
  function disclosure(parent, title, id) {
    var d = element('details', parent);
    element('summary', d, title);
    d.open = !!opened[id];
    d.addEventListener('toggle', function() { opened[id] = d.open; });
    return d;
  }
  function colourCell(row, colour, digits) {
    var c = row.insertCell();
    c.className = 'colour';
    swatch(c, eightBit(colour));
    c.appendChild(document.createTextNode(colour.slice(0, 3).map(function(v) {
      return fixed(v, digits);
    }).join(' ')));
    return c;
  }
  function table(parent, headers, caption) {
    var t = element('table', parent);
    if (caption) t.createCaption().textContent = caption;
    var head = t.createTHead().insertRow();
    headers.forEach(function(h) {
      var th = element('th', head, h);
      th.scope = 'col';
    });
    return t.createTBody();
  }

  // ---- The equation ----------------------------------------------------------------------------

  var lightNames = ['GL_LIGHT0', 'GL_LIGHT1', 'GL_LIGHT2', 'GL_LIGHT3', 'GL_LIGHT4',
                    'GL_LIGHT5', 'GL_LIGHT6', 'GL_LIGHT7'];
  function short(values) {
    return '(' + values.map(function(v) { return String(Number(fixed(v, 4))); }).join(', ') + ')';
  }
  function onlyAmbient(term) { return term.diffuse.every(function(c) { return c === 0; }); }
  // The spot's angle to its axis against its cut-off, with as many decimals as tell the two
  // apart, and its factor.
  function spotText(term) {
    var margin = Math.abs(term.cutoff - term.spotAngle);
    var digits = 1;
    while (digits < 4 && Number(fixed(margin, digits)) === 0) ++digits;
    var inside = term.spot > 0;
    return fixed(term.spotAngle, digits) + ' degres de l\'axe du spot, ' +
        (inside ? 'dans le' : 'hors du') + ' cone de ' + fixed(term.cutoff, 0) + ' degres, a ' +
        fixed(margin, digits) + ' degre' + (margin >= 2 ? 's' : '') + ' du bord : facteur du spot ' +
        fixed(term.spot, 0);
  }
  // The equation once, with the default material's numbers, as OpenGL has it for this program.
  function equation(lighting) {
    var a = lighting.materialAmbient[0], d = lighting.materialDiffuse[0];
    paragraph('couleur = ' + fixed(a, 1) + ' x l\'ambiant de la scene ' + short(lighting.sceneAmbient) +
              ' + la somme sur les lumieres allumees de : attenuation x spot x (' + fixed(a, 1) +
              ' x l\'ambiant de la lumiere + ' + fixed(d, 1) + ' x max(N.L, 0) x le diffus de la ' +
              'lumiere). ' + fixed(a, 1) + ' et ' + fixed(d, 1) + ' sont l\'ambiant et le diffus du ' +
              'materiau par defaut d\'OpenGL ; il n\'a ni speculaire ni emission, d\'ou aucun reflet. ' +
              'Chaque canal est ensuite plafonne a 1.', null, 'equation');
  }
  // One point's lighting, light by light: a row per light with its share as one swatch and three
  // numbers, its numbers put in below, and the detail behind a disclosure.
  function lightingRows(parent, lighting, id) {
    var a = lighting.materialAmbient[0], d = lighting.materialDiffuse[0];
    var rows = table(parent, ['Lumiere', 'Part (rouge vert bleu)']);
    rows.parentNode.setAttribute('data-of', id);
    var scene = rows.insertRow();
    element('th', scene, 'ambiant de la scene').scope = 'row';
    colourCell(scene, lighting.scene, 4);
    lighting.lights.forEach(function(term) {
      var row = rows.insertRow();
      element('th', row, lightNames[term.light]).scope = 'row';
      colourCell(row, term.share, 4);
      var put = rows.insertRow().insertCell();
      put.colSpan = 2;
      put.className = 'put';
      var inner = fixed(a, 1) + ' x ' + short(term.ambient);
      if (!onlyAmbient(term)) {
        inner += ' + ' + fixed(d, 1) + ' x max(' + fixed(term.normalDotLight, 3) + ', 0) x ' +
                 short(term.diffuse);
      }
      put.textContent = '= ' + fixed(term.attenuation, 4) + ' x ' + String(Number(fixed(term.spot, 4))) + ' x (' +
                        inner + ')';
      var detail = disclosure(put, 'le detail', id + '-' + term.light);
      var facts = element('ul', detail);
      if (onlyAmbient(term)) {
        element('li', facts, 'seulement de l\'ambiant : ni L ni N.L n\'y jouent, ni la ' +
                'position de la lumiere');
      } else {
        element('li', facts, 'L, vers la lumiere (repere du monde) : ' + vector(term.toLight, 3));
        element('li', facts, 'N.L : ' + fixed(term.normalDotLight, 3) +
                (term.normalDotLight <= 0 ? ', la surface ne fait pas face a la lumiere' : ''));
      }
      if (term.positional) {
        element('li', facts, 'distance : ' + fixed(term.distance, 3) + ', attenuation : ' +
                fixed(term.attenuation, 4));
      } else if (!onlyAmbient(term)) {
        element('li', facts, 'lumiere directionnelle : ni distance ni attenuation (1)');
      }
      if (term.spotlight) element('li', facts, spotText(term), 'spot').setAttribute('data-claim', 'spot');
    });
    var raw = rows.insertRow();
    element('th', raw, 'somme').scope = 'row';
    var rawCell = colourCell(raw, lighting.sum.map(function(c) { return Math.min(c, 1); }), 4);
    rawCell.lastChild.textContent = lighting.sum.map(function(v) { return fixed(v, 4); }).join(' ');
    rawCell.setAttribute('data-claim', 'sum');
    var clamped = rows.insertRow();
    element('th', clamped, 'plafonnee a 1').scope = 'row';
    colourCell(clamped, lighting.colour, 4).setAttribute('data-claim', 'clamped');
  }

  // ---- The story -------------------------------------------------------------------------------

  var kinds = {polygon: 'facette', edge: 'arete', segment: 'segment', bitmap: 'bitmap'};
  function verdict(entry, last) {
    if (entry.culled) {
      return entry.kind === 'edge'
          ? 'eliminee : l\'arete d\'une face arriere, que le fil de fer elimine avant de tracer ses aretes'
          : 'eliminee : une face arriere';
    }
    var kept = entry.depthTest ? 'gardee, plus proche que ce qui y etait' : 'gardee, sans test de profondeur';
    if (entry.kept) return entry === last ? kept + ' : c\'est elle qui fait le pixel' : kept + ', puis recouverte';
    return 'rejetee : pas plus proche que ce qui y etait';
  }
  function whatIsThere(e, kept) {
    heading('1. Ce qui est la');
    paragraph('Le pixel (' + e.x + ', ' + e.y + '), compte depuis le coin inferieur gauche de ' +
              'l\'image : ' + (kept ? kept.name : 'le fond') + '.', null, 'name');
  }
  function whoCovered(e, kept) {
    heading('2. Qui l\'a couvert, dans l\'ordre du dessin');
    if (e.history.length === 0) {
      paragraph('Aucune primitive ne couvre le centre du pixel : il garde la couleur d\'effacement ' +
                vector(e.clear.slice(0, 3), 2) + '.', null, 'background');
      return;
    }
    var list = element('ol', body, null, 'history');
    e.history.forEach(function(h) {
      element('li', list, h.name + ', ' + kinds[h.kind] + ' a la profondeur ' + fixed(h.depth, 6) + ' : ' +
              verdict(h, kept));
    });
    paragraph('La profondeur est le z de la fenetre : 0 au plan proche, 1 au plan lointain. Le test ' +
              'de profondeur garde un fragment plus proche que ce que le tampon tient deja.');
    if (!kept) paragraph('Aucune n\'est gardee : le pixel garde la couleur d\'effacement.', null, 'background');
  }
  function facetAndWeights(kept) {
    var facet = kept.kind === 'polygon';
    heading('3. ' + (facet ? 'La facette et ses poids'
                           : kept.kind === 'edge' ? 'L\'arete et ses poids' : 'Le segment et ses poids'));
    var rows = table(body, ['Sommet', 'Poids', 'Couleur']);
    kept.corners.forEach(function(c, i) {
      var row = rows.insertRow();
      element('th', row, String(i)).scope = 'row';
      row.insertCell().textContent = fixed(kept.weights[i], 4);
      colourCell(row, c.colour, 4);
    });
    paragraph('Les poids disent la part de chaque sommet au centre du pixel. Ils sont corriges de la ' +
              'perspective, comme WebGL interpole les couleurs : le poids de chaque sommet a l\'ecran, ' +
              'divise par son w, puis ramene a une somme de 1.');
    if (facet && kept.corners.length > 3) {
      var zero = kept.weights.map(function(w, i) { return w === 0 ? i : -1; })
          .filter(function(i) { return i >= 0; });
      paragraph('Une facette de ' + kept.corners.length + ' sommets est remplie en triangles depuis son ' +
                'sommet 0 : le centre tombe dans un seul d\'entre eux, et ' +
                (zero.length === 1 ? 'le sommet ' + zero[0] + ', hors de ce triangle, a le poids 0.'
                                   : 'les sommets ' + zero.join(' et ') + ', hors de ce triangle, ont le poids 0.'),
                null, 'fan');
    }
    var where = disclosure(body, 'Positions et normales des sommets (repere du monde, celui des axes)',
                           'corners');
    var list = element('ul', where);
    kept.corners.forEach(function(c, i) {
      element('li', list, 'sommet ' + i + ' : p = ' + vector(c.world, 3) +
              (c.lit ? ', N = ' + vector(c.normal, 3) : ''));
    });
  }
  function theEquation(kept) {
    var lit = kept.corners.filter(function(c) { return c.lit; });
    heading('4. L\'equation, aux sommets');
    if (lit.length === 0) {
      paragraph('Sans eclairage : chaque sommet a la couleur courante, ' +
                vector(kept.corners[0].colour.slice(0, 3), 2) + ', telle quelle.', null, 'unlit');
      return;
    }
    equation(lit[0].lighting);
    // The heaviest corner open, the others behind their disclosures.
    var heaviest = 0;
    kept.weights.forEach(function(w, i) { if (w > kept.weights[heaviest]) heaviest = i; });
    kept.corners.forEach(function(c, i) {
      if (!c.lit) return;
      var id = 'corner-' + i;
      if (opened[id] === undefined && i === heaviest) opened[id] = true;
      lightingRows(disclosure(body, 'Sommet ' + i + ', lumiere par lumiere', id), c.lighting, id);
    });
  }
  function toThePixel(e, kept, drawn) {
    heading('5. Des sommets au pixel');
    var steps = eightBit(kept.colour);
    if (kept.kind === 'bitmap') {
      paragraph('Une etiquette est un bitmap : chacun de ses fragments prend la couleur de la position ' +
                'raster, ' + vector(kept.colour.slice(0, 3), 4) + ', sans sommets ni poids.', null,
                'bitmap', steps);
    } else {
      paragraph('Les poids donnent ' + vector(kept.colour.slice(0, 3), 4) + ', soit (' + steps.join(', ') +
                ') en 8 bits.', null, 'weights', steps);
    }
    if (!drawn) {
      paragraph('Couleur dessinee : en cours de lecture.');
      return;
    }
    paragraph('Couleur dessinee, relue dans l\'image : (' + drawn.slice(0, 3).join(', ') + ').', null,
              'drawn', drawn.slice(0, 3));
    var off = apart(kept.colour, drawn, true);
    if (off <= gpuRounding) return null;
    var w = e.whatIf, best = null;
    w.shifted.forEach(function(s) {
      var by = apart(s.colour, drawn, true);
      if (by <= gpuRounding && (!best || by < best.by)) best = {sample: s, by: by};
    });
    var step = '1/' + Math.round(1 / w.shiftStep);
    if (best) {
      paragraph('L\'ecart de ' + fixed(off, 1) + ' pas vient du calage des sommets : le GPU cale ' +
                'chaque sommet sur sa grille de ' + step + ' de pixel, ce qui deplace les bords ' +
                'd\'autant. Le centre deplace de (' + fixed(best.sample.dx, 4) + ', ' +
                fixed(best.sample.dy, 4) + ') pixel, sur ' + best.sample.name + ', donne (' +
                eightBit(best.sample.colour).join(', ') + '), la couleur dessinee : le centre du ' +
                'pixel est assez pres d\'un bord pour que le calage change ce qu\'il echantillonne.',
                null, 'snap');
      return best.sample;
    } else {
      paragraph('L\'ecart de ' + fixed(off, 1) + ' pas reste inexplique : ni l\'arrondi du GPU, ni le ' +
                'centre deplace d\'un pas de sa grille (' + step + ' de pixel) ne le donnent.', null,
                'unexplained');
    }
    return null;
  }
  // The what-ifs that may account for the gap between the weights and the exact point, in the
  // order they are tried: the most particular first.
  var causes = [
    {name: 'spot', of: 'spotOfExact', text: function(x, kept) {
      return (spotSplit(kept) ? 'Le bord du cone du spot passe entre les sommets : les uns sont ' +
                                'dans le cone, les autres hors, et l\'interpolation etale sur la ' +
                                'facette ce que le point exact a ou n\'a pas. '
                              : 'Le bord du cone du spot passe entre les sommets et le point ' +
                                'exact : le facteur du spot des uns n\'est pas celui de l\'autre. ') +
             'Les sommets eclaires avec le facteur du spot du point exact donneraient (' + x + ').';
    }},
    {name: 'clamp', of: 'clampedAfter', text: function(x) {
      return 'OpenGL plafonne a 1 chaque sommet avant d\'interpoler, et la somme d\'un sommet au ' +
             'moins y depasse 1. Les sommes interpolees d\'abord, plafonnees ensuite, donneraient (' +
             x + ').';
    }},
    {name: 'interpolation', of: 'litAtCentre', text: function(x) {
      return 'OpenGL eclaire les sommets et interpole leurs couleurs ; l\'equation, elle, ne varie pas ' +
             'lineairement sur la facette. Eclairee au centre du pixel, avec la normale des sommets ' +
             'ponderee, la facette donnerait (' + x + ').';
    }},
  ];
  // Whether a spot's factor differs between the corners.
  function spotSplit(kept) {
    var factors = kept.corners.map(function(c) {
      var term = c.lit ? c.lighting.lights.filter(function(l) { return l.spotlight; })[0] : null;
      return term ? term.spot : null;
    });
    return factors.some(function(f) { return f !== factors[0]; });
  }
  // The parts of the gap between the exact point's colour and the drawn one, unrounded, on one
  // channel, in 8-bit steps, that add up to it: the cause's (the spot's edge or the clamp, where
  // its what-if is found), the interpolation across the facet, the sample's position (where the
  // GPU's snapping moved it to `moved`), and the rounding to 8 bits; those that are there.
  function gapParts(kept, drawn, found, moved, k) {
    var exact = kept.exact.colour[k] * stepsPerUnit, weights = kept.colour[k] * stepsPerUnit;
    var sample = moved ? moved.colour[k] * stepsPerUnit : weights;
    var parts = [];
    var between = weights;  // the weights as the cause's what-if would have them
    if (found && found.cause.name !== 'interpolation') {
      between = found.made[k] * stepsPerUnit;
      parts.push({size: between - weights, name: found.cause.name === 'spot'
          ? 'du bord du cone du spot (sans lui, les poids donneraient ' + fixed(between, 2) + ')'
          : 'du plafond a 1 avant l\'interpolation (plafonnes apres, ' + fixed(between, 2) + ')'});
    }
    parts.unshift({size: exact - between, name: 'd\'interpolation sur la facette (les poids donnent ' +
                   fixed(weights, 2) + ')'});
    if (moved) {
      parts.push({size: weights - sample, name: 'de la position de l\'echantillon (le centre ' +
                  'deplace donne ' + fixed(sample, 2) + ')'});
    }
    var rest = sample - drawn[k];
    parts.push({size: rest, name: Math.abs(rest) <= 0.5 + 1e-9 ? 'd\'arrondi a 8 bits'
                           : Math.abs(rest) <= gpuRounding ? 'd\'arrondi du GPU, qui peut aller d\'un cote ou de l\'autre'
                           : 'que rien de tout cela n\'explique'});
    return parts.filter(function(p) { return Math.abs(p.size) >= shownPart; });
  }
  var channelNames = ['le rouge', 'le vert', 'le bleu'];
  function exactPoint(e, kept, drawn, moved) {
    var x = kept.exact;
    heading('6. Le point exact');
    paragraph('Sur la vraie ' + (kept.name.indexOf('liaison') === 0 ? 'surface du cylindre' : 'sphere') +
              ', le rayon de l\'oeil par le centre du pixel arrive en p = ' + vector(x.world, 3) +
              ', ou la normale est N = ' + vector(x.normal, 3) + '.');
    if (x.lit) lightingRows(disclosure(body, 'Au point exact, lumiere par lumiere', 'exact'), x.lighting, 'exact');
    var steps = eightBit(x.colour);
    if (!drawn) {
      paragraph('L\'equation y donne (' + steps.join(', ') + ').', null, null, steps);
      return;
    }
    // Agreeing or not is said of the 8-bit values, as the sentence writes them.
    var differ = [0, 1, 2].filter(function(k) { return steps[k] !== drawn[k]; });
    if (!differ.length) {
      paragraph('L\'equation y donne (' + steps.join(', ') + ') : la couleur dessinee.', null, 'same', steps);
      return;
    }
    var gap = Math.max.apply(null, differ.map(function(k) { return Math.abs(steps[k] - drawn[k]); }));
    paragraph('L\'equation y donne (' + steps.join(', ') + '), a ' + gap + ' pas de la couleur ' +
              'dessinee, (' + drawn.slice(0, 3).join(', ') + ').', null, 'differs', steps);
    var model = apart(x.colour, kept.colour);
    var found = null;
    if (model > sameColour) {
      causes.forEach(function(c) {
        var made = e.whatIf[c.of];
        if (found || !made) return;
        if (apart(made, x.colour) <= (1 - accountedShare) * model) found = {cause: c, made: made};
      });
    }
    // The channel that is farthest off, and its gap in parts.
    var k = differ.reduce(function(best, c) {
      return Math.abs(x.colour[c] * stepsPerUnit - drawn[c]) > Math.abs(x.colour[best] * stepsPerUnit - drawn[best])
          ? c : best;
    }, differ[0]);
    var parts = gapParts(kept, drawn, found, moved, k);
    var said = parts.map(function(p) { return fixed(p.size, 2) + ' ' + p.name; });
    paragraph('Sur ' + channelNames[k] + ', ' + fixed(x.colour[k] * stepsPerUnit, 2) + ' contre ' + drawn[k] +
              ' : ' + (said.length > 1 ? said.slice(0, -1).join(', ') + ' et ' + said[said.length - 1]
                                       : said[0]) + '.', null, 'parts');
    if (model <= sameColour) return;
    if (found) {
      paragraph('Entre les poids et le point exact, ' + fixed(model, 1) + ' pas. ' +
                found.cause.text(eightBit(found.made).join(', '), kept), null, 'cause-' + found.cause.name);
    } else {
      paragraph('Entre les poids et le point exact, ' + fixed(model, 1) + ' pas, qu\'aucune de ces ' +
                'raisons n\'explique seule : le bord du spot, le plafond avant l\'interpolation, ' +
                'l\'interpolation elle-meme.', null, 'cause-none');
    }
  }

  // The element of the story that has the focus (a disclosure's title), to be found again in
  // the story written anew after a frame: by its kind and its text, and its place among those
  // alike; where its text changed with the numbers, by its place among those of its kind.
  function focusedInStory() {
    var active = document.activeElement;
    if (!active || active === body || !body.contains(active)) return null;
    var kind = [].slice.call(body.querySelectorAll(active.tagName));
    var alike = kind.filter(function(e) { return e.textContent === active.textContent; });
    return {tag: active.tagName, text: active.textContent, alike: alike.indexOf(active),
            place: kind.indexOf(active)};
  }
  function focusAgain(was) {
    if (!was) return;
    var kind = [].slice.call(body.querySelectorAll(was.tag));
    var alike = kind.filter(function(e) { return e.textContent === was.text; });
    var found = alike[was.alike] || kind[was.place];
    if (found) found.focus({preventScroll: true});
  }

  // A new pixel's story is read from its first line: where the panel's head is out of sight
  // (scrolled past, or under the picture that stays put above it), the page brings it just under
  // the picture, as a map's sheet shows a new place from its top.
  function showHead() {
    var p = picture.getBoundingClientRect(), h = head.getBoundingClientRect();
    var style = getComputedStyle(picture);
    var above = style.position === 'sticky' && p.right > h.left && p.left < h.right;
    // Where the picture stays put, it covers the screen's top down to its own foot, once stuck.
    var covered = above ? Math.max(0, p.bottom) : 0;
    if (h.top >= covered && h.bottom <= innerHeight) return;
    head.style.scrollMarginTop = (above ? (parseFloat(style.top) || 0) + p.height : 0) + 'px';
    head.scrollIntoView({block: 'start'});
  }
  function render() {
    var e = shown.explanation;
    if (!e) return;
    var focused = focusedInStory();
    var kept = null;
    e.history.forEach(function(entry) { if (entry.kept) kept = entry; });
    var drawn = shown.drawn && shown.drawn.frame === shown.frame ? shown.drawn.rgba : null;
    // The live region speaks when what it names changes (a new pick, or another primitive
    // under the same pixel after a key), not at every frame.
    var said = 'Le pixel (' + e.x + ', ' + e.y + ') : ' + (kept ? kept.name : 'le fond') + '.';
    if (summary.textContent !== said) summary.textContent = said;
    body.textContent = '';
    whatIsThere(e, kept);
    whoCovered(e, kept);
    if (kept && kept.kind !== 'bitmap') {
      facetAndWeights(kept);
      theEquation(kept);
    }
    var moved = kept ? toThePixel(e, kept, drawn) : null;
    if (!kept && drawn) {
      paragraph('Couleur dessinee, relue dans l\'image : (' + drawn.slice(0, 3).join(', ') + ').', null,
                'drawn', drawn.slice(0, 3));
    }
    if (kept && kept.exact) exactPoint(e, kept, drawn, moved);
    focusAgain(focused);
    // Once more as the drawn colour comes: the story as it first stands may be too short for the
    // page to scroll as far as its head needs.
    if (newPick) {
      newPick = !drawn;
      showHead();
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
    document.body.classList.toggle('explaining', on);
    panel.hidden = !on;
    marker.hidden = !on || !point;
    if (Module['watchPixel']) Module['watchPixel'](on ? devicePixel : null);
    if (on) {
      var size = bufferSize();
      if (!point) choose(Math.floor(size[0] / 2), Math.floor(size[1] / 2));
      else explainPoint();
    } else {
      summary.textContent = '';
      // The picture leaves the band that stays put as the page scrolls, and WebKit shows a
      // WebGL canvas that changes layers so as black until it draws again: a frame draws it.
      if (Module['redraw']) Module['redraw']();
    }
  }
  explainButton.addEventListener('click', function() { setExplaining(!explaining); });
  // The panel's own way out, where the panel has taken the place of the controls.
  document.getElementById('explanation-close').addEventListener('click', function() {
    setExplaining(false);
    explainButton.focus({preventScroll: true});
  });
  // On the control, with the mode on, the arrows move the pixel: one device pixel, ten with
  // Shift. The arrows on the picture stay the viewer's.
  explainButton.addEventListener('keydown', function(event) {
    if (!explaining || !point) return;
    var moves = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, 1], ArrowDown: [0, -1]};
    var move = moves[event.key];
    if (!move) return;
    event.preventDefault();
    var by = event.shiftKey ? 10 : 1;
    devicePixel();
    choose(pixel[0] + move[0] * by, pixel[1] + move[1] * by);
  });
  if (typeof ResizeObserver === 'function') new ResizeObserver(placeMarker).observe(canvas);

  return {
    frameDrawn: explainSoon,
    // The viewer has stopped: the mode is put off, and its story with it.
    end: function() {
      if (explaining) setExplaining(false);
    },
    // The picture changed without a frame ("Pas a pas" drew a step): the colour read back is
    // the old picture's, until the new one is read.
    pictureChanged: function() {
      shown.drawn = null;
      explainSoon();
    },
    pixelRead: function(frame, at, rgba) {
      if (!devicePixel() || at[0] !== pixel[0] || at[1] !== pixel[1]) return;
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
