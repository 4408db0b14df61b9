// The page around the game: loading bar, configuration, the profile in the
// browser's storage with one writing tab at a time, the page's visibility as
// the game's focus, the browser's back as the game's back key, sound after
// the first touch and stopped while hidden, the turn-your-phone screen, and
// the stand-in advertisement overlay.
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

  // The page's own few words, in the player's language where we have it.
  const chinese = /^zh\b/i.test(navigator.language || '');
  const words = chinese ? {
    otherTab: '游戏已在另一个标签页中打开。',
    playHere: '在这里玩',
    noSaving: '不保存进度地玩',
    notSavingOtherTab: '不保存进度：游戏在另一个标签页中打开。',
    tookOver: '游戏已在另一个标签页中继续，这里不再保存进度。',
    noStorage: '不保存进度：此浏览器没有为游戏提供存储空间。',
    cannotStart: '游戏无法启动：',
    turn: '请把手机竖过来',
    waiting: '正在等待另一个标签页保存…',
  } : {
    otherTab: 'Marchlands is open in another tab.',
    playHere: 'Play here',
    noSaving: 'Play without saving',
    notSavingOtherTab: 'Not saving: the game is open in another tab.',
    tookOver: 'The game went on in another tab; this tab no longer saves.',
    noStorage: 'Not saving: this browser gives the game no storage.',
    cannotStart: 'The game cannot start: ',
    turn: 'Turn your phone upright',
    waiting: 'Waiting for the other tab to save…',
  };

  function fail(message) {
    loading.classList.add('failed');
    loading.hidden = false;
    statusLine.textContent = message;
    console.error('marchlands: ' + message);
  }

  // What the program said on its error stream, for a start that fails.
  const errorLines = [];
  // main ended without starting the game: say what it said, naming the
  // page setting behind a command-line option.
  function startFailed() {
    let said = errorLines.filter((line) => /^marchlands: /.test(line)).pop() || 'see the console';
    said = said.replace(/^marchlands: /, '');
    for (const [key, option] of Object.entries(answerOptions))
      if (said.includes(option))
        said = said.split(option).join('"' + key + '"') + ' (the page address or config.json)';
    fail(words.cannotStart + said);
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

  // The profile folder is kept in one IndexedDB store, a record per file.
  // After each commit only the files that changed are written, in one small
  // transaction; at most one runs, and one asked for meanwhile runs after
  // it, so the last commit always reaches the storage.
  const folder = '/profile';
  const storeName = 'files';
  const profile = {
    db: null,
    // Whether this tab writes: false without storage, while another tab
    // writes, or when the player chose to play without saving.
    saving: false,
    writing: null,
    again: false,
    written: new Map(),
    savesDone: 0,
    lastSaveMs: [],
  };

  function request(idb) {
    return new Promise((done, failed) => {
      idb.onsuccess = () => done(idb.result);
      idb.onerror = () => failed(idb.error);
    });
  }

  function openStorage() {
    return new Promise((done, failed) => {
      if (!window.indexedDB) {
        failed(new Error('this browser has no IndexedDB'));
        return;
      }
      const opening = indexedDB.open('marchlands', 1);
      opening.onupgradeneeded = () => opening.result.createObjectStore(storeName);
      opening.onsuccess = () => done(opening.result);
      opening.onerror = () => failed(opening.error);
      opening.onblocked = () => failed(new Error('the storage is blocked by another version of the page'));
    });
  }

  // Profiles saved before the store above were kept by Emscripten's IDBFS,
  // in a database named after the folder: read once, when ours is empty.
  function readOlderProfile() {
    return new Promise((done) => {
      const opening = indexedDB.open(folder);
      opening.onupgradeneeded = () => opening.transaction.abort();
      opening.onerror = () => done([]);
      opening.onsuccess = () => {
        const db = opening.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) {
          db.close();
          done([]);
          return;
        }
        const all = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').getAll();
        const keys = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').getAllKeys();
        Promise.all([request(all), request(keys)]).then(([values, names]) => {
          db.close();
          done(names.map((name, i) => [String(name), values[i]])
            .filter(([name, value]) => name.startsWith(folder + '/') && value && value.contents)
            .map(([name, value]) => [name.slice(folder.length + 1), new Uint8Array(value.contents)]));
        }, () => { db.close(); done([]); });
      };
    });
  }

  async function readStoredFiles() {
    const files = profile.db.transaction(storeName, 'readonly').objectStore(storeName);
    const [names, contents] = await Promise.all([request(files.getAllKeys()), request(files.getAll())]);
    let found = names.map((name, i) => [String(name), new Uint8Array(contents[i])]);
    if (!found.length) {
      found = await readOlderProfile();
      if (found.length)
        console.info('marchlands: the profile kept by an earlier version of the page is read');
    }
    return found;
  }

  // Journals are only ever read mid-commit, and a lock file means nothing
  // to another tab: neither is kept.
  const keptFile = (name) => !/-journal$|-wal$|-shm$|\.lock$/.test(name);

  function changedFiles() {
    const FS = Module.FS;
    const changed = [];
    const present = new Set();
    for (const name of FS.readdir(folder)) {
      const path = folder + '/' + name;
      if (name === '.' || name === '..' || !keptFile(name) || !FS.isFile(FS.stat(path).mode))
        continue;
      present.add(name);
      const stamp = FS.stat(path).mtime.getTime() + ':' + FS.stat(path).size;
      if (profile.written.get(name) !== stamp)
        changed.push([name, FS.readFile(path), stamp]);
    }
    const gone = [...profile.written.keys()].filter((name) => !present.has(name));
    return { changed, gone };
  }

  function writeChanges() {
    const started = performance.now();
    const { changed, gone } = changedFiles();
    if (!changed.length && !gone.length)
      return Promise.resolve();
    return new Promise((done) => {
      // Relaxed: done once the browser has the data, not once the disk has
      // it; a closed tab keeps it, only a power cut could lose it.
      const transaction = profile.db.transaction(storeName, 'readwrite', { durability: 'relaxed' });
      const files = transaction.objectStore(storeName);
      for (const [name, bytes] of changed)
        files.put(bytes, name);
      for (const name of gone)
        files.delete(name);
      // Sent now, not when the frame's task ends: the commit comes in the
      // middle of a frame that may go on to reload the scene.
      if (transaction.commit)
        transaction.commit();
      transaction.oncomplete = () => {
        for (const [name, , stamp] of changed)
          profile.written.set(name, stamp);
        for (const name of gone)
          profile.written.delete(name);
        ++profile.savesDone;
        profile.lastSaveMs.push(performance.now() - started);
        if (profile.lastSaveMs.length > 100)
          profile.lastSaveMs.shift();
        done();
      };
      transaction.onerror = transaction.onabort = () => {
        console.error('marchlands: the profile cannot be saved to the browser storage: ' + transaction.error);
        done();
      };
    });
  }

  // Called by the game after every commit.
  function syncStorage() {
    if (!profile.saving || !profile.db)
      return profile.writing || Promise.resolve();
    if (profile.writing) {
      profile.again = true;
      return profile.writing;
    }
    profile.writing = writeChanges().then(() => {
      profile.writing = null;
      if (profile.again) {
        profile.again = false;
        return syncStorage();
      }
    });
    return profile.writing;
  }

  // One tab writes the profile at a time; the browser's lock says which.
  const lockName = 'marchlands-profile';
  const channel = window.BroadcastChannel ? new BroadcastChannel(lockName) : null;
  let releaseLock = null;
  // Another tab has taken the profile over: the game waits under a notice.
  let takenOver = false;

  function holdLock(lock) {
    if (!lock)
      return null;
    return new Promise((release) => { releaseLock = release; });
  }

  // Resolves true with the lock held, or false when the player chose to play
  // without saving. With the lock taken, the page asks, and meanwhile waits
  // in the lock's queue: a tab that was only closing (a reload) lets it go
  // at once and the question goes with it; a live one is asked to let go
  // when the player chooses to play here.
  function takeTheProfile() {
    if (!navigator.locks) {
      console.warn('marchlands: this browser cannot tell tabs apart; a second tab could overwrite this one\'s progress');
      return Promise.resolve(true);
    }
    return new Promise((decided) => {
      navigator.locks.request(lockName, { ifAvailable: true }, (lock) => {
        if (lock) {
          decided(true);
          return holdLock(lock);
        }
        const giveUp = new AbortController();
        navigator.locks.request(lockName, { signal: giveUp.signal }, (queued) => {
          panel.hidden = true;
          decided(true);
          return holdLock(queued);
        }).catch(() => {});
        const release = () => {
          statusLine.textContent = words.waiting;
          if (channel)
            channel.postMessage({ type: 'release' });
        };
        if (sessionStorage.getItem('marchTakeOver')) {
          sessionStorage.removeItem('marchTakeOver');
          release();
          return null;
        }
        ask(words.otherTab, [
          [words.playHere, release],
          [words.noSaving, () => { giveUp.abort(); decided(false); }],
        ]);
        return null;
      });
    });
  }

  // Another tab takes over: the last commit is saved, then the lock is let
  // go; this tab stops saving and says so.
  if (channel) {
    channel.onmessage = async (event) => {
      if (!event.data || event.data.type !== 'release' || !releaseLock)
        return;
      await syncStorage();
      profile.saving = false;
      const release = releaseLock;
      releaseLock = null;
      release();
      takenOver = true;
      turned();
      ask(words.tookOver, [[words.playHere, () => {
        sessionStorage.setItem('marchTakeOver', '1');
        location.reload();
      }]]);
    };
  }

  // A panel of the page over the game, with its choices.
  const panel = document.getElementById('panel');
  function ask(text, choices) {
    panel.querySelector('.text').textContent = text;
    const buttons = panel.querySelector('.choices');
    buttons.replaceChildren();
    for (const [label, chosen] of choices) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.addEventListener('click', () => { panel.hidden = true; chosen(); });
      buttons.append(button);
    }
    panel.hidden = false;
  }

  const notice = document.getElementById('notice');
  function notSaving(why) {
    notice.textContent = why;
    notice.hidden = false;
    console.warn('marchlands: ' + why);
  }

  function mountProfile() {
    Module.addRunDependency('profile');
    Module.FS.mkdir(folder);
    (async () => {
      const writer = await takeTheProfile();
      try {
        profile.db = await openStorage();
      } catch (error) {
        notSaving(words.noStorage);
        console.error('marchlands: the browser storage cannot be opened: ' + error);
        Module.marchNotSaving = words.noStorage;
        return;
      }
      try {
        for (const [name, bytes] of await readStoredFiles()) {
          Module.FS.writeFile(folder + '/' + name, bytes);
          if (writer) {
            const stat = Module.FS.stat(folder + '/' + name);
            profile.written.set(name, stat.mtime.getTime() + ':' + stat.size);
          }
        }
      } catch (error) {
        console.error('marchlands: the stored profile cannot be read: ' + error);
      }
      profile.saving = writer;
      if (!writer) {
        notSaving(words.notSavingOtherTab);
        Module.marchNotSaving = words.notSavingOtherTab;
      }
    })().finally(() => Module.removeRunDependency('profile'));
    // Ask the browser not to evict the profile when space runs short.
    if (navigator.storage && navigator.storage.persist)
      navigator.storage.persist().then((granted) =>
        console.info('marchlands: persistent storage ' + (granted ? 'granted' : 'not granted (the browser may evict it)')),
      () => {});
  }

  // Browsers start audio only after a gesture: resume SDL's context on the
  // first touch, click or key.
  function resumeAudio() {
    const sdl = Module.SDL2;
    const context = sdl && sdl.audioContext;
    if (context && context.state === 'suspended' && document.visibilityState !== 'hidden')
      context.resume();
  }
  for (const type of ['touchend', 'pointerup', 'keydown'])
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });

  // Hidden (tab switched, phone locked, app left) is the game's focus loss;
  // the sound stops with it and comes back only if it was playing.
  let audioWasRunning = false;
  function visibility(hidden) {
    if (Module.calledRun && Module._march_page_hidden)
      Module._march_page_hidden(hidden ? 1 : 0);
    const sdl = Module.SDL2;
    const context = sdl && sdl.audioContext;
    if (!context)
      return;
    if (hidden) {
      audioWasRunning = audioWasRunning || context.state === 'running';
      if (context.state === 'running')
        context.suspend();
    } else if (audioWasRunning) {
      audioWasRunning = false;
      context.resume();
    }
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

  // The browser's back never leaves the game: the page keeps an entry of its
  // own on top, and going back to it is the game's back key (the leave
  // panel). Under the stand-in video, back closes the video, unpaid.
  function keepBackInTheGame() {
    if (!history.state || !history.state.marchlands)
      history.pushState({ marchlands: true }, '');
    window.addEventListener('popstate', () => {
      history.pushState({ marchlands: true }, '');
      if (videoTimer !== null)
        endVideo(false);
      else if (Module._march_back)
        Module._march_back();
    });
  }

  // A phone held sideways shows the turn screen; the match waits under it.
  const turn = document.getElementById('turn');
  turn.querySelector('.text').textContent = words.turn;
  const sideways = window.matchMedia('(orientation: landscape) and (max-height: 600px)');
  function turned() {
    turn.hidden = !sideways.matches;
    if (Module.calledRun && Module._march_page_covered)
      Module._march_page_covered(sideways.matches || takenOver ? 1 : 0);
  }
  sideways.addEventListener('change', turned);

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
    printErr: function (text) {
      errorLines.push(text);
      if (errorLines.length > 20)
        errorLines.shift();
      console.error(text);
    },
    setStatus: startUpStatus,
    marchProgress: showProgress,
    marchMayLoad: registerServiceWorker,
    onAbort: function (what) { fail('The game stopped: ' + what); },
    marchStarted: function () {
      fill.style.width = '100%';
      loading.hidden = true;
      canvas.focus();
      keepBackInTheGame();
      turned();
    },
    marchFailed: startFailed,
    marchSyncStorage: syncStorage,
    marchShowVideo: showVideo,
  };

  // Hooks for the browser tests: the scene as the desktop's --dump writes it.
  if (query.has('test')) {
    window.marchlands = {
      dump: function () { return JSON.parse(Module.UTF8ToString(Module._march_dump())); },
      syncsDone: function () { return profile.savesDone; },
      idle: function () { return !profile.writing; },
      saving: function () { return profile.saving; },
      // Milliseconds from a commit to its transaction's end, latest last.
      saveTimes: function () { return profile.lastSaveMs.slice(); },
      // The profile as the browser's storage holds it, base64, or null.
      storedProfile: async function () {
        const db = await openStorage();
        const bytes = await request(db.transaction(storeName, 'readonly').objectStore(storeName).get('profile.db'));
        db.close();
        if (!bytes)
          return null;
        let text = '';
        for (let i = 0; i < bytes.length; i += 8192)
          text += String.fromCharCode.apply(null, new Uint8Array(bytes).subarray(i, i + 8192));
        return btoa(text);
      },
      // Replaces a stored file, as a damaged profile would be found by the
      // next page; this one saves nothing more, or its leaving would write
      // its own copy back over it.
      storeFile: async function (name, text) {
        await syncStorage();
        profile.saving = false;
        const db = await openStorage();
        const transaction = db.transaction(storeName, 'readwrite');
        transaction.objectStore(storeName).put(new TextEncoder().encode(text), name);
        await new Promise((done) => { transaction.oncomplete = done; });
        db.close();
      },
      audioState: function () {
        const context = Module.SDL2 && Module.SDL2.audioContext;
        return context ? context.state : 'none';
      },
      videoShowing: function () { return videoTimer !== null; },
      closeVideo: function () { endVideo(false); },
    };
  }

  window.addEventListener('error', function (event) {
    if (!Module.calledRun)
      fail('The game cannot start: ' + event.message);
  });
})();
