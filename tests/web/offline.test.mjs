// The page as an installed app: after one visit it starts and plays with no
// network, in the same tab and after the browser restarts; a new build served
// later replaces the kept one whole, never a mix of the two builds' files.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, describe, test } from 'node:test';
import {
  launch, openGame, playMatch, query, screenshot, serve, site, sleep, tapButton, until, waitForGame,
} from './harness.mjs';

const buildOf = (folder) => {
  const worker = join(folder, 'sw.js');
  return existsSync(worker) ? /const BUILD = '([0-9a-f]+)'/.exec(readFileSync(worker, 'utf8'))[1] : 'none (no sw.js)';
};
// The files of a build, by name, with their sizes.
const filesOf = (folder) => Object.fromEntries(readdirSync(folder)
  .filter((name) => !/\.(gz|br)$/.test(name)).map((name) => [name, { size: statSync(join(folder, name)).size }]));

const temporary = [];
after(() => { for (const folder of temporary) rmSync(folder, { recursive: true, force: true }); });
function folder(prefix) {
  const made = mkdtempSync(join(tmpdir(), prefix));
  temporary.push(made);
  return made;
}

// Another build of the same game: every file the page runs changed (the
// code by a custom section, which the browser ignores), the worker and the
// compressed copies made again as the build makes them.
function nextBuild() {
  const next = folder('march-next-build-');
  cpSync(site, next, { recursive: true });
  appendFileSync(join(next, 'index.html'), '<!-- next build -->\n');
  for (const name of ['page.js', 'loader.js', 'marchlands.js'])
    appendFileSync(join(next, name), '\n// next build\n');
  const name = Buffer.from('marchlands-next');
  appendFileSync(join(next, 'marchlands.wasm'), Buffer.concat([Buffer.from([0, name.length + 1, name.length]), name]));
  execFileSync('bash', [resolve('../../scripts/web-site.sh'), next, resolve('../../app/web/page/sw.js.in')]);
  return next;
}

// The size of every file the page's latest load read, by name, as the
// browser's resource timing saw it arrive (the builds' files differ in size).
// Read from the page: the debugger reading the bodies would hold the old
// worker's answers open and stop the new one from taking over.
function loadedSizes(page) {
  return page.evaluate(() => {
    const sizes = {};
    for (const entry of [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]) {
      const name = new URL(entry.name).pathname.slice(1) || 'index.html';
      sizes[name] = entry.decodedBodySize;
    }
    return sizes;
  });
}

// Every file the page ran is the build's own: checked by size, on the files
// whose size differs from the other build's (all that the next build changed).
async function assertRanBuild(page, build, other, label) {
  const sizes = await loadedSizes(page);
  for (const name of ['index.html', 'page.js', 'loader.js', 'marchlands.js', 'marchlands.wasm', 'marchlands.data'])
    assert.ok(name in sizes, `${label}: the page did not load ${name} (loaded: ${Object.keys(sizes).join(', ')})`);
  for (const [name, size] of Object.entries(sizes))
    if (build[name] && (!other || other[name].size !== build[name].size))
      assert.equal(size, build[name].size, `${label}: ${name} is not the build's own`);
}

// The offline copy is complete once the worker runs the page and its cache
// holds every file of its build.
async function offlineCopyReady(page, build) {
  await until('the offline copy', () => page.evaluate(async (name) => {
    if (!navigator.serviceWorker || !navigator.serviceWorker.controller)
      return false;
    const keys = await caches.keys();
    if (!keys.includes('marchlands-' + name))
      return false;
    return (await (await caches.open('marchlands-' + name)).keys()).length;
  }, build), { timeout: 60000 });
}

// Loads the page again and waits for the game, through any reload the page
// makes itself to take a newer build.
async function reloadGame(page) {
  await page.reload({ waitUntil: 'load' });
  for (let attempt = 0; ; ++attempt) {
    try {
      await waitForGame(page);
      return;
    } catch (error) {
      if (attempt > 5 || !/context was destroyed|navigation/i.test(error.message))
        throw error;
      await sleep(500);
    }
  }
}

