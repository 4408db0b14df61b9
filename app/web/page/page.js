// The page around the game: loading bar, configuration, the profile folder in
// the browser's storage, the page's visibility as the game's focus, sound
// after the first touch, and the stand-in advertisement overlay.
'use strict';

(function () {
  const query = new URLSearchParams(window.location.search);
  const loading = document.getElementById('loading');
  const fill = document.getElementById('loading-fill');
  const statusLine = document.getElementById('loading-status');
  const canvas = document.getElementById('canvas');

  // The configuration's keys and the command-line options they become.
  const answerOptions = {
    email: '--publisher-email',
    moreGames: '--publisher-more-games',
    policy: '--publisher-policy',
    deleteAccount: '--publisher-delete-account',
    logLevel: '--log-level',
    seed: '--seed',
  };

  function fail(message) {
    loading.classList.add('failed');
    loading.hidden = false;
    statusLine.textContent = message;
    console.error('marchlands: ' + message);
  }

  // main reads this very array, so the configuration is pushed into it
  // before main runs.
  const args = [];

  async function readConfiguration() {
    let config = {};
    try {
      const response = await fetch('config.json', { cache: 'no-cache' });
      if (response.ok)
        config = await response.json();
      else if (response.status !== 404)
        console.warn('marchlands: config.json answered ' + response.status + '; using the defaults');
    } catch (error) {
      console.warn('marchlands: config.json cannot be read (' + error + '); using the defaults');
    }
    // The URL's query overrides the file, key by key.
    for (const key of Object.keys(answerOptions))
      if (query.has(key))
        config[key] = query.get(key);
    for (const [key, option] of Object.entries(answerOptions)) {
      if (config[key] === undefined || config[key] === null)
        continue;
      args.push(option, String(config[key]));
    }
  }

  // Profile storage: at most one sync runs; one asked for meanwhile runs
  // after it, so the last committed write always reaches the storage.
  let syncing = false;
  let syncAgain = false;
  let syncsDone = 0;
  function syncStorage() {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    Module.FS.syncfs(false, function (error) {
      syncing = false;
      if (error)
        console.error('marchlands: the profile cannot be saved to the browser storage: ' + error);
      else
        ++syncsDone;
      if (syncAgain) {
        syncAgain = false;
        syncStorage();
      }
    });
  }

  function mountProfile() {
    const FS = Module.FS;
    FS.mkdir('/profile');
    FS.mount(FS.filesystems.IDBFS, {}, '/profile');
    Module.addRunDependency('profile');
    FS.syncfs(true, function (error) {
      if (error)
        console.error('marchlands: the stored profile cannot be read: ' + error);
      Module.removeRunDependency('profile');
    });
  }

  // Browsers start audio only after a gesture: resume SDL's context on the
  // first touch, click or key.
  function resumeAudio() {
    const sdl = Module.SDL2;
    const context = sdl && sdl.audioContext;
    if (context && context.state === 'suspended')
      context.resume();
  }
  for (const type of ['touchend', 'pointerup', 'keydown'])
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });

  // Hidden (tab switched, phone locked, app left) is the game's focus loss.
  function visibility(hidden) {
    if (Module.calledRun && Module._march_page_hidden)
      Module._march_page_hidden(hidden ? 1 : 0);
  }
  document.addEventListener('visibilitychange', function () {
    visibility(document.visibilityState === 'hidden');
  });
  window.addEventListener('pagehide', function () { visibility(true); });
  window.addEventListener('pageshow', function (event) {
    if (event.persisted)
      visibility(false);
  });

  // No pinch, double-tap zoom or long-press menu over the game.
  for (const type of ['gesturestart', 'gesturechange', 'dblclick', 'contextmenu'])
    document.addEventListener(type, function (event) { event.preventDefault(); }, { passive: false });
  document.addEventListener('touchmove', function (event) { event.preventDefault(); }, { passive: false });

  // The loading bar: loader.js reports the download of the code, the data and
  // the script as one share, the start-up moves it on; it is full only as it
  // goes away with the first frame.
  function showProgress(fraction, text) {
    const width = 100 * Math.min(1, Math.max(0, fraction));
    if (width > parseFloat(fill.style.width || '0'))
      fill.style.width = width.toFixed(1) + '%';
    if (text)
      statusLine.textContent = text;
  }
  // Emscripten's own steps after the download: its dependencies met, then main.
  function startUpStatus(text) {
    if (/^Running/.test(text))
      showProgress(0.95, 'Starting…');
  }

  // The canvas holds at most the game's design resolution, 1080 x 1920 (so
  // does every buffer the drawing keeps at its size): SDL sizes it by the
  // device pixel ratio, and a ratio of 3 on a phone costs memory and fill
  // rate the art is not made for. The ratio SDL reads is capped to that.
  function capPixelRatio() {
    const real = Object.getOwnPropertyDescriptor(Window.prototype, 'devicePixelRatio')
      || Object.getOwnPropertyDescriptor(window, 'devicePixelRatio');
    if (!real || !real.get)
      return;
    const DesignWidth = 1080;
    const DesignHeight = 1920;
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      get: function () {
        const ratio = real.get.call(window) || 1;
        const fits = Math.min(DesignWidth / window.innerWidth, DesignHeight / window.innerHeight);
        return Number.isFinite(fits) ? Math.min(ratio, Math.max(1, fits)) : ratio;
      },
    });
  }
  capPixelRatio();

  // The offline copy (sw.js). A newer build than the running one waits until
  // no game of the old one runs; found waiting before this page runs its
  // game, it takes over now and the page loads again, wholly from it.
  // Answers whether this page goes on to load the game.
  function registerServiceWorker() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext)
      return Promise.resolve(true);
    const workers = navigator.serviceWorker;
    const updating = Boolean(workers.controller);
    function takeOver(worker) {
      if (updating && !Module.marchCodeStarted) {
        worker.postMessage('marchlands-activate');
        return true;
      }
      return false;
    }
    workers.addEventListener('controllerchange', function () {
      // The first visit's worker takes the page over with nothing to replace.
      if (updating && !Module.marchCodeStarted)
        window.location.reload();
    });
    return workers.getRegistration().then(function (registration) {
      if (registration && registration.waiting && takeOver(registration.waiting)) {
        // The switch reloads the page; should it not come, the build that
        // runs the page now is whole and starts.
        return new Promise(function (done) { setTimeout(done, 8000, true); });
      }
      workers.register('sw.js').then(function (registered) {
        registered.addEventListener('updatefound', function () {
          const worker = registered.installing;
          worker.addEventListener('statechange', function () {
            if (worker.state === 'installed')
              takeOver(worker);
          });
        });
      }, function (error) {
        console.warn('marchlands: no offline copy: ' + error);
      });
      return true;
    }, function () { return true; });
  }

  // The stand-in advertisement: the game stops stepping while it shows.
  const video = document.getElementById('video');
  const videoCount = document.getElementById('video-count');
  let videoTimer = null;
  function endVideo(watched) {
    if (videoTimer === null)
      return;
    clearInterval(videoTimer);
    videoTimer = null;
    video.hidden = true;
    Module._march_video_ended(watched ? 1 : 0);
  }
  function showVideo(seconds) {
    let remaining = Math.max(1, Math.ceil(seconds));
    videoCount.textContent = remaining;
    video.hidden = false;
    videoTimer = setInterval(function () {
      --remaining;
      videoCount.textContent = remaining;
      if (remaining <= 0)
        endVideo(true);
    }, 1000);
  }
  document.getElementById('video-close').addEventListener('click', function () { endVideo(false); });

  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [mountProfile, function () {
      Module.addRunDependency('config');
      readConfiguration().finally(function () { Module.removeRunDependency('config'); });
    }],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    setStatus: startUpStatus,
    marchProgress: showProgress,
    marchMayLoad: registerServiceWorker,
    onAbort: function (what) { fail('The game stopped: ' + what); },
    marchStarted: function () {
      fill.style.width = '100%';
      loading.hidden = true;
      canvas.focus();
    },
    marchSyncStorage: syncStorage,
    marchShowVideo: showVideo,
  };

  // Hooks for the browser tests: the scene as the desktop's --dump writes it.
  if (query.has('test')) {
    window.marchlands = {
      dump: function () { return JSON.parse(Module.UTF8ToString(Module._march_dump())); },
      syncsDone: function () { return syncsDone; },
      idle: function () { return !syncing && !syncAgain; },
      videoShowing: function () { return videoTimer !== null; },
      closeVideo: function () { endVideo(false); },
    };
  }

  window.addEventListener('error', function (event) {
    if (!Module.calledRun)
      fail('The game cannot start: ' + event.message);
  });
})();
