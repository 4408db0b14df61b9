// The browser tests' harness: serves the built page on loopback, starts the
// system's Chromium headless, and plays the game through real touch events.
// State is read through the page's test hooks (?test): the same dump the
// desktop's --dump writes, and where an object lies on the canvas.
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import puppeteer from 'puppeteer-core';
import { decodePng } from './png.mjs';

export const site = resolve(process.env.MARCH_WEB_SITE ?? new URL('../../build/web/site', import.meta.url).pathname);
export const artifacts = resolve(process.env.MARCH_WEB_ARTIFACTS ?? join(site, '..', 'artifacts'));

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.svg': 'image/svg+xml',
};

/// A static server for the site folder on 127.0.0.1; counts the bytes it
/// sends. setSite(folder) serves another build from then on.
export async function serve() {
  let sent = 0;
  let root = site;
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(root, path.endsWith('/') ? join(path, 'index.html') : path);
    if (!file.startsWith(root + sep) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    const body = readFileSync(file);
    sent += body.length;
    response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream', 'Cache-Control': 'no-store' });
    response.end(body);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    bytesSent: () => sent,
    setSite: (folder) => { root = resolve(folder); },
    // The browser's kept-alive connections end too: the network is gone.
    close: () => new Promise((done) => { server.close(done); server.closeAllConnections(); }),
  };
}

