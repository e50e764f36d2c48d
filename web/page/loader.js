// Starts the viewer in the page: the WebAssembly comes from the page itself, standard output
// goes to the text area and the console, and the page says when the program has ended.
var benzeneViewer = {frames: 0, exitStatus: null};
var Module = (function() {
  var canvas = document.getElementById('canvas');
  var output = document.getElementById('output');
  var status = document.getElementById('status');
  var text = atob(document.getElementById('wasm').textContent);
  var wasm = new Uint8Array(text.length);
  for (var i = 0; i < text.length; ++i) wasm[i] = text.charCodeAt(i);
  function show(line) {
    output.value += line + '\n';
    output.scrollTop = output.scrollHeight;
  }
  canvas.focus();
  return {
    canvas: canvas,
    wasmBinary: wasm,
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
    },
    noWebGL2: function() {
      status.textContent = 'Ce navigateur n\'offre pas WebGL 2, dont le visualiseur a besoin : ' +
          'essayez un navigateur a jour (tous ont WebGL 2 depuis 2017 a 2021).';
    },
    onExit: function(code) {
      benzeneViewer.exitStatus = code;
      if (code === 0) {
        status.textContent =
            'Le visualiseur est termine. Rechargez la page pour le relancer.';
      }
    },
  };
})();
