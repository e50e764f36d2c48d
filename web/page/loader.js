// Starts the viewer in the page: the WebAssembly comes from the page itself, standard output
// goes to the message box and the console, the key table's buttons press the keys, and the page
// says when the program has ended.
// What the page has seen of the program: frames drawn, key presses delivered, its exit status.
// And, for "Expliquer un pixel", the pixel chosen and how many times one was.
var benzeneViewer = {frames: 0, presses: 0, exitStatus: null, pixel: null, picks: 0};
// A button that acts as a finger or the mouse presses it and, where `repeat` is set, again and
// again while it is held, as a held key repeats on most systems; Enter or Space on it, focused,
// acts once. `pressed`, where given, runs after a pointer's first press.
var benzeneHoldable = (function() {
  var repeatDelay = 500;          // ms before the first repeat
  var repeatInterval = 1000 / 30; // then thirty a second
  var held = null;  // {button, pointerId, timer}
  function letGo() {
    if (!held) return;
    clearTimeout(held.timer);
    held = null;
  }
  document.addEventListener('visibilitychange', function() {
    if (document.hidden) letGo();
  });
  var holdable = function(button, act, repeat, pressed) {
    button.addEventListener('pointerdown', function(event) {
      if (event.button !== 0 || button.disabled) return;
      event.preventDefault();
      letGo();
      act();
      if (repeat) {
        held = {button: button, pointerId: event.pointerId, timer: 0};
        button.setPointerCapture(event.pointerId);
        var again = function() {
          act();
          held.timer = setTimeout(again, repeatInterval);
        };
        held.timer = setTimeout(again, repeatDelay);
      }
      if (pressed) pressed();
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
      if (event.detail === 0 && !button.disabled) act();
    });
    button.addEventListener('contextmenu', function(event) { event.preventDefault(); });
  };
  // Whatever is held is let go: the controls are being disabled.
  holdable.letGo = letGo;
  return holdable;
})();
var Module = (function() {
  var canvas = document.getElementById('canvas');
  var viewer = document.getElementById('viewer');
  var output = document.getElementById('output');
  var status = document.getElementById('status');
  var fullScreen = document.getElementById('fullscreen');
  var relaunch = document.getElementById('relaunch');
  var controls = Array.prototype.slice.call(document.querySelectorAll('#keys button[data-key]'));
  var teaching = [document.getElementById('explain'), document.getElementById('steps')];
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
  var repeats = {ArrowUp: true, ArrowDown: true, ArrowLeft: true, ArrowRight: true,
                 PageUp: true, PageDown: true};

  function press(key) {
    if (Module['pressKey']) Module['pressKey'](key);
  }
  function backToCanvas() {
    // The keyboard goes on acting on the viewer: Space is the viewer's, not a click on the
    // button last pressed.
    canvas.focus({preventScroll: true});
  }
  controls.forEach(function(button) {
    var key = button.getAttribute('data-key');
    benzeneHoldable(button, function() { press(key); }, repeats[key] === true, backToCanvas);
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

  // Where the viewer is not running (it has ended, or the browser has no WebGL 2), every
  // control is disabled, the teaching modes closed, and the status says why.
  function stopControls() {
    benzeneHoldable.letGo();
    controls.forEach(function(button) { button.disabled = true; });
    benzeneExplanation.end();
    benzeneSteps.end();
    teaching.forEach(function(button) {
      button.disabled = true;
      button.setAttribute('aria-describedby', 'status');
    });
  }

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
      benzeneExplanation.frameDrawn();
      benzeneSteps.frameDrawn();
    },
    onPixel: function(frame, at, rgba) { benzeneExplanation.pixelRead(frame, at, rgba); },
    onTap: function(x, y) { benzeneExplanation.tapped(x, y); },
    onPress: delivered,
    noWebGL2: function() {
      status.textContent = 'Ce navigateur n\'offre pas WebGL 2, dont le visualiseur a besoin : ' +
          'essayez un navigateur a jour (tous ont WebGL 2 depuis 2017 a 2021).';
      stopControls();
    },
    onExit: function(code) {
      benzeneViewer.exitStatus = code;
      stopControls();
      relaunch.hidden = false;
      if (code === 0) {
        status.textContent =
            'Le visualiseur est termine. Le bouton Relancer, ou recharger la page, le redemarre.';
      }
    },
  };
})();
