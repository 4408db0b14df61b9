// Measures the browser build beside the native release build, in one run:
// the page's weight on a first visit, the time from navigation to the first
// drawn menu, and on the campaign's heaviest level, left to play itself: the
// world step per frame in both builds over three windows of 20 game seconds
// from the match's start, steps of a 60th of a second run back to back
// (browser over native), then the browser's frame times as it paces the
// match. Not a test: it prints the figures.
//
// The first window is the warm-up: the browser compiles each function the
// first time it runs (the match's code first runs there) and tiers hot code
// up later; the native build starts with cold caches. The other two are the
// steady step.
//
//   node tests/web/measure.mjs [--seconds 30] [--runs 5] [--native build/release/app/marchlands]
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { inDump, launch, openGame, reload, serve, sleep, tapButton, until, query } from './harness.mjs';

const { values } = parseArgs({
  options: {
    seconds: { type: 'string', default: '30' },
    native: { type: 'string', default: resolve(new URL('../../build/release/app/marchlands', import.meta.url).pathname) },
    runs: { type: 'string', default: '5' },
  },
});
const seconds = Number(values.seconds);
const runs = Number(values.runs);
// Windows of 20 game seconds, as the native build's log reports them.
const WindowFrames = 1200;
const Windows = 3;
const SeedArgument = 7;

const percentile = (list, p) => {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
};
const mean = (list) => list.reduce((s, v) => s + v, 0) / list.length;
const median = (list) => percentile(list, 0.5);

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

// The native build's steps, from its own log: per window, the fastest of
// several runs of the same seed (a run's windows are the same frames).
function nativeWindows(profile, playPath) {
  const input = join(profile.folder, 'play.txt');
  writeFileSync(input, `0.5 click ${playPath}\n`);
  const best = Array(Windows).fill(Infinity);
  for (let i = 0; i < runs; ++i) {
    const copy = join(profile.folder, `run-${i}.db`);
    writeFileSync(copy, readFileSync(profile.file));
    const result = spawnSync(values.native, ['--headless', '--seed', String(SeedArgument), '--profile', copy, '--input', input,
      '--seconds', String(Windows * WindowFrames / 60), '--log-level', 'debug'], { encoding: 'utf8' });
    if (result.status !== 0)
      throw new Error(`${values.native} exited with ${result.status}: ${result.stderr.slice(-500)}`);
    const found = [...result.stderr.matchAll(/stepped frames (\d+) to (\d+) in ([\d.]+) ms/g)];
    if (found.length < Windows)
      throw new Error(`${values.native} logged ${found.length} step windows, not ${Windows}`);
    found.slice(0, Windows).forEach((m, w) => { best[w] = Math.min(best[w], Number(m[3])); });
  }
  return best;
}

// A new page load on the given profile, through the play button to the end
// of the zoom onto the level.
async function startMatch(page, bytes) {
  await page.evaluate(async (data) => {
    Module.FS.writeFile('/profile/profile.db', Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
    await new Promise((done, fail) => Module.FS.syncfs(false, (error) => (error ? fail(error) : done())));
  }, bytes);
  await reload(page);
  await sleep(1500);
  await tapButton(page, 'UIManager', 'StartGame');
  await until('the match to start', async () => !(await query(page, 'buttonBound', { component: 'UIManager', method: 'StartGame' })));
  await sleep(1500);
}

// The page's steps over the same windows, counted from the end of the zoom
// onto the level; per window, the fastest of several page loads.
async function browserWindows(page, bytes) {
  const best = Array(Windows).fill(Infinity);
  for (let i = 0; i < runs; ++i) {
    await startMatch(page, bytes);
    for (let w = 0; w < Windows; ++w) {
      const ms = await page.evaluate((frames) => Module.ccall('march_run_steps', 'number', ['number'], [frames]), WindowFrames);
      best[w] = Math.min(best[w], ms);
    }
  }
  return best;
}

const server = await serve();
const browser = await launch();
try {
  const page = await openGame(browser, server, { query: `?seed=${SeedArgument}` });
  const firstVisitBytes = server.bytesSent();
  const firstMenu = await page.evaluate(() => Module.marchFirstFrameAt);

  const level = await inDump(page, heaviest);
  const profile = profileFor(level);
  const playPath = await query(page, 'buttonBound', { component: 'UIManager', method: 'StartGame' });
  const bytes = readFileSync(profile.file).toString('base64');
  const browserMs = await browserWindows(page, bytes);
  await startMatch(page, bytes);
  await page.evaluate(() => Module.ccall('march_frame_stats', 'string', [], []));
  await sleep(seconds * 1000);
  const stats = JSON.parse(await page.evaluate(() => Module.ccall('march_frame_stats', 'string', [], [])));
  const nativeMs = nativeWindows(profile, playPath);
  rmSync(profile.folder, { recursive: true, force: true });
  const perStep = (list) => list.map((ms) => +(1000 * ms / WindowFrames).toFixed(2));
  const steady = (list) => list.slice(1).reduce((sum, ms) => sum + ms, 0);

  console.log(JSON.stringify({
    level,
    firstVisitMegabytes: +(firstVisitBytes / 1e6).toFixed(2),
    navigationToFirstMenuMs: Math.round(firstMenu),
    frames: stats.steps.length,
    // Microseconds per step, window by window.
    browserStepUs: perStep(browserMs),
    nativeStepUs: perStep(nativeMs),
    warmUpRatio: +(browserMs[0] / nativeMs[0]).toFixed(2),
    steadyRatio: +(steady(browserMs) / steady(nativeMs)).toFixed(2),
    // The page's own clock is coarse (0.1 ms): these are per frame as it ran.
    browserPacedStepMs: { mean: +mean(stats.steps).toFixed(3), p95: +percentile(stats.steps, 0.95).toFixed(3) },
    browserFrameMs: { median: +median(stats.frames).toFixed(2), p95: +percentile(stats.frames, 0.95).toFixed(2) },
  }, null, 1));
} finally {
  await browser.close();
  await server.close();
}
