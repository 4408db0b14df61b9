// The browser build played in headless Chromium through real touch events.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  hide, launch, locate, openGame, playMatch, query, readProfile, reload, screenshot, serve, setClockShift, sleep, swipe,
  tap, tapButton, until, waitForGame,
} from './harness.mjs';

let server;
before(async () => { server = await serve(); });
after(async () => { await server.close(); });

// A browser of its own per case, so each starts with empty storage.
async function withGame(body, options) {
  const browser = await launch();
  try {
    const page = await openGame(browser, server, options);
    try {
      await body(page);
    } catch (error) {
      error.message += '\nconsole:\n  ' + page.consoleLines.slice(-40).join('\n  ');
      throw error;
    }
  } finally {
    await browser.close();
  }
}

const close = (a, b, tolerance) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
const rgb = (color) => color.slice(0, 3).map((v) => Math.round(v * 255));

async function startMatch(page) {
  await tapButton(page, 'UIManager', 'StartGame');
  // The zoom onto the level takes a second; the areas wait for it.
  await until('the match to start', async () => !(await query(page, 'buttonBound', { component: 'UIManager', method: 'StartGame' })));
  await sleep(1500);
}

async function winFirstLevel(page) {
  await startMatch(page);
  assert.equal(await playMatch(page), 'won');
}

async function takeNeutral(page) {
  const areas = await query(page, 'areas');
  const player = areas.find((a) => a.layer === 8);
  const neutral = areas.filter((a) => a.layer === 9)
    .sort((a, b) => Math.hypot(a.x - player.x, a.y - player.y) - Math.hypot(b.x - player.x, b.y - player.y))[0];
  assert.ok(player && neutral, JSON.stringify(areas));
  await swipe(page, [await locate(page, player.path), await locate(page, neutral.path)]);
  await until(`${neutral.path} to be taken`, async () =>
    (await query(page, 'areas')).some((a) => a.path === neutral.path && a.layer === 8), { timeout: 30000 });
}

// Continues from the win panel; with settle false it returns that many
// milliseconds after the tap instead of waiting for the menu.
async function continueToMenu(page, { settle = true, after = 0 } = {}) {
  await until('the continue control', () => query(page, 'buttonBound', { component: 'UIManager', method: 'NextLevel' }));
  await sleep(2500);
  await tapButton(page, 'UIManager', 'NextLevel');
  if (!settle) {
    await sleep(after);
    return;
  }
  await until('the menu', () => query(page, 'buttonBound', { component: 'UIManager', method: 'StartGame' }), { timeout: 20000 });
}

const choose = (page, label) => page.evaluate((text) => {
  const button = [...document.querySelectorAll('#panel button')].find((b) => b.textContent === text);
  if (!button)
    throw new Error(`no "${text}" on the page's panel: ${document.getElementById('panel').innerText}`);
  button.click();
}, label);
const panelText = (page) => page.evaluate(() => {
  const panel = document.getElementById('panel');
  return panel.hidden ? null : panel.querySelector('.text').textContent;
});