export function findChromium() {
  for (const candidate of [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'])
    if (candidate && existsSync(candidate))
      return candidate;
  return null;
}

/// A headless Chromium with a profile of its own (so its storage starts
/// empty), or with the given profile folder, which then outlives it (a
/// browser restarted on it keeps its storage).
export async function launch({ profile } = {}) {
  const userDataDir = profile ?? mkdtempSync(join(tmpdir(), 'march-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
    '--disable-renderer-backgrounding', '--disable-background-timer-throttling', '--autoplay-policy=user-gesture-required'];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0)
    args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    if (!profile)
      rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

/// A phone-shaped page of the game, loaded until the menu is drawn. The
/// page's wall clock can be moved forward with setClockShift (milliseconds),
/// which also holds across reloads of this page. languages, when given, is
/// what the page's navigator.languages reports, as a browser set to them does;
/// before runs in the page before its own scripts; without wait it returns
/// once the page has loaded, before the game runs; with offline the page has
/// no network from the start.
export async function openGame(browser, server, { query = '', wait = true, before, languages, offline = false } = {}) {
  const page = await browser.newPage();
  if (offline)
    await page.setOfflineMode(true);
  page.consoleLines = [];
  page.on('console', (message) => page.consoleLines.push(message.text()));
  page.on('pageerror', (error) => page.consoleLines.push('pageerror: ' + error.message));
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await page.evaluateOnNewDocument(() => {
    const shift = Number(sessionStorage.getItem('marchClockShift') ?? 0);
    const realNow = Date.now;
    Date.now = () => realNow() + shift;
  });
  if (languages)
    await page.evaluateOnNewDocument((list) => {
      Object.defineProperty(navigator, 'languages', { get: () => list });
      Object.defineProperty(navigator, 'language', { get: () => list[0] });
    }, languages);
  if (before)
    await page.evaluateOnNewDocument(before);
  page.started = Date.now();
  await page.goto(server.url + '?test=1' + (query ? '&' + query : ''), { waitUntil: 'load' });
  if (wait)
    await waitForGame(page);
  return page;
}

export async function setClockShift(page, milliseconds) {
  await page.evaluate((value) => sessionStorage.setItem('marchClockShift', String(value)), milliseconds);
}

export async function waitForGame(page, timeout = 90000) {
  await page.waitForFunction(() => window.Module && Module.calledRun && window.marchlands
    && Module.marchFirstFrameAt && getComputedStyle(document.getElementById('loading')).display === 'none',
  { timeout, polling: 200 });
}

/// Reloads once every committed write has reached the browser's storage.
export async function reload(page, { synced = true } = {}) {
  if (synced)
    await until('the profile to be synced', () => page.evaluate(() => window.marchlands.idle()));
  await page.reload({ waitUntil: 'load' });
  await waitForGame(page);
}

/// The page hidden (another tab, the phone locked) or shown again.
export function hide(page, hidden) {
  return page.evaluate((value) => {
    Object.defineProperty(document, 'visibilityState', { value: value ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

/// Runs fn(dump) inside the page, so only its small answer crosses over.
export function inDump(page, fn, arg) {
  return page.evaluate(new Function('arg', `const dump = window.marchlands.dump(); return (${fn})(dump, arg);`), arg);
}

// Helpers evaluated on a dump inside the page.
export const dumpQueries = {
  // The shown button bound to component.method, or null.
  buttonBound: `(dump, { component, method }) => {
    for (const object of dump.objects) {
      if (!object.activeInHierarchy) continue;
      for (const c of object.components)
        if (c.type === 'Button' && c.enabled && (c.fields.onClick || []).some((b) => b.component === component && b.method === method))
          return object.path;
    }
    return null;
  }`,
  // Areas of the current level: path, layer (8 player, 6 opponent, 9 neutral), position.
  areas: `(dump) => dump.objects.filter((o) => o.activeInHierarchy && [6, 8, 9].includes(o.layer)
      && o.components.some((c) => ['SelectArea', 'Enemy', 'EmptyArea'].includes(c.type)))
    .map((o) => ({ path: o.path, layer: o.layer, x: o.position[0], y: o.position[1] }))`,
  // The text of a label at the path, or null when it is not shown.
  text: `(dump, path) => {
    const o = dump.objects.find((x) => x.path === path && x.activeInHierarchy);
    const t = o && o.components.find((c) => c.type === 'Text' && c.enabled);
    return t ? t.fields.text : null;
  }`,
  // Shown labels whose text matches the pattern.
  textsMatching: `(dump, pattern) => dump.objects.filter((o) => o.activeInHierarchy).flatMap((o) =>
    o.components.filter((c) => c.type === 'Text' && c.enabled && new RegExp(pattern).test(c.fields.text))
      .map((c) => ({ path: o.path, text: c.fields.text, color: c.fields.color })))`,
  time: `(dump) => dump.time`,
  // Whether an object of that name is shown.
  shownNamed: `(dump, name) => dump.objects.some((o) => (o.path === name || o.path.endsWith("/" + name)) && o.activeInHierarchy)`,
};

export const query = (page, name, arg) => inDump(page, dumpQueries[name], arg);

/// Where an object lies on the page, in CSS pixels.
export async function locate(page, path) {
  return page.evaluate((target) => {
    const at = JSON.parse(Module.ccall('march_locate', 'string', ['string'], [target]));
    if (at.error)
      throw new Error(at.error);
    const box = document.getElementById('canvas').getBoundingClientRect();
    return { x: box.left + at.x * box.width, y: box.top + at.y * box.height, active: at.active };
  }, path);
}

export async function tap(page, point) {
  await page.touchscreen.touchStart(point.x, point.y);
  await sleep(60);
  await page.touchscreen.touchEnd();
}

/// A finger pressed at the first point, swept through the others, lifted at the last.
export async function swipe(page, points, stepsPerLeg = 6) {
  await page.touchscreen.touchStart(points[0].x, points[0].y);
  await sleep(50);
  for (let i = 1; i < points.length; ++i) {
    const from = points[i - 1];
    const to = points[i];
    for (let s = 1; s <= stepsPerLeg; ++s) {
      await page.touchscreen.touchMove(from.x + (to.x - from.x) * s / stepsPerLeg, from.y + (to.y - from.y) * s / stepsPerLeg);
      await sleep(25);
    }
  }
  await page.touchscreen.touchEnd();
}

export async function tapButton(page, component, method) {
  const path = await query(page, 'buttonBound', { component, method });
  if (!path)
    throw new Error(`no shown button is bound to ${component}.${method}`);
  await tap(page, await locate(page, path));
  return path;
}

/// Polls until fn() answers something truthy; throws naming what was awaited.
export async function until(what, fn, { timeout = 30000, every = 400 } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await fn();
    if (value)
      return value;
    if (Date.now() > end)
      throw new Error(`timed out waiting for ${what}`);
    await sleep(every);
  }
}

/// The page as a picture, kept under artifacts/.
export async function screenshot(page, name) {
  mkdirSync(artifacts, { recursive: true });
  const png = await page.screenshot({ type: 'png' });
  writeFileSync(join(artifacts, name + '.png'), png);
  return decodePng(png);
}

/// The profile database as the page holds it, read with SQLite on the host:
/// { key: value }. With stored, the copy in the browser's storage instead.
export async function readProfile(page, { stored = false } = {}) {
  const base64 = await page.evaluate((fromStorage) => {
    if (fromStorage)
      return window.marchlands.storedProfile();
    const bytes = Module.FS.readFile('/profile/profile.db');
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return btoa(text);
  }, stored);
  if (base64 === null)
    return {};
  const folder = mkdtempSync(join(tmpdir(), 'march-profile-'));
  try {
    const file = join(folder, 'profile.db');
    writeFileSync(file, Buffer.from(base64, 'base64'));
    const json = execFileSync('python3', ['-c',
      'import json, sqlite3, sys\n'
      + 'rows = sqlite3.connect(sys.argv[1]).execute("select key, value from prefs").fetchall()\n'
      + 'print(json.dumps(dict(rows)))', file]);
    return JSON.parse(json);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

/// Plays the current level by touch until a result panel shows: every
/// couple of seconds the player's areas are swept onto the nearest area
/// that is not the player's. Returns 'won' or 'lost'.
export async function playMatch(page, { timeout = 180000 } = {}) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if (await query(page, 'buttonBound', { component: 'UIManager', method: 'NextLevel' }))
      return 'won';
    if (await query(page, 'buttonBound', { component: 'UIManager', method: 'levelFailNoThanks' }))
      return 'lost';
    const areas = await query(page, 'areas');
    const own = areas.filter((a) => a.layer === 8);
    const others = areas.filter((a) => a.layer !== 8);
    if (own.length && others.length) {
      const cx = own.reduce((s, a) => s + a.x, 0) / own.length;
      const cy = own.reduce((s, a) => s + a.y, 0) / own.length;
      others.sort((a, b) => Math.hypot(a.x - cx, a.y - cy) - Math.hypot(b.x - cx, b.y - cy));
      const points = [];
      for (const area of [...own, others[0]])
        points.push(await locate(page, area.path));
      await swipe(page, points);
    }
    await sleep(2500);
  }
  throw new Error('the match did not end in time');
}
