// Measures the browser build beside the native release build, in one run.
// Not a test: it prints the figures (docs/performance.md).
//
// - The first visit: the bytes scripts/web.sh's own server sends (its
//   precompressed copies, the service worker's revalidations included) until
//   the game's first frame and the offline copy are both in place.
// - The step on a running match of the campaign's heaviest level, from one
//   seed, browser against native: from the end of the zoom onto the level,
//   the page runs steps of a 60th of a second back to back (march_run_steps)
//   in windows of 5 game seconds while the player waits and the opponents
//   attack (the player falls about 20 s in; a window is counted only while
//   no result panel shows); the native build's log times its first 1,200
//   steps from the same seed, of which about 2.5 s are the menu and the zoom.
// - The match as the page paces it: the player's areas swept onto the
//   nearest area that is not the player's every 1.5 s, and each window of
//   --seconds, while the match runs, gives the world step and the frame
//   interval (median, p95) of every frame.
// - The WebAssembly memory through a whole session at a device pixel ratio
//   of 3 on a 412 x 915 phone: a new page load, the heaviest level played by
//   the same sweeps to its end, the result, and the scene the game reloads
//   after it. That session reads nothing through the dump hook, which builds
//   the whole scene's JSON in the page's memory (tens of megabytes at 17,000
//   objects) and would be counted; the memory never shrinks, so the last
//   reading is the peak.
//
//   node tests/web/measure.mjs [--seconds 5] [--windows 4] [--runs 3] [--native build/release/app/marchlands]
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { inDump, launch, locate, query, reload, serve, site, sleep, swipe, tapButton, until, waitForGame } from './harness.mjs';

