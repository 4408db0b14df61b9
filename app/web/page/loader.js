// The game's download: its code (marchlands.wasm), its data (the content and
// the font, marchlands.data) and the script that runs them (marchlands.js),
// fetched at once under one loading bar, then handed to Emscripten's script,
// which would otherwise fetch the code and the data itself and report only
// the data. The bar's last part is the start-up: the code compiled, the data
// unpacked, main run until the first frame is drawn.
'use strict';

(function () {
  const files = ['marchlands.wasm', 'marchlands.data', 'marchlands.js'];
  // The share of the bar the download takes; the start-up fills the rest.
  const DownloadShare = 0.85;

  // What each file weighs as the page reads it: a compressed transfer
  // announces only its compressed length.
  async function expectedSizes() {
    try {
      const response = await fetch('sizes.json');
      if (response.ok)
        return await response.json();
    } catch (error) {
      // Below: each response's own length, when it has one.
    }
    return {};
  }

  // The response as fetched, its bytes counted on a copy: the code keeps
  // its URL, which the browser's cache of compiled code goes by.
  function fetchCounted(name, expected, progress) {
    return fetch(name).then(function (response) {
      if (!response.ok)
        throw new Error(name + ' answered ' + response.status);
      const length = Number(response.headers.get('Content-Length'));
      if (!expected[name] && length && !response.headers.get('Content-Encoding'))
        expected[name] = length;
      if (response.body) {
        const reader = response.clone().body.getReader();
        let read = 0;
        (function next() {
          reader.read().then(function (chunk) {
            if (chunk.done)
              return;
            read += chunk.value.byteLength;
            progress(name, read);
            next();
          }, function () {});
        })();
      }
      return response;
    });
  }

  async function compile(response) {
    // Streaming compilation needs the server's application/wasm type; any
    // other host still gets the game.
    if (WebAssembly.compileStreaming && (response.headers.get('Content-Type') || '').startsWith('application/wasm'))
      return WebAssembly.compileStreaming(response);
    return WebAssembly.compile(await response.arrayBuffer());
  }

  async function load() {
    const Module = window.Module;
    if (!(await Module.marchMayLoad()))
      return;
    const expected = await expectedSizes();
    const read = {};
    function progress(name, bytes) {
      read[name] = bytes;
      let done = 0;
      let total = 0;
      for (const file of files) {
        done += read[file] || 0;
        total += Math.max(expected[file] || 0, read[file] || 0);
      }
      if (total)
        Module.marchProgress(DownloadShare * done / total, 'Downloading…');
    }
    progress(files[0], 0);
    const [code, data, script] = await Promise.all([
      fetchCounted('marchlands.wasm', expected, progress).then(compile),
      fetchCounted('marchlands.data', expected, progress).then((response) => response.arrayBuffer()),
      fetchCounted('marchlands.js', expected, progress).then((response) => response.text()),
    ]);
    Module.marchProgress(DownloadShare, 'Starting…');

    Module.instantiateWasm = function (imports, receive) {
      WebAssembly.instantiate(code, imports).then(function (instance) {
        Module.marchProgress(DownloadShare + (1 - DownloadShare) / 3, 'Starting…');
        receive(instance, code);
      }, function (error) {
        Module.onAbort('the code cannot start: ' + error);
      });
      return {};
    };
    let packaged = data;
    Module.getPreloadedPackage = function () {
      const answer = packaged;
      packaged = null;
      return answer;
    };
    // From here on the page runs these files: a newer build waits for the next visit.
    Module.marchCodeStarted = true;
    const element = document.createElement('script');
    element.textContent = script;
    document.body.appendChild(element);
  }

  load().catch(function (error) {
    window.Module.onAbort('the game cannot be downloaded: ' + (error && error.message ? error.message : error));
  });
})();