async function withConsole(page, body) {
  try {
    await body();
  } catch (error) {
    error.message += '\nconsole:\n  ' + page.consoleLines.slice(-30).join('\n  ');
    throw error;
  }
}

describe('offline', () => {
  test('after one visit the game starts and plays with no network, also after the browser restarts', async () => {
    const server = await serve();
    const profile = folder('march-chromium-kept-');
    const build = filesOf(site);
    let browser = await launch({ profile });
    try {
      let page = await openGame(browser, server);
      await offlineCopyReady(page, buildOf(site));
      await server.close();
      await page.setOfflineMode(true);
      await withConsole(page, async () => {
        await reloadGame(page);
        await assertRanBuild(page, build, null, 'reloaded offline');
      });
      await browser.close();

      browser = await launch({ profile });
      page = await openGame(browser, server, { offline: true });
      await withConsole(page, async () => {
        await screenshot(page, 'offline-after-restart');
        // The menu's buttons answer once its opening animation is over; the
        // welcome-back panel may greet the returning player first.
        await sleep(1500);
        if (await query(page, 'text', 'Canvas/OfflinePanel/Time_TMP') !== null) {
          await until('the welcome-back panel\'s close', () =>
            query(page, 'buttonBound', { component: 'OfflineEarning', method: 'OfflineNoThanksBtn' }), { timeout: 20000 });
          await sleep(500);
          await tapButton(page, 'OfflineEarning', 'OfflineNoThanksBtn');
          await until('the welcome-back panel to close', async () =>
            (await query(page, 'text', 'Canvas/OfflinePanel/Time_TMP')) === null);
          await sleep(500);
        }
        await tapButton(page, 'UIManager', 'StartGame');
        await until('the match to start', async () => !(await query(page, 'buttonBound', { component: 'UIManager', method: 'StartGame' })));
        await sleep(1500);
        assert.equal(await playMatch(page), 'won');
      });
    } finally {
      await browser.close();
      await server.close().catch(() => {});
    }
  });

  test('a new build served replaces the kept one whole, and starts offline in its turn', async () => {
    const next = nextBuild();
    const [first, second] = [buildOf(site), buildOf(next)];
    assert.notEqual(first, second);
    const [firstFiles, nextFiles] = [filesOf(site), filesOf(next)];
    const server = await serve();
    const browser = await launch();
    try {
      const page = await openGame(browser, server);
      await offlineCopyReady(page, first);
      server.setSite(next);
      await withConsole(page, async () => {
        // A load finds the new build, which is fetched while the old one plays.
        await reloadGame(page);
        await until('the new build to be kept', () => page.evaluate(async () =>
          Boolean((await navigator.serviceWorker.getRegistration()).waiting)), { timeout: 60000 });
        await assertRanBuild(page, firstFiles, nextFiles, 'the running game keeps its build');
        // A later load takes it over before its game runs, then loads again
        // from it (on a busy machine the switch may miss one load's start:
        // that load runs the old build whole, and the next one switches).
        await until('the new build to run', async () => {
          await reloadGame(page);
          return (await loadedSizes(page))['index.html'] === nextFiles['index.html'].size;
        }, { timeout: 90000, every: 1000 });
        await assertRanBuild(page, nextFiles, firstFiles, 'the new build');
        await offlineCopyReady(page, second);
        assert.deepEqual(await page.evaluate(() => caches.keys()), ['marchlands-' + second], 'only the new build is kept');

        await server.close();
        await page.setOfflineMode(true);
        await reloadGame(page);
        await assertRanBuild(page, nextFiles, firstFiles, 'the new build offline');
        await screenshot(page, 'offline-new-build');
      });
    } finally {
      await browser.close();
      await server.close().catch(() => {});
    }
  });
});
