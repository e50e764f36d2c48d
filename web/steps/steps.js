// "Pas a pas", the page's panel: the button that puts the mode on, the last frame's calls as the
// program made them (Module.steps, as JSON), grouped by its routines, and the picture as the
// calls up to the one chosen leave it (Module.stepTo). A call is chosen by a tap on its line, by
// the slider, or by the arrows on the list: one call, or one group with Page Up and Page Down.
// Beside the list, the state after the call, each entry that the call changed marked. The
// loader hands it the frames drawn (benzeneSteps.frameDrawn).
//
// Each new frame gives a new list; the chosen call stays the same call of the same group (a
// group's length changes from look to look). With the mode off, nothing of it runs.
var benzeneSteps = (function() {
  var button = document.getElementById('steps');
  var panel = document.getElementById('steps-panel');
  var summary = document.getElementById('steps-summary');
  var slider = document.getElementById('steps-slider');
  var list = document.getElementById('steps-list');
  var stateBox = document.getElementById('steps-state');
  var depthButton = document.getElementById('steps-depth');
  var depthNote = document.getElementById('steps-depth-note');
  var on = false;
  var depth = false;    // the depth buffer shown in place of the colours
  var range = null;     // the frame's [nearest, farthest] window depths, while it is
  var frame = null;     // Module.steps' last answer
  var chosen = -1;      // the step shown, from 0; the last step is the whole frame
  var place = null;     // the chosen step as {group, offset}, to find it again in the next frame
  var lines = [];       // the list's line for each step
  var queued = false;
  var shownUpTo = -1;   // the call the picture is drawn to, -1 for the whole frame

  // Tells the window which call the picture is drawn to, for whoever reads it.
  function showUpTo(step) {
    shownUpTo = step;
    if (Module['pictureUpTo']) Module['pictureUpTo'](step);
  }

  var enumNames = {0x1700: 'GL_MODELVIEW', 0x1701: 'GL_PROJECTION', 0x1b01: 'GL_LINE',
                   0x1b02: 'GL_FILL', 0x1b00: 'GL_POINT'};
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

  var entries = [
    ['Mode de matrice', function(s) { return enumName(s.matrixMode); }],
    ['Profondeur de la pile model-view', function(s) { return String(s.modelviewDepth); }],
    ['Sommet de la pile model-view', function(s) {
      var rows = [];
      for (var r = 0; r < 4; ++r) {
        rows.push([0, 1, 2, 3].map(function(c) { return number(s.modelview[c * 4 + r]); }).join('  '));
      }
      return rows.join(' / ');
    }],
    ['Eclairage (GL_LIGHTING)', function(s) { return s.lighting ? 'allume' : 'eteint'; }],
    ['Lumieres allumees', function(s) {
      var names = [];
      s.lights.forEach(function(enabled, i) { if (enabled) names.push('GL_LIGHT' + i); });
      return names.length ? names.join(', ') : 'aucune';
    }],
    ['Mode des polygones (avant, arriere)', function(s) {
      return enumName(s.polygonMode[0]) + ', ' + enumName(s.polygonMode[1]);
    }],
    ['Couleur courante', function(s) { return '(' + s.colour.map(number).join(', ') + ')'; }],
    ['Position raster', function(s) {
      return s.rasterValid ? '(' + s.raster.map(number).join(', ') + ')' : 'invalide';
    }],
  ];
  function showState() {
    var states = Module['stepState'](chosen);
    if (!states) return [];
    var after = states.after, before = states.before;
    var changed = [];
    stateBox.textContent = '';
    entries.forEach(function(entry) {
      var now = entry[1](after), was = entry[1](before);
      var term = document.createElement('dt'), value = document.createElement('dd');
      term.textContent = entry[0];
      value.textContent = now;
      if (now !== was) {
        term.className = value.className = 'changed';
        value.textContent = now + ' (change)';
        changed.push(entry[0]);
      }
      stateBox.appendChild(term);
      stateBox.appendChild(value);
    });
    return changed;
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

  function choose(i, focus) {
    chosen = Math.max(0, Math.min(last(), i));
    remember();
    show(focus);
    draw();
  }
  // The picture at the chosen step: the frame cut after it, its colours or its depths. The pixel
  // that "Expliquer un pixel" explains is explained, and read back, as the step leaves it.
  function draw() {
    if (!Module['stepTo']) return;
    showUpTo(chosen === last() ? -1 : chosen);
    Module['stepTo'](chosen);
    if (depth && range) Module['showDepth'](range[0], range[1]);
    benzeneExplanation.pictureChanged();
    if (Module['readWatchedPixel']) Module['readWatchedPixel']();
  }
  function show(focus) {
    slider.value = String(chosen);
    lines.forEach(function(line, i) {
      line.setAttribute('aria-current', i === chosen ? 'step' : 'false');
      line.tabIndex = i === chosen ? 0 : -1;
    });
    var line = lines[chosen];
    for (var box = line.closest('details'); box; box = box.parentElement.closest('details')) box.open = true;
    // The chosen line in the middle of the list's own scroll, the page left where it is.
    var at = line.getBoundingClientRect(), view = list.getBoundingClientRect();
    if (at.top < view.top || at.bottom > view.bottom) {
      list.scrollTop += at.top - view.top - (view.height - at.height) / 2;
    }
    if (focus) line.focus({preventScroll: true});
    var changed = showState();
    var g = groupOf(chosen);
    var said = 'Appel ' + (chosen + 1) + ' sur ' + frame.steps.length + ' : ' +
        frame.steps[chosen].reading + (g >= 0 ? ', dans ' + frame.groups[g].name : '') + '. ' +
        (changed.length ? 'Il change : ' + changed.join(', ') + '.' : 'Il ne change rien de l\'etat montre.') +
        (chosen === last() ? ' L\'image entiere.' : '');
    // The live region speaks when what it says changes, not at every frame of a drag.
    if (summary.textContent !== said) summary.textContent = said;
    benzeneViewer.step = {chosen: chosen, count: frame.steps.length, frame: benzeneViewer.frames};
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
  slider.addEventListener('input', function() { if (frame) choose(Number(slider.value), false); });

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
    show(false);
    // The frame's own read-back of the watched pixel was left to the step, where one was shown.
    var shownBefore = shownUpTo;
    showUpTo(chosen === last() ? -1 : chosen);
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

  function setOn(value) {
    on = value;
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
    document.body.classList.toggle('stepping', on);
    panel.hidden = !on;
    if (on) {
      place = null;
      if (Module['redraw']) Module['redraw']();
    } else {
      if (depth) setDepth(false);
      showUpTo(-1);
      frame = null;
      lines = [];
      list.textContent = '';
      summary.textContent = '';
      // The whole frame again.
      if (Module['redraw']) Module['redraw']();
    }
  }
  button.addEventListener('click', function() { setOn(!on); });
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
