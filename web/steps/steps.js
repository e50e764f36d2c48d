// "Pas a pas", the page's panel: the button that puts the mode on, the program's calls as it made
// them (Module.steps, as JSON): its start-up's, its last reshape's and the last frame's, grouped
// by its routines, and the picture as the calls up to the one chosen leave it (Module.stepTo). A
// call is chosen by the buttons (one call, one group, repeated while held), a tap on its line,
// the slider, or the arrows on the list: one call, or one group with Page Up and Page Down.
// Under the chosen call, what it changed; beside the list, the state after it in full, each
// entry that the call changed marked. The loader hands it the frames drawn
// (benzeneSteps.frameDrawn).
//
// Each new frame gives a new list; the chosen call stays the same call of the same group (a
// group's length changes from look to look). With the mode off, nothing of it runs.
var benzeneSteps = (function() {
  var button = document.getElementById('steps');
  var panel = document.getElementById('steps-panel');
  var summary = document.getElementById('steps-summary');
  var slider = document.getElementById('steps-slider');
  var list = document.getElementById('steps-list');
  var stateBox = document.getElementById('steps-state-entries');
  var stateBefore = document.getElementById('steps-state-before');
  var stateFolder = document.getElementById('steps-state');
  var stateOpenChosen = false;  // whether the student has opened or closed the whole state
  var justOpened = false;       // the mode put on, its first list not yet shown
  var head = document.getElementById('steps-head');
  var changesBox = document.createElement('div');  // under the chosen call
  changesBox.id = 'steps-changes';
  var depthButton = document.getElementById('steps-depth');
  var depthNote = document.getElementById('steps-depth-note');
  var picture = document.getElementById('picture');
  // A phone's screen, upright or sideways, as the page's layout has it: no wider than 600 CSS px,
  // or no taller than 500.
  var smallScreen = {width: 600, height: 500};
  var nav = document.getElementById('steps-nav');
  var on = false;
  var depth = false;    // the depth buffer shown in place of the colours
  var range = null;     // the frame's [nearest, farthest] window depths, while it is
  var frame = null;     // Module.steps' last answer
  var chosen = -1;      // the step shown, from 0; the last step is the whole frame; the steps
                        // before frame.frameFirst are the start-up's and the reshape's
  var place = null;     // the chosen step as {group, offset}, to find it again in the next frame
  var lines = [];       // the list's line for each step
  var queued = false;
  var shownUpTo = -1;   // the call the picture is drawn to, -1 for the whole frame

  // The picture at a step, as the frame's call it is drawn to: -1 for the whole frame, which the
  // window shows through the start-up's and the reshape's calls, as they draw nothing.
  function frameCall(step) {
    return step === last() || step < frame.frameFirst ? -1 : step - frame.frameFirst;
  }
  // Tells the window which of the frame's calls the picture is drawn to, for whoever reads it.
  function showUpTo(step) {
    shownUpTo = step;
    if (Module['pictureUpTo']) Module['pictureUpTo'](step);
  }

  var enumNames = {0x1700: 'GL_MODELVIEW', 0x1701: 'GL_PROJECTION', 0x1b01: 'GL_LINE',
                   0x1b02: 'GL_FILL', 0x1b00: 'GL_POINT', 0x0404: 'GL_FRONT', 0x0405: 'GL_BACK',
                   0x0408: 'GL_FRONT_AND_BACK', 0x0900: 'GL_CW', 0x0901: 'GL_CCW',
                   0x1d00: 'GL_FLAT', 0x1d01: 'GL_SMOOTH', 0x0200: 'GL_NEVER', 0x0201: 'GL_LESS',
                   0x0202: 'GL_EQUAL', 0x0203: 'GL_LEQUAL', 0x0204: 'GL_GREATER',
                   0x0205: 'GL_NOTEQUAL', 0x0206: 'GL_GEQUAL', 0x0207: 'GL_ALWAYS'};
  function enumName(value) { return enumNames[value] || '0x' + value.toString(16); }
  function number(x) { return String(Math.round(x * 1000) / 1000); }

  // The innermost group that holds step i.
  function groupOf(i) {
    var found = -1;
    frame.groups.forEach(function(g, k) {
      if (g.first <= i && i <= g.last && (found < 0 || g.parent === found)) found = k;
    });
    return found;
  }
  function remember() {
    var g = groupOf(chosen);
    place = {group: g, name: g >= 0 ? frame.groups[g].name : '',
             offset: g >= 0 ? chosen - frame.groups[g].first : chosen, last: chosen === last()};
  }
  function last() { return frame.steps.length - 1; }
  // The same call of the same group in the new frame's list; the whole frame where it was.
  function findAgain() {
    if (!place || place.last) return last();
    var g = frame.groups[place.group];
    if (!g || g.name !== place.name) return last();
    return Math.min(g.first + place.offset, g.last);
  }

  // ---- The state after a call ------------------------------------------------------------------

  function vector(v) { return '(' + v.map(number).join(', ') + ')'; }
  function onOff(on) { return on ? 'allume' : 'eteint'; }
  // A matrix as it is written in mathematics, row by row; OpenGL keeps it column by column.
  function matrix(m) {
    var rows = [];
    for (var r = 0; r < 4; ++r) {
      rows.push([0, 1, 2, 3].map(function(c) { return number(m[c * 4 + r]); }).join('  '));
    }
    return rows.join('\n');
  }
  var matrixSaid = 'ecrite comme en mathematiques, ligne par ligne ; OpenGL la garde colonne par ' +
                   'colonne, sa translation dans ses 13e a 15e nombres';
  // A light's position or spot direction: as OpenGL keeps it, in eye coordinates, and where it
  // came from.
  function placed(now, given, what) {
    var text = vector(now);
    if (what === 'position') {
      text += now[3] === 0 ? '\nune direction, car w = 0' : '\nun point, car w = ' + number(now[3]);
    }
    if (!given) return text + '\nla valeur initiale d\'OpenGL, multipliee par rien';
    return text + '\ndonnee ' + vector(given) + ', multipliee par la matrice model-view du moment ' +
           'de l\'appel';
  }
  function lightEntries(i) {
    var name = 'GL_LIGHT' + i;
    var l = function(s) { return s.light[i]; };
    return [
      ['lights.' + i, name + ' : allumee', function(s) { return s.lights[i] ? 'oui' : 'non'; }],
      ['light.' + i + '.position', name + ' : position, dans le repere de l\'oeil', function(s) {
        return placed(l(s).position, l(s).givenPosition, 'position');
      }],
      ['light.' + i + '.spotDirection', name + ' : direction du spot, dans le repere de l\'oeil', function(s) {
        return placed(l(s).spotDirection, l(s).givenDirection, 'direction');
      }],
      ['light.' + i + '.ambient', name + ' : ambiante', function(s) { return vector(l(s).ambient); }],
      ['light.' + i + '.diffuse', name + ' : diffuse', function(s) { return vector(l(s).diffuse); }],
      ['light.' + i + '.specular', name + ' : speculaire', function(s) { return vector(l(s).specular); }],
      ['light.' + i + '.spotCutoff', name + ' : demi-angle du cone (GL_SPOT_CUTOFF)', function(s) {
        return number(l(s).spotCutoff) + (l(s).spotCutoff === 180 ? ', tout autour : pas de spot' : ' degres');
      }],
      ['light.' + i + '.spotExponent', name + ' : exposant du spot', function(s) { return number(l(s).spotExponent); }],
      ['light.' + i + '.attenuation', name + ' : attenuations (constante, lineaire, quadratique)', function(s) {
        return vector(l(s).attenuation);
      }],
    ];
  }
  function materialEntries(face, key) {
    var m = function(s) { return s[key]; };
    return [['ambiante', 'ambient'], ['diffuse', 'diffuse'], ['speculaire', 'specular'],
            ['emission', 'emission']].map(function(c) {
      return [key + '.' + c[1], 'Matiere ' + face + ' : ' + c[0], function(s) { return vector(m(s)[c[1]]); }];
    }).concat([[key + '.shininess', 'Matiere ' + face + ' : brillance (GL_SHININESS)', function(s) {
      return number(m(s).shininess);
    }]]);
  }
  var otherLights = function(s) {
    var names = [];
    for (var i = 4; i < s.lights.length; ++i) if (s.lights[i]) names.push('GL_LIGHT' + i);
    return names.length ? names.join(', ') : 'aucune';
  };
  // The state's sections, each entry the state's key that it shows (as Module.stepState names
  // it), its name, its value as text from a state given as JSON, and what the value means.
  var sections = [
    ['Les matrices', [
      ['matrixMode', 'Mode de matrice', function(s) { return enumName(s.matrixMode); }],
      ['projectionDepth', 'Pile de projection : profondeur', function(s) { return String(s.projectionDepth); }],
      ['projection', 'Matrice de projection', function(s) { return matrix(s.projection); }, matrixSaid],
      ['modelviewDepth', 'Pile model-view : profondeur', function(s) { return String(s.modelviewDepth); }],
      ['modelview', 'Matrice model-view (le sommet de la pile)', function(s) { return matrix(s.modelview); },
       matrixSaid],
    ]],
    ['La fenetre et les faces', [
      ['viewport', 'Viewport (x, y, largeur, hauteur)', function(s) { return s.viewport.join(', '); }],
      ['depthTest', 'Test de profondeur (GL_DEPTH_TEST)', function(s) { return onOff(s.depthTest); }],
      ['depthFunc', 'Fonction du test de profondeur', function(s) { return enumName(s.depthFunc); }],
      ['cullFace', 'Elimination des faces (GL_CULL_FACE)', function(s) { return onOff(s.cullFace); }],
      ['cullFaceMode', 'Face eliminee (glCullFace)', function(s) { return enumName(s.cullFaceMode); }],
      ['frontFace', 'Face avant (glFrontFace)', function(s) { return enumName(s.frontFace); }],
      ['polygonMode', 'Mode des polygones (avant, arriere)', function(s) {
        return enumName(s.polygonMode[0]) + ', ' + enumName(s.polygonMode[1]);
      }],
      ['clearColour', 'Couleur d\'effacement', function(s) { return vector(s.clearColour); }],
    ]],
    ['L\'eclairage', [
      ['lighting', 'Eclairage (GL_LIGHTING)', function(s) { return onOff(s.lighting); }],
      ['normalize', 'Normalisation des normales (GL_NORMALIZE)', function(s) { return onOff(s.normalize); }],
      ['autoNormal', 'Normales automatiques (GL_AUTO_NORMAL)', function(s) { return onOff(s.autoNormal); }],
      ['shadeModel', 'Modele d\'ombrage (glShadeModel)', function(s) { return enumName(s.shadeModel); }],
      ['lightModelAmbient', 'Ambiante du modele (GL_LIGHT_MODEL_AMBIENT)', function(s) { return vector(s.lightModelAmbient); }],
    ]],
    ['GL_LIGHT0', lightEntries(0)],
    ['GL_LIGHT1', lightEntries(1)],
    ['GL_LIGHT2', lightEntries(2)],
    ['GL_LIGHT3', lightEntries(3)],
    ['Les autres lumieres', [['lights.4-7', 'GL_LIGHT4 a GL_LIGHT7 : allumees', otherLights]]],
    ['La matiere', materialEntries('avant', 'front').concat(materialEntries('arriere', 'back'))],
    ['Les valeurs courantes', [
      ['colour', 'Couleur courante', function(s) { return vector(s.colour); }],
      ['normal', 'Normale courante', function(s) {
        return s.normalSpecified ? vector(s.normal)
            : 'non definie : glutSolidSphere dessine par des tableaux de sommets (glDrawElements), ' +
              'apres quoi OpenGL ne dit pas ce que vaut la normale courante';
      }],
      ['raster', 'Position raster', function(s) {
        var r = s.raster;
        return (s.rasterValid ? 'valide' : 'invalide') + '\nx ' + number(r[0]) + ', y ' + number(r[1]) +
               ' (dans la fenetre), z ' + number(r[2]) + ' (profondeur), w ' + number(r[3]) +
               ' (le w de decoupage)';
      }],
    ]],
  ];
  // The entries that a call gives a value to, whether or not the value is new, by the keys that
  // the sections name them by: a light's entry that every frame gives again, to the value the
  // frame before gave, is the call's all the same.
  var capKeys = {0x0b50: 'lighting', 0x0b71: 'depthTest', 0x0b44: 'cullFace', 0x0ba1: 'normalize',
                 0x0d80: 'autoNormal'};
  var lightKeys = {0x1200: 'ambient', 0x1201: 'diffuse', 0x1202: 'specular', 0x1203: 'position',
                   0x1204: 'spotDirection', 0x1205: 'spotExponent', 0x1206: 'spotCutoff',
                   0x1207: 'attenuation', 0x1208: 'attenuation', 0x1209: 'attenuation'};
  var lightZero = 0x4000;
  var projectionMode = 0x1701;  // GL_PROJECTION
  // A light's entry: its switch where `what` is null; the switches of the four not shown in full.
  function lightKey(light, what) {
    var i = light - lightZero;
    return i >= 4 ? 'lights.4-7' : what ? 'light.' + i + '.' + what : 'lights.' + i;
  }
  var matrixCalls = {glLoadIdentity: 1, glRotatef: 1, glTranslatef: 1, glTranslated: 1,
                     glMultMatrixf: 1, glMultMatrixd: 1, gluPerspective: 1, gluLookAt: 1};
  var given = {glViewport: 'viewport', glDepthFunc: 'depthFunc', glClearColor: 'clearColour',
               glPolygonMode: 'polygonMode', glLightModelfv: 'lightModelAmbient', glMatrixMode: 'matrixMode',
               glColor4fv: 'colour', glNormal3f: 'normal', glRasterPos3f: 'raster', glBitmap: 'raster',
               glutBitmapCharacter: 'raster'};
  function entriesGiven(line, before) {
    var call = /^(\w+)\(([^,)]*)(?:, ([^,)]*))?/.exec(line);
    if (!call) return [];
    var name = call[1], first = Number(call[2]), second = Number(call[3]);
    var modelview = before.matrixMode !== projectionMode;
    var top = modelview ? 'modelview' : 'projection';
    var depth = modelview ? 'modelviewDepth' : 'projectionDepth';
    if (name === 'glEnable' || name === 'glDisable') {
      return [first >= lightZero && first < lightZero + 8 ? lightKey(first, null) : capKeys[first]];
    }
    if (name === 'glLightfv' || name === 'glLightf') return [lightKey(first, lightKeys[second])];
    if (matrixCalls[name]) return [top];
    if (name === 'glPushMatrix' || name === 'glPopMatrix') return [depth, top];
    return given[name] ? [given[name]] : [];
  }

  // Where the state before a run's first call came from.
  var runBefore = {
    startUp: 'Avant le premier appel du demarrage, l\'etat est l\'etat initial d\'OpenGL (le ' +
             'viewport excepte, que la fenetre a donne a la creation du contexte).',
    reshape: 'Avant le premier appel de la fenetre, l\'etat est ce que le programme avait laisse ' +
             'quand la fenetre a change de taille.',
    frame: 'Avant le premier appel de l\'image, l\'etat est ce qu\'ont laisse le demarrage, la ' +
           'fenetre et l\'image d\'avant.',
  };
  // An entry's term and value; `how` says whether the call changed it ('changed', `was` its
  // value before) or gave it the value it had ('given').
  function entryFor(key, name, now, how, was, said) {
    var term = document.createElement('dt'), value = document.createElement('dd');
    term.textContent = name;
    term.setAttribute('data-state', key);
    value.textContent = now;
    if (said) {
      var note = document.createElement('span');
      note.className = 'said';
      note.textContent = '\n' + said;
      value.appendChild(note);
    }
    if (how) {
      term.className = value.className = how;
      value.appendChild(document.createTextNode(
          how === 'changed' ? '\n(avant : ' + was.replace(/\n/g, ' ; ') + ')' : '\n(redonnee : la meme valeur)'));
    }
    return [term, value];
  }
  // The whole state after the chosen call beside the list, and under the call what it changed
  // and what it gave again: the names of the entries it changed, and of those it gave again.
  var stateShown = {text: null, said: null};  // the state last written, and what it changed
  function showState() {
    var states = Module['stepState'](chosen);
    if (!states) return {changed: [], given: []};
    // A new frame of the same look at the same call (a drag's) leaves the state as it was: the
    // panel is not written again.
    var text = chosen + ' ' + frame.steps[chosen].line + ' ' + JSON.stringify(states);
    if (text === stateShown.text) return stateShown.said;
    var after = states.after, before = states.before;
    var changed = [], again = [];
    var set = entriesGiven(frame.steps[chosen].line, before);
    var changes = document.createElement('dl');
    stateBox.textContent = '';
    stateBefore.textContent = states.runFirst ? runBefore[states.run] : '';
    sections.forEach(function(section) {
      var heading = document.createElement('h3');
      heading.textContent = section[0];
      var entries = document.createElement('dl');
      section[1].forEach(function(entry) {
        var key = entry[0], name = entry[1];
        var now = entry[2](after), was = entry[2](before);
        var how = now !== was ? 'changed' : set.indexOf(key) >= 0 ? 'given' : '';
        entryFor(key, name, now, how, was, entry[3]).forEach(function(node) { entries.appendChild(node); });
        if (how) {
          (how === 'changed' ? changed : again).push(name);
          entryFor(key, name, now, how, was).forEach(function(node) { changes.appendChild(node); });
        }
      });
      stateBox.appendChild(heading);
      stateBox.appendChild(entries);
    });
    changesBox.textContent = '';
    var title = document.createElement('p');
    title.textContent = changed.length || again.length ? 'L\'appel ' + (chosen + 1) + ' donne :'
        : 'L\'appel ' + (chosen + 1) + ' ne change rien de l\'etat.';
    changesBox.appendChild(title);
    if (changed.length || again.length) changesBox.appendChild(changes);
    stateShown = {text: text, said: {changed: changed, given: again}};
    return stateShown.said;
  }

  // ---- The list --------------------------------------------------------------------------------

  function lineText(i) {
    var step = frame.steps[i];
    return (i + 1) + '. ' + step.reading + (step.part ? ' : ' + step.part : '');
  }
  function lineFor(i) {
    var item = document.createElement('li');
    var call = document.createElement('button');
    call.type = 'button';
    call.className = 'call';
    call.setAttribute('data-step', i);
    call.tabIndex = -1;
    call.textContent = lineText(i);
    call.addEventListener('click', function() { choose(i, true); });
    item.appendChild(call);
    lines[i] = call;
    return item;
  }
  // A group's lines, its inner groups folded inside it.
  function groupFor(k) {
    var g = frame.groups[k];
    var box = document.createElement('details');
    box.open = g.parent < 0;
    box.setAttribute('data-group', k);
    var title = document.createElement('summary');
    title.textContent = g.name + ' (appels ' + (g.first + 1) + ' a ' + (g.last + 1) + ')';
    box.appendChild(title);
    var items = document.createElement('ol');
    items.start = g.first + 1;
    box.appendChild(items);
    for (var i = g.first; i <= g.last; ++i) {
      var inner = -1;
      frame.groups.forEach(function(h, n) { if (h.parent === k && h.first === i) inner = n; });
      if (inner >= 0) {
        var holder = document.createElement('li');
        holder.appendChild(groupFor(inner));
        items.appendChild(holder);
        i = frame.groups[inner].last;
      } else {
        items.appendChild(lineFor(i));
      }
    }
    return box;
  }
  function build() {
    list.textContent = '';
    lines = [];
    frame.groups.forEach(function(g, k) { if (g.parent < 0) list.appendChild(groupFor(k)); });
    slider.max = String(last());
  }

  // ---- Choosing a step -------------------------------------------------------------------------

  // The page may move to show the call, but for the slider, which would move from under the
  // finger.
  function choose(i, focus, keepPage) {
    chosen = Math.max(0, Math.min(last(), i));
    remember();
    show(focus, !keepPage);
    draw();
  }
  // The picture at the chosen step: the frame cut after it, its colours or its depths. The pixel
  // that "Expliquer un pixel" explains is explained, and read back, as the step leaves it.
  function draw() {
    if (!Module['stepTo']) return;
    showUpTo(frameCall(chosen));
    Module['stepTo'](chosen);
    if (depth && range) Module['showDepth'](range[0], range[1]);
    benzeneExplanation.pictureChanged();
    if (Module['readWatchedPixel']) Module['readWatchedPixel']();
  }
  // The part of the screen that the page's scrolling can show things in: below the picture
  // where it stays put above the list, above the buttons at the screen's foot.
  function screenBand() {
    var view = list.getBoundingClientRect();
    var band = {top: 0, bottom: innerHeight};
    var p = picture.getBoundingClientRect(), n = nav.getBoundingClientRect();
    if (getComputedStyle(picture).position === 'sticky' && p.right > view.left && p.left < view.right &&
        p.top <= 0) {
      band.top = Math.max(0, p.bottom);
    }
    if (n.bottom > n.top && n.top < band.bottom) band.bottom = n.top;
    return band;
  }
  // The chosen line and what it changed, where they can be seen together: the list's own
  // scroll brings them a little above the middle of what is seen of it, and where they are off
  // the screen (the page scrolled past the list, or not yet to it, or a short screen), the page
  // moves them onto it, as little as it must, the line first. The buttons, at the foot of the
  // screen, stay where they are.
  function bringIntoView(line, movePage) {
    var view = list.getBoundingClientRect(), band = screenBand();
    var top = Math.max(view.top, band.top), bottom = Math.min(view.bottom, band.bottom);
    if (bottom - top < 1) {  // none of the list on the screen: its own box is what it shows
      top = view.top;
      bottom = view.bottom;
    }
    var at = line.getBoundingClientRect(), below = changesBox.getBoundingClientRect();
    var height = below.bottom - at.top;
    if (at.top < top || below.bottom > bottom) {
      list.scrollTop += at.top - top - Math.max(0, (bottom - top - height) / 3);
    }
    if (!movePage) return;
    at = line.getBoundingClientRect();
    below = changesBox.getBoundingClientRect();
    var by = 0;
    if (below.bottom > band.bottom) by = below.bottom - band.bottom;
    if (at.top - by < band.top) by = at.top - band.top;
    if (Math.abs(by) >= 1) window.scrollBy(0, by);
  }
  // `chosenNow` where a student has just chosen the call, rather than a new frame come.
  function show(focus, chosenNow) {
    slider.value = String(chosen);
    lines.forEach(function(line, i) {
      line.setAttribute('aria-current', i === chosen ? 'step' : 'false');
      line.tabIndex = i === chosen ? 0 : -1;
    });
    var line = lines[chosen];
    for (var box = line.closest('details'); box; box = box.parentElement.closest('details')) box.open = true;
    var state = showState();
    line.parentElement.appendChild(changesBox);
    bringIntoView(line, chosenNow);
    if (focus) line.focus({preventScroll: true});
    var g = groupOf(chosen);
    var said = ['Appel ' + (chosen + 1) + ' sur ' + frame.steps.length + ' : ' +
                frame.steps[chosen].reading +
                (g >= 0 ? ', dans le groupe "' + frame.groups[g].name + '".' : '.')];
    if (state.changed.length) said.push('Il change : ' + state.changed.join(', ') + '.');
    if (state.given.length) said.push('Il redonne, a la meme valeur : ' + state.given.join(', ') + '.');
    if (!state.changed.length && !state.given.length) said.push('Il ne change rien de l\'etat.');
    if (chosen < frame.frameFirst) {
      said.push('Ces appels ne dessinent rien : l\'image est la fenetre telle qu\'elle est avant ' +
                'l\'effacement de l\'image suivante.');
    } else if (chosen === last()) {
      said.push('L\'image entiere.');
    }
    said = said.join(' ');
    // The live region speaks when what it says changes, not at every frame of a drag.
    if (summary.textContent !== said) summary.textContent = said;
    benzeneViewer.step = {chosen: chosen, count: frame.steps.length, frame: benzeneViewer.frames,
                          frameFirst: frame.frameFirst};
  }
  // The next group's first call, or the previous group's (the group's own first, when inside it).
  function groupStep(forward) {
    var starts = frame.groups.map(function(g) { return g.first; }).sort(function(a, b) { return a - b; });
    if (forward) {
      for (var i = 0; i < starts.length; ++i) if (starts[i] > chosen) return starts[i];
      return last();
    }
    for (var k = starts.length - 1; k >= 0; --k) if (starts[k] < chosen) return starts[k];
    return 0;
  }
  list.addEventListener('keydown', function(event) {
    var moves = {ArrowDown: chosen + 1, ArrowUp: chosen - 1, Home: 0, End: frame ? last() : 0};
    var to = event.key in moves ? moves[event.key]
           : event.key === 'PageDown' ? groupStep(true)
           : event.key === 'PageUp' ? groupStep(false) : null;
    if (to === null || !frame) return;
    event.preventDefault();
    choose(to, true);
  });
  slider.addEventListener('input', function() { if (frame) choose(Number(slider.value), false, true); });
  // The buttons: one call, or one group, back or on; held, they run through the calls. They keep
  // their place as the list moves under them, and the focus stays on them.
  var moves = {'back': function() { return chosen - 1; }, 'on': function() { return chosen + 1; },
               'group-back': function() { return groupStep(false); },
               'group-on': function() { return groupStep(true); }};
  Array.prototype.forEach.call(document.querySelectorAll('#steps-nav button'), function(b) {
    var move = moves[b.getAttribute('data-move')];
    benzeneHoldable(b, function() { if (frame) choose(move(), false); }, true);
  });

  // After the frame's own task is done with it, before the picture is shown: the list of the
  // frame just drawn, and the picture cut at the chosen call.
  function refresh() {
    queued = false;
    if (!on || !Module['steps']) return;
    var next = Module['steps']();
    if (!next || !next.steps.length) return;
    // A frame of the same shape (a turn) changes a few lines' arguments: only those are written
    // again, where another look builds the list anew.
    var same = frame && lines.length === next.steps.length &&
               JSON.stringify(frame.groups) === JSON.stringify(next.groups);
    var before = frame;
    frame = next;
    if (same) {
      next.steps.forEach(function(step, i) {
        var was = before.steps[i];
        if (was.reading !== step.reading || was.part !== step.part) lines[i].textContent = lineText(i);
      });
    } else {
      build();
    }
    chosen = findAgain();
    remember();
    fitNav();  // the layout may have changed with the frame (the other mode put on or off)
    show(false);
    // The panel opens where the student sees it: as it grew above the button that opened it, the
    // page may have kept the button in place, and the panel out of sight.
    if (justOpened) {
      justOpened = false;
      var h = head.getBoundingClientRect();
      if (h.top < 0 || h.bottom > innerHeight) head.scrollIntoView({block: 'start'});
    }
    // The frame's own read-back of the watched pixel was left to the step, where one was shown.
    var shownBefore = shownUpTo;
    showUpTo(frameCall(chosen));
    if (!depth && chosen === last() && shownBefore >= 0 && Module['readWatchedPixel']) {
      Module['readWatchedPixel']();
    }
    if (depth) {
      range = Module['depthRange']();
      Module['depthView'](true);  // at the canvas's size, as it now is
      showRange();
    }
    if (depth || chosen !== last()) draw();
  }
  function showRange() {
    depthNote.textContent = range ? 'En gris, la profondeur de chaque pixel dans la fenetre, ' +
        'etiree sur celles de l\'image : de la plus proche, ' + range[0].toFixed(4) + ', en blanc, ' +
        'a la plus lointaine, ' + range[1].toFixed(4) + ', en gris sombre ; le fond, reste a la ' +
        'profondeur 1 de l\'effacement, en noir. De 0 a 1 sans etirement, tout serait presque noir.' : '';
    benzeneViewer.depthRange = range;
  }
  function setDepth(value) {
    depth = value;
    depthButton.setAttribute('aria-pressed', depth ? 'true' : 'false');
    depthNote.hidden = !depth;
    if (!depth) {
      range = null;
      showRange();
    }
    if (Module['depthView']) Module['depthView'](depth);
    if (Module['redraw']) Module['redraw']();
  }
  depthButton.addEventListener('click', function() { setDepth(!depth); });

  // The buttons stay at the foot of the screen where they take one row of a screen tall enough
  // for it; elsewhere they stay in the panel's flow.
  var oneRow = 60;          // CSS px: the buttons' 44, the band's padding, and a margin
  var leastScreen = 250;    // CSS px of height, below which a band of 60 is a quarter of it
  function fitNav() {
    nav.classList.remove('unstuck');
    var stuck = on && nav.getBoundingClientRect().height <= oneRow && innerHeight >= leastScreen;
    nav.classList.toggle('unstuck', !stuck);
    document.documentElement.classList.toggle('steps-nav-stuck', stuck);
  }
  window.addEventListener('resize', function() { if (on) fitNav(); });
  function setOn(value) {
    on = value;
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
    document.body.classList.toggle('stepping', on);
    fitNav();
    panel.hidden = !on;
    if (on) {
      place = null;
      // The whole state beside the list where there is room for it; on a phone, a tap away, the
      // call's changes under it.
      if (!stateOpenChosen) {
        folderSet = innerWidth > smallScreen.width && innerHeight > smallScreen.height;
        stateFolder.open = folderSet;
      }
      justOpened = true;
      if (Module['redraw']) Module['redraw']();
    } else {
      if (depth) setDepth(false);
      showUpTo(-1);
      frame = null;
      lines = [];
      stateShown = {text: null, said: null};
      list.textContent = '';
      summary.textContent = '';
      // The whole frame again.
      if (Module['redraw']) Module['redraw']();
    }
  }
  button.addEventListener('click', function() { setOn(!on); });
  var folderSet = null;  // what the page last set the folder to
  stateFolder.addEventListener('toggle', function() {
    if (stateFolder.open !== folderSet) stateOpenChosen = true;
    folderSet = stateFolder.open;
  });
  document.getElementById('steps-close').addEventListener('click', function() {
    setOn(false);
    button.focus({preventScroll: true});
  });

  return {
    // The viewer has stopped: the mode is put off, and its list with it.
    end: function() {
      if (on) setOn(false);
    },
    frameDrawn: function() {
      if (!on || queued) return;
      queued = true;
      queueMicrotask(refresh);
    },
  };
})();