describe('the page', () => {
  test('loads and draws the menu', async () => {
    await withGame(async (page) => {
      const picture = await screenshot(page, 'menu');
      const canvas = await page.evaluate(() => {
        const box = document.getElementById('canvas').getBoundingClientRect();
        return { width: box.width, height: box.height, scrollable: document.documentElement.scrollHeight > innerHeight };
      });
      assert.equal(canvas.width, 360);
      assert.equal(canvas.height, 640);
      assert.equal(canvas.scrollable, false);

      // Every shown label of the menu holds ink of its own colour where it is drawn.
      const labels = await query(page, 'textsMatching', '\\S');
      const menuLabels = labels.filter((l) => l.path.startsWith('Canvas/MainMenu/'));
      assert.ok(menuLabels.length >= 5, `menu labels: ${JSON.stringify(menuLabels)}`);
      const scale = picture.width / 360;
      for (const label of menuLabels) {
        const at = await locate(page, label.path);
        const want = rgb(label.color);
        let ink = 0;
        for (let dy = -10; dy <= 10; ++dy)
          for (let dx = -30; dx <= 30; ++dx)
            if (close(picture.at((at.x + dx) * scale, (at.y + dy) * scale), want, 40))
              ++ink;
        assert.ok(ink >= 8, `"${label.text}" (${label.path}) shows ${ink} pixels of its colour ${want}`);
      }
      // The view is a picture, not a blank.
      const seen = new Set();
      for (let y = 0; y < picture.height; y += 7)
        for (let x = 0; x < picture.width; x += 7)
          seen.add(picture.at(x, y).map((v) => v >> 4).join(','));
      assert.ok(seen.size >= 20, `only ${seen.size} colours on the menu`);
      assert.ok(page.consoleLines.some((line) => line.includes('kept in the browser')), 'the profile is persistent');
    });
  });

  test('the menu speaks the browser\'s language', async () => {
    for (const [languages, level, play] of [[['zh-CN', 'en-US'], '关卡 1', '开始'], [['en-GB'], 'Level 1', 'PLAY'],
      [['fr-FR', 'de'], 'Level 1', 'PLAY']]) {
      await withGame(async (page) => {
        assert.equal(await query(page, 'text', 'Canvas/LevelBadge/LevelIndexTMP'), level, languages.join());
        assert.equal(await query(page, 'text', 'Canvas/MainMenu/BottomPanel/PlayBtn/Label'), play, languages.join());
      }, { languages });
    }
  });

  test('a touch drag sends a wave that takes a neutral area', async () => {
    await withGame(async (page) => {
      await startMatch(page);
      await takeNeutral(page);
      await screenshot(page, 'match');
    });
  });

  test('the first level won by touch is still won after a reload', async () => {
    await withGame(async (page) => {
      await winFirstLevel(page);
      await screenshot(page, 'won');
      await continueToMenu(page);
      const coins = await query(page, 'text', 'Canvas/MainMenu/TopBar/CoinBox/TotalCoinTMP');
      const profile = await readProfile(page);
      assert.equal(profile.TotalCoin, 200);
      assert.equal(profile.AllLevels, 2);

      await reload(page);
      const again = await readProfile(page);
      assert.equal(again.TotalCoin, 200);
      assert.equal(again.AllLevels, 2);
      assert.equal(await query(page, 'text', 'Canvas/MainMenu/TopBar/CoinBox/TotalCoinTMP'), coins);
    });
  });

  test('time away while hidden pays offline earnings at the next start', async () => {
    await withGame(async (page) => {
      await hide(page, true);
      const stored = await until('"OfflineTime" to be stored', async () => {
        const profile = await readProfile(page);
        return profile.OfflineTime && profile.OfflineTime !== '0' ? profile.OfflineTime : null;
      });
      assert.match(String(stored), /\d/);

      // Two hours later the tab, discarded meanwhile, is opened again.
      const hours = 2;
      await setClockShift(page, hours * 3600 * 1000);
      await reload(page);
      const shown = await until('the offline panel', () => query(page, 'text', 'Canvas/OfflinePanel/Time_TMP'));
      assert.match(shown, new RegExp(`^${hours}H:0M:\\d+S$`));
      const profile = await readProfile(page);
      const perHour = profile.OEAmountt ?? 50;
      assert.equal(await query(page, 'text', 'Canvas/OfflinePanel/OfflineEarningCoinAmount_TMP'), String(perHour * hours));
    });
  });

  test('the stand-in video pauses the match and a watched one pays once', async () => {
    await withGame(async (page) => {
      await winFirstLevel(page);
      const before = (await readProfile(page)).TotalCoin ?? 0;
      await tapButton(page, 'MyADManager', 'ShowAdReward');
      await until('the video overlay', () => page.evaluate(() => window.marchlands.videoShowing()));
      const t0 = await query(page, 'time');
      await sleep(1200);
      const t1 = await query(page, 'time');
      assert.equal(t1, t0, 'game time moved under the video');
      await until('the video to end', async () => !(await page.evaluate(() => window.marchlands.videoShowing())), { timeout: 10000 });
      const paid = await until('the reward', async () => {
        const coins = (await readProfile(page)).TotalCoin ?? 0;
        return coins > before ? coins : null;
      }, { timeout: 15000 });
      await sleep(3000);
      assert.equal((await readProfile(page)).TotalCoin, paid, 'the reward was paid again');
      assert.ok(page.consoleLines.filter((l) => l.includes('watched, rewarding')).length === 1);
    });
  });

  test('a damaged profile in the storage: the game starts, says so and keeps the bytes', async () => {
    await withGame(async (page) => {
      const damaged = 'this is not a database, but it was the player\'s file '.repeat(40);
      await page.evaluate((bytes) => window.marchlands.storeFile('profile.db', bytes), damaged);
      await reload(page, { synced: false });
      assert.ok(page.consoleLines.some((line) => /profile/.test(line) && /damaged|cannot be used|not a database/i.test(line)),
        'the console says the profile is damaged');
      assert.ok(await query(page, 'buttonBound', { component: 'UIManager', method: 'StartGame' }), 'the menu is up');
      const kept = await page.evaluate((bytes) => {
        const folder = Module.FS.readdir('/profile').filter((name) => name !== '.' && name !== '..');
        return folder.filter((name) => new TextDecoder().decode(Module.FS.readFile('/profile/' + name)) === bytes);
      }, damaged);
      assert.ok(kept.length >= 1, 'the damaged bytes are kept');
    });
  });
});

