// Measures the browser build beside the native release build, in one run.
// Not a test: it prints the figures (docs/performance.md).
//
// - The first visit: the bytes scripts/web.sh's own server sends (its
//   precompressed copies, the service worker's revalidations included) until
//   the game's first frame and the offline copy are both in place.
// - A running match on the campaign's heaviest level: the player's areas
//   are swept onto the nearest area that is not the player's every
//   1.5 seconds, for windows of --seconds each, and each window is counted
//   only while the match runs (no result panel). Per window: the world step
//   and the frame interval (median, p95) as the page paced them. The native
//   build replays the same sweeps at the same game times from the same seed
//   (an input file), and its log gives each 20-second window's step time.
// - The WebAssembly memory through that session at a device pixel ratio of
//   3 on a 412 x 915 phone, and after the match ends and the game reloads its
//   scene; the memory never shrinks, so the last reading is the peak.
//
//   node tests/web/measure.mjs [--seconds 20] [--windows 3] [--runs 2] [--native build/release/app/marchlands]
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { inDump, launch, locate, query, reload, serve, site, sleep, swipe, tapButton, until, waitForGame } from './harness.mjs';

const { values } = parseArgs({
  options: {
    seconds: { type: 'string', default: '20' },
    windows: { type: 'string', default: '3' },
    runs: { type: 'string', default: '2' },
    native: { type: 'string', default: resolve(new URL('../../build/release/app/marchlands', import.meta.url).pathname) },
  },
});
const seconds = Number(values.seconds);
const windows = Number(values.windows);
const runs = Number(values.runs);
const SeedArgument = 7;
const SweepEvery = 1500;
const NativeWindowSeconds = 20;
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
async function browserSession(page, bytes, playPath) {
  await page.evaluate(async (data) => {
    Module.FS.writeFile('/profile/profile.db', Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
    await new Promise((done, fail) => Module.FS.syncfs(false, (error) => (error ? fail(error) : done())));
  }, bytes);
  await reload(page);
  await sleep(1500);
  const memoryAt = { menu: await memory(page) };
  const startAt = await unscaledTime(page);
  await tapButton(page, 'UIManager', 'StartGame');
  await until('the match to start', async () => !(await query(page, 'buttonBound', { component: 'UIManager', method: 'StartGame' })));
  await sleep(1500);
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
    const next = await query(page, 'buttonBound', { component: 'UIManager', method: 'NextLevel' })
      ?? await query(page, 'buttonBound', { component: 'UIManager', method: 'levelFailNoThanks' });
    await page.evaluate(() => 0);
    await tapButton(page, 'UIManager', next.includes('Next') || (await query(page, 'buttonBound', { component: 'UIManager', method: 'NextLevel' })) ? 'NextLevel' : 'levelFailNoThanks').catch(() => {});
    await sleep(4000);
    memoryAt['after the scene reload'] = await memory(page);
  }
  return { startAt, sweeps, record, memoryAt, playPath };
}

// The same sweeps from the same seed, in the native build's headless run.
function nativeWindows(profile, session) {
  const lines = [`${session.startAt.toFixed(3)} click ${session.playPath}`];
  for (const s of session.sweeps) {
    const [first, ...rest] = s.route;
    let t = s.at;
    lines.push(`${t.toFixed(3)} down world ${first[0]} ${first[1]}`);
    for (const point of rest) {
      t += 0.05;
      lines.push(`${t.toFixed(3)} move world ${point[0]} ${point[1]}`);
    }
    lines.push(`${(t + 0.05).toFixed(3)} up world ${rest.at(-1)[0]} ${rest.at(-1)[1]}`);
  }
  const input = join(profile.folder, 'play.txt');
  writeFileSync(input, lines.join('\n') + '\n');
  const last = session.sweeps.length ? session.sweeps.at(-1).at + 1 : session.startAt + 20;
  const copy = join(profile.folder, 'native.db');
  writeFileSync(copy, readFileSync(profile.file));
  const result = spawnSync(values.native, ['--headless', '--seed', String(SeedArgument), '--profile', copy, '--input', input,
    '--seconds', String(Math.ceil(last)), '--log-level', 'debug'], { encoding: 'utf8' });
  if (result.status !== 0)
    throw new Error(`${values.native} exited with ${result.status}: ${result.stderr.slice(-500)}`);
  return [...result.stderr.matchAll(/stepped frames (\d+) to (\d+) in ([\d.]+) ms/g)].map((m) => ({
    from: Number(m[1]) / 60, to: Number(m[2]) / 60, stepMs: Number(m[3]) / (Number(m[2]) - Number(m[1])),
  }));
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
  const sessions = [];
  for (let i = 0; i < runs; ++i)
    sessions.push(await browserSession(page, bytes, playPath));
  const native = sessions.map((s) => nativeWindows(profile, s));
  rmSync(profile.folder, { recursive: true, force: true });

  const summary = sessions.map((s, i) => {
    // The native windows inside the browser's running match.
    const fightFrom = s.startAt + 3;
    const fightTo = s.sweeps.length ? s.sweeps.at(-1).at : fightFrom;
    const nativeFight = native[i].filter((w) => w.from >= fightFrom - NativeWindowSeconds / 2 && w.to <= fightTo + NativeWindowSeconds / 2);
    return {
      browserWindows: s.record.map((r) => ({
        running: r.running,
        frames: r.steps.length,
        stepMs: { median: round(median(r.steps)), p95: round(percentile(r.steps, 0.95)), mean: round(mean(r.steps)) },
        frameMs: { median: round(median(r.frames), 2), p95: round(percentile(r.frames, 0.95), 2) },
      })),
      nativeWindows: native[i].map((w) => ({ seconds: `${Math.round(w.from)}-${Math.round(w.to)}`, stepMs: round(w.stepMs) })),
      nativeFightStepMs: nativeFight.length ? round(mean(nativeFight.map((w) => w.stepMs))) : null,
      sweeps: s.sweeps.length,
      memoryMegabytes: Object.fromEntries(Object.entries(s.memoryAt).map(([k, v]) => [k, megabytes(v)])),
    };
  });
  const running = summary.flatMap((s) => s.browserWindows.filter((w) => w.running));
  const browserMean = running.length ? mean(running.map((w) => w.stepMs.mean)) : null;
  const nativeMean = mean(summary.map((s) => s.nativeFightStepMs).filter((v) => v !== null));
  console.log(JSON.stringify({
    firstVisit: visit,
    level,
    phone: { ...Phone, canvas },
    sessions: summary,
    runningWindows: running.length,
    browserStepMeanMs: browserMean === null ? null : round(browserMean),
    nativeStepMeanMs: round(nativeMean),
    stepRatio: browserMean === null ? null : round(browserMean / nativeMean, 2),
    peakMemoryMegabytes: megabytes(Math.max(...sessions.flatMap((s) => Object.values(s.memoryAt)))),
  }, null, 1));
} finally {
  await browser.close();
  await server.close();
}