const { values } = parseArgs({
  options: {
    seconds: { type: 'string', default: '5' },
    windows: { type: 'string', default: '4' },
    runs: { type: 'string', default: '3' },
    native: { type: 'string', default: resolve(new URL('../../build/release/app/marchlands', import.meta.url).pathname) },
  },
});
const seconds = Number(values.seconds);
const windows = Number(values.windows);
const runs = Number(values.runs);
const SeedArgument = 7;
const SweepEvery = 1500;
const StepWindow = 300;
const NativeWindow = 1200;
const Phone = { width: 412, height: 915, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const percentile = (list, p) => {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
};
const median = (list) => percentile(list, 0.5);
const mean = (list) => list.reduce((s, v) => s + v, 0) / list.length;
const round = (v, digits = 3) => +v.toFixed(digits);
const megabytes = (bytes) => round(bytes / 1048576, 1);

// The level with the most areas, numbered as the campaign counts them.
const heaviest = `(dump) => {
  const levels = new Map();
  for (const o of dump.objects) {
    const m = /^Maps\\/Map(\\d+)\\/Level(\\d+)\\/[^/]+$/.exec(o.path);
    if (m && o.components.some((c) => ['SelectArea', 'Enemy', 'EmptyArea'].includes(c.type))) {
      const key = m[1] + '/' + m[2];
      levels.set(key, (levels.get(key) ?? 0) + 1);
    }
  }
  const keys = [...levels.keys()].sort((a, b) => {
    const [am, al] = a.split('/').map(Number);
    const [bm, bl] = b.split('/').map(Number);
    return am - bm || al - bl;
  });
  let best = null;
  keys.forEach((key, index) => {
    if (!best || levels.get(key) > best.areas) {
      const [map, level] = key.split('/').map(Number);
      best = { map, level, number: index + 1, areas: levels.get(key) };
    }
  });
  return best;
}`;

function profileFor(level) {
  const folder = mkdtempSync(join(tmpdir(), 'march-measure-'));
  const file = join(folder, 'profile.db');
  execFileSync('python3', ['-c', `
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN ('int','float','string')), value NOT NULL)")
for key, value in (("LevelIndex", ${level.map}), ("MapIndex", ${level.level}), ("AllLevels", ${level.number})):
    db.execute("INSERT INTO prefs VALUES (?, 'int', ?)", (key, value))
db.commit()
`, file]);
  return { folder, file };
}

function freePort() {
  return new Promise((done) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
}

// scripts/web.sh serving the built site as it is; its log names each
// answer's bytes.
async function webServer() {
  const port = await freePort();
  const child = spawn('bash', [resolve(new URL('../../scripts/web.sh', import.meta.url).pathname)],
    { env: { ...process.env, SITE: site, PORT: String(port) }, stdio: ['ignore', 'pipe', 'pipe'] });
  const answers = [];
  let pending = '';
  child.stderr.on('data', (chunk) => {
    pending += chunk;
    const lines = pending.split('\n');
    pending = lines.pop();
    for (const line of lines) {
      const m = /"GET (\S+) HTTP\/[\d.]+" (\d+) (\d+)/.exec(line);
      if (m)
        answers.push({ path: m[1], status: Number(m[2]), bytes: Number(m[3]) });
    }
  });
  const url = `http://127.0.0.1:${port}/`;
  await until('scripts/web.sh to answer', () => fetch(url).then((r) => r.ok, () => false), { timeout: 10000, every: 200 });
  answers.length = 0;
  return { url, answers, close: () => child.kill() };
}

async function phonePage(browser, url) {
  const page = await browser.newPage();
  await page.setViewport(Phone);
  await page.goto(url + `?test=1&seed=${SeedArgument}`, { waitUntil: 'load' });
  await waitForGame(page);
  return page;
}

async function firstVisit() {
  const server = await webServer();
  const browser = await launch();
  try {
    const page = await phonePage(browser, server.url);
    const firstFrameMs = await page.evaluate(() => Module.marchFirstFrameAt);
    const atFirstFrame = server.answers.reduce((s, a) => s + a.bytes, 0);
    await until('the offline copy', () => page.evaluate(async () => Boolean(navigator.serviceWorker.controller)
      && (await caches.keys()).some((k) => k.startsWith('marchlands-'))), { timeout: 60000 });
    await sleep(2000);
    const byFile = {};
    for (const a of server.answers)
      byFile[a.path] = (byFile[a.path] ?? 0) + a.bytes;
    return {
      transferredMegabytes: round(Object.values(byFile).reduce((s, v) => s + v, 0) / 1e6, 2),
      atFirstFrameMegabytes: round(atFirstFrame / 1e6, 2),
      navigationToFirstMenuMs: Math.round(firstFrameMs),
      answers: server.answers.length,
      largest: Object.entries(byFile).sort((a, b) => b[1] - a[1]).slice(0, 4).map(([path, bytes]) => `${path} ${round(bytes / 1e6, 3)} MB`),
    };
  } finally {
    await browser.close();
    server.close();
  }
}

const memory = (page) => page.evaluate(() => Module.HEAP8.buffer.byteLength);
const matchOver = async (page) => Boolean(await query(page, 'buttonBound', { component: 'UIManager', method: 'NextLevel' })
  || await query(page, 'buttonBound', { component: 'UIManager', method: 'levelFailNoThanks' }));
const unscaledTime = (page) => inDump(page, '(dump) => dump.unscaledTime');

// One sweep: the player's areas onto the nearest area that is not the
// player's. Answers the sweep in world points, for the native replay.
async function sweep(page) {
  const areas = await query(page, 'areas');
  const own = areas.filter((a) => a.layer === 8);
  const others = areas.filter((a) => a.layer !== 8);
  if (!own.length || !others.length)
    return null;
  const cx = own.reduce((s, a) => s + a.x, 0) / own.length;
  const cy = own.reduce((s, a) => s + a.y, 0) / own.length;
  others.sort((a, b) => Math.hypot(a.x - cx, a.y - cy) - Math.hypot(b.x - cx, b.y - cy));
  const route = [...own, others[0]];
  const at = await unscaledTime(page);
  const points = [];
  for (const area of route)
    points.push(await locate(page, area.path));
  await swipe(page, points, 3);
  return { at, route: route.map((a) => [a.x, a.y]) };
}

// A page load on the level's profile, its match started and held by sweeps
// for the windows; the frame record of each window while the match runs.
async function startLevel(page, bytes) {
  await page.evaluate(async (data) => {
    Module.FS.writeFile('/profile/profile.db', Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
    await new Promise((done, fail) => Module.FS.syncfs(false, (error) => (error ? fail(error) : done())));
  }, bytes);
  await reload(page);
  await sleep(1500);
  const menu = await memory(page);
  await tapButton(page, 'UIManager', 'StartGame');
  await until('the match to start', async () => !(await query(page, 'buttonBound', { component: 'UIManager', method: 'StartGame' })));
  await sleep(1500);
  return menu;
}

// Back-to-back steps from the end of the zoom while the player waits.
async function steppedWindows(page, bytes) {
  await startLevel(page, bytes);
  const list = [];
  for (let w = 0; w < NativeWindow / StepWindow; ++w) {
    const ms = await page.evaluate((frames) => Module.ccall('march_run_steps', 'number', ['number'], [frames]), StepWindow);
    list.push({ ms, running: !(await matchOver(page)) });
  }
  return { list, memory: await memory(page) };
}

async function browserSession(page, bytes) {
  const memoryAt = { menu: await startLevel(page, bytes) };
  const sweeps = [];
  const record = [];
  await page.evaluate(() => Module.ccall('march_frame_stats', 'string', [], []));
  for (let w = 0; w < windows; ++w) {
    const end = Date.now() + seconds * 1000;
    let over = false;
    while (Date.now() < end && !over) {
      const done = await sweep(page);
      if (done)
        sweeps.push(done);
      await sleep(SweepEvery);
      over = await matchOver(page);
    }
    const stats = JSON.parse(await page.evaluate(() => Module.ccall('march_frame_stats', 'string', [], [])));
    record.push({ running: !over, ...stats });
    memoryAt['window ' + (w + 1)] = await memory(page);
    if (over)
      break;
  }
  // The match to its end, then the scene the game reloads after it.
  const end = Date.now() + 120000;
  while (!(await matchOver(page)) && Date.now() < end) {
    await sweep(page);
    await sleep(SweepEvery);
  }
  if (await matchOver(page)) {
    const won = await query(page, 'buttonBound', { component: 'UIManager', method: 'NextLevel' });
    await tapButton(page, 'UIManager', won ? 'NextLevel' : 'levelFailNoThanks');
    await sleep(4000);
    memoryAt['after the scene reload'] = await memory(page);
  }
  return { sweeps, record, memoryAt };
}

// The native build's first window of 1,200 steps from the same seed, the
// player waiting: the fastest of the runs.
function nativeWindow(profile, playPath) {
  const input = join(profile.folder, 'play.txt');
  writeFileSync(input, `0.5 click ${playPath}\n`);
  let best = Infinity;
  for (let i = 0; i < runs; ++i) {
    const copy = join(profile.folder, `run-${i}.db`);
    writeFileSync(copy, readFileSync(profile.file));
    const result = spawnSync(values.native, ['--headless', '--seed', String(SeedArgument), '--profile', copy, '--input', input,
      '--seconds', String(NativeWindow / 60), '--log-level', 'debug'], { encoding: 'utf8' });
    if (result.status !== 0)
      throw new Error(`${values.native} exited with ${result.status}: ${result.stderr.slice(-500)}`);
    const found = /stepped frames 0 to (\d+) in ([\d.]+) ms/.exec(result.stderr);
    if (!found)
      throw new Error(`${values.native} logged no step window`);
    best = Math.min(best, Number(found[2]) / Number(found[1]));
  }
  return best;
}

// The paths the memory session needs, read from a dump beforehand: the play
// button, the result panel's buttons and the level's areas at its start.
const resultButtons = `(dump) => dump.objects.filter((o) => o.components.some((c) => c.type === 'Button'
    && (c.fields.onClick || []).some((b) => b.component === 'UIManager' && ['NextLevel', 'levelFailNoThanks'].includes(b.method))))
  .map((o) => o.path)`;

async function located(page, path) {
  return page.evaluate((target) => JSON.parse(Module.ccall('march_locate', 'string', ['string'], [target])), path);
}

async function memorySession(page, bytes, paths) {
  await page.evaluate(async (data) => {
    Module.FS.writeFile('/profile/profile.db', Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
    await new Promise((done, fail) => Module.FS.syncfs(false, (error) => (error ? fail(error) : done())));
  }, bytes);
  await reload(page);
  await sleep(1500);
  const at = { menu: await memory(page) };
  const tapAt = async (path) => {
    const point = await locate(page, path);
    await page.touchscreen.touchStart(point.x, point.y);
    await sleep(60);
    await page.touchscreen.touchEnd();
  };
  await tapAt(paths.play);
  await sleep(3000);
  at['match start'] = await memory(page);
  const end = Date.now() + 180000;
  let shown = null;
  let sweeps = 0;
  while (!shown && Date.now() < end) {
    const points = [];
    for (const path of paths.sweep)
      points.push(await locate(page, path));
    await swipe(page, points, 3);
    ++sweeps;
    await sleep(SweepEvery);
    for (const path of paths.result)
      if ((await located(page, path)).active)
        shown = path;
    if (sweeps % 10 === 0)
      at[`${sweeps} sweeps`] = await memory(page);
  }
  at.result = await memory(page);
  if (shown) {
    await sleep(1500);
    await tapAt(shown);
    await sleep(5000);
    at['after the scene reload'] = await memory(page);
  }
  return { at, sweeps, ended: Boolean(shown) };
}

const visit = await firstVisit();
const server = await serve();
const browser = await launch();
try {
  const page = await phonePage(browser, server.url);
  const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  const level = await inDump(page, heaviest);
  const profile = profileFor(level);
  const playPath = await query(page, 'buttonBound', { component: 'UIManager', method: 'StartGame' });
  const bytes = readFileSync(profile.file).toString('base64');
  const stepped = [];
  for (let i = 0; i < runs; ++i)
    stepped.push(await steppedWindows(page, bytes));
  const sessions = [];
  for (let i = 0; i < runs; ++i)
    sessions.push(await browserSession(page, bytes));
  const nativeStepMs = nativeWindow(profile, playPath);

  // The areas of the level at its start, for a fixed sweep: the player's
  // onto the nearest other one.
  await startLevel(page, bytes);
  const startAreas = await query(page, 'areas');
  const own = startAreas.filter((a) => a.layer === 8);
  const others = startAreas.filter((a) => a.layer !== 8);
  const cx = own.reduce((sum, a) => sum + a.x, 0) / own.length;
  const cy = own.reduce((sum, a) => sum + a.y, 0) / own.length;
  others.sort((a, b) => Math.hypot(a.x - cx, a.y - cy) - Math.hypot(b.x - cx, b.y - cy));
  const paths = { play: playPath, result: await inDump(page, resultButtons), sweep: [...own, others[0]].map((a) => a.path) };
  const memorySessions = [];
  for (let i = 0; i < runs; ++i)
    memorySessions.push(await memorySession(page, bytes, paths));
  rmSync(profile.folder, { recursive: true, force: true });

  // Per window of back-to-back steps, the fastest run in which the match still ran.
  const windowsMs = stepped[0].list.map((_, w) => {
    const running = stepped.map((r) => r.list[w]).filter((x) => x.running).map((x) => x.ms / StepWindow);
    return running.length ? Math.min(...running) : null;
  });
  const runningMs = windowsMs.filter((v) => v !== null);
  const paced = sessions.flatMap((s) => s.record.filter((r) => r.running && r.steps.length));
  const steps = paced.flatMap((r) => r.steps);
  const frames = paced.flatMap((r) => r.frames);
  const memories = [...stepped.map((r) => r.memory), ...sessions.flatMap((s) => Object.values(s.memoryAt))];
  console.log(JSON.stringify({
    firstVisit: visit,
    level,
    phone: { ...Phone, canvas },
    // Microseconds a step, 5 game seconds a window from the end of the zoom (null: the match was over).
    browserStepUs: windowsMs.map((v) => (v === null ? null : round(1000 * v, 1))),
    nativeStepUs: round(1000 * nativeStepMs, 1),
    stepRatio: runningMs.length ? round(mean(runningMs) / nativeStepMs, 2) : null,
    stepRatioWarm: runningMs.length > 1 ? round(mean(runningMs.slice(1)) / nativeStepMs, 2) : null,
    paced: {
      windows: paced.length,
      frames: steps.length,
      stepMs: steps.length ? { median: round(median(steps)), p95: round(percentile(steps, 0.95)), mean: round(mean(steps)) } : null,
      frameMs: frames.length ? { median: round(median(frames), 2), p95: round(percentile(frames, 0.95), 2) } : null,
      sweeps: sessions.map((s) => s.sweeps.length),
    },
    // The session without the dump hook: the game's own memory.
    memoryMegabytes: memorySessions.map((m) => ({ sweeps: m.sweeps, ended: m.ended,
      ...Object.fromEntries(Object.entries(m.at).map(([k, v]) => [k, megabytes(v)])) })),
    peakMemoryMegabytes: megabytes(Math.max(...memorySessions.flatMap((m) => Object.values(m.at)))),
    // The sessions above with the dump hook read every 1.5 s, for comparison.
    memoryWithDumpsMegabytes: megabytes(Math.max(...memories)),
  }, null, 1));
} finally {
  await browser.close();
  await server.close();
}