describe('a phone game, not a page', () => {
  test('a return mid-match shows nothing and the match plays on', async () => {
    await withGame(async (page) => {
      await startMatch(page);
      await hide(page, true);
      await sleep(2000);
      await hide(page, false);
      await sleep(3500);
      assert.equal(await query(page, 'shownNamed', 'OfflinePanel'), false, 'the offline panel covers the match');
      await takeNeutral(page);
      const profile = await readProfile(page);
      assert.equal(profile.OfflineTime, ' ');
      assert.ok(profile.OfflineBanked >= 1, `banked ${profile.OfflineBanked}`);
    });
  });

  test('the offline video pays once and right around a focus change', async () => {
    await withGame(async (page) => {
      await hide(page, true);
      await until('"OfflineTime" to be stored', async () => (await readProfile(page, { stored: true })).OfflineTime?.match(/\d/));
      await setClockShift(page, 13 * 3600 * 1000);
      await reload(page);
      await until('the offline panel', () => query(page, 'text', 'Canvas/OfflinePanel/Time_TMP'));
      assert.equal(await query(page, 'text', 'Canvas/OfflinePanel/OfflineEarningCoinAmount_TMP'), '600');
      const before = (await readProfile(page)).TotalCoin ?? 0;
      await tapButton(page, 'MyADManager', 'ShowAdReward');
      await until('the video overlay', () => page.evaluate(() => window.marchlands.videoShowing()));
      // The game does not step under the video: what the panel offers now is what it pays.
      const offered = Number(await query(page, 'text', 'Canvas/OfflinePanel/AdsBtn/AdsCoinAmount_TMP'));
      assert.ok([1200, 1800, 2400].includes(offered), `offered ${offered}`);
      await hide(page, true);
      await sleep(500);
      await hide(page, false);
      await until('the video to end', async () => !(await page.evaluate(() => window.marchlands.videoShowing())), { timeout: 10000 });
      const paid = await until('the reward', async () => {
        const coins = (await readProfile(page)).TotalCoin ?? 0;
        return coins > before ? coins : null;
      }, { timeout: 15000 });
      await sleep(2000);
      assert.equal(paid - before, offered - 1);
      assert.equal((await readProfile(page)).TotalCoin, paid, 'paid again');
      assert.equal(await query(page, 'shownNamed', 'OfflinePanel'), false, 'the panel came back');
      assert.equal((await readProfile(page)).OfflineBanked, undefined, 'the video was banked as time away');
    });
  });

  test('two tabs lose no win: the second asks, takes over or plays without saving', async () => {
    const browser = await launch();
    try {
      const first = await openGame(browser, server);
      const second = await openGame(browser, server, { wait: false });
      assert.match(await until('the question', () => panelText(second)), /another tab/);
      await choose(second, 'Play here');
      await waitForGame(second);
      await second.bringToFront();
      // Opening it hid the first tab: that short absence is offered first.
      await until('the offline panel\'s decline', () => query(second, 'buttonBound', { component: 'OfflineEarning', method: 'OfflineNoThanksBtn' }), { timeout: 10000 });
      await tapButton(second, 'OfflineEarning', 'OfflineNoThanksBtn');
      assert.match(await until('the first tab to say so', () => panelText(first)), /no longer saves/);
      assert.equal(await first.evaluate(() => window.marchlands.saving()), false);

      await winFirstLevel(second);
      await continueToMenu(second);
      await until('the win to be stored', async () => (await readProfile(second, { stored: true })).AllLevels === 2);
      // The first tab, left behind, loses focus and would store its whole old copy.
      await hide(first, true);
      await sleep(1500);
      assert.equal((await readProfile(second, { stored: true })).AllLevels, 2, 'the first tab erased the win');

      const third = await openGame(browser, server, { wait: false });
      await until('the question', () => panelText(third));
      await choose(third, 'Play without saving');
      await waitForGame(third);
      assert.equal((await readProfile(third)).AllLevels, 2, 'the third tab starts from the stored win');
      assert.match(await third.evaluate(() => document.getElementById('notice').textContent), /Not saving/);
      const before = await readProfile(second, { stored: true });
      await hide(third, true);
      await sleep(1500);
      assert.equal((await readProfile(third)).IsGameStart, 1, 'the third tab stored its leaving time in its own copy');
      assert.deepEqual(await readProfile(second, { stored: true }), before, 'the unsaving tab wrote to the storage');
    } finally {
      await browser.close();
    }
  });

  test('back opens the leave panel and never leaves the page', async () => {
    await withGame(async (page) => {
      await startMatch(page);
      const url = page.url();
      await page.goBack();
      await until('the leave panel', () => query(page, 'shownNamed', 'LeaveGamePanel'));
      assert.equal(page.url(), url);
      const t0 = await query(page, 'time');
      await sleep(500);
      assert.ok((await query(page, 'time')) > t0, 'the game stopped');
      await page.goBack();
      assert.equal(page.url(), url, 'a second back left the game');
    });
  });

  test('the sound stops while the page is hidden and comes back with it', async () => {
    await withGame(async (page) => {
      await tap(page, { x: 180, y: 320 });
      await until('the sound to start', async () => (await page.evaluate(() => window.marchlands.audioState())) === 'running');
      await hide(page, true);
      await until('the sound to stop', async () => (await page.evaluate(() => window.marchlands.audioState())) === 'suspended');
      await hide(page, false);
      await until('the sound to come back', async () => (await page.evaluate(() => window.marchlands.audioState())) === 'running');
    });
  });

  test('held sideways, the phone shows the turn screen and the match waits', async () => {
    await withGame(async (page) => {
      await startMatch(page);
      await page.setViewport({ width: 640, height: 360, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      await until('the turn screen', () => page.evaluate(() => !document.getElementById('turn').hidden));
      await screenshot(page, 'sideways');
      const t0 = await query(page, 'time');
      await sleep(600);
      assert.equal(await query(page, 'time'), t0, 'the match ran under the turn screen');
      await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      await until('the game back', () => page.evaluate(() => document.getElementById('turn').hidden));
      await sleep(400);
      assert.ok((await query(page, 'time')) > t0);
    });
  });

  test('a wrong setting in the address is named on the page', async () => {
    for (const [query, key] of [['seed=abc', 'seed'], ['logLevel=loud', 'logLevel']]) {
      const browser = await launch();
      try {
        const page = await openGame(browser, server, { query, wait: false });
        const said = await until('the error', () => page.evaluate(() => {
          const loading = document.getElementById('loading');
          return loading.classList.contains('failed') ? document.getElementById('loading-status').textContent : null;
        }));
        assert.match(said, new RegExp(`"${key}"`), said);
      } finally {
        await browser.close();
      }
    }
  });

  test('without storage the game plays and says it does not save', async () => {
    await withGame(async (page) => {
      assert.match(await page.evaluate(() => document.getElementById('notice').textContent), /Not saving/);
      assert.ok(page.consoleLines.some((line) => /not saved/.test(line)), 'the log still claims the profile is kept');
      assert.ok(!page.consoleLines.some((line) => line.includes('kept in the browser')));
      await startMatch(page);
      await takeNeutral(page);
    }, { before: () => Object.defineProperty(window, 'indexedDB', { value: undefined }) });
  });

  test('a browser killed 30 ms after continuing keeps the win', async () => {
    // The whole browser ends, as a phone ends a swiped-away one: nothing waits for it.
    const profile = mkdtempSync(join(tmpdir(), 'march-chromium-killed-'));
    try {
      let browser = await launch({ profile });
      let page = await openGame(browser, server);
      try {
        await winFirstLevel(page);
        await continueToMenu(page, { settle: false, after: 30 });
      } catch (error) {
        error.message += '\nconsole:\n  ' + page.consoleLines.slice(-40).join('\n  ');
        throw error;
      }
      browser.process().kill('SIGKILL');
      await new Promise((done) => browser.process().once('exit', done));
      browser = await launch({ profile });
      try {
        page = await openGame(browser, server);
        assert.equal((await readProfile(page)).AllLevels, 2, 'a browser killed 30 ms after continuing lost the win');
      } finally {
        await browser.close();
      }
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  });
});
