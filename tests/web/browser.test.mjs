// The browser build played in headless Chromium through real touch events.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  launch, locate, openGame, playMatch, query, readProfile, reload, screenshot, serve, setClockShift, sleep, swipe,
  tap, tapButton, until,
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
      const areas = await query(page, 'areas');
      const player = areas.find((a) => a.layer === 8);
      const neutral = areas.filter((a) => a.layer === 9)
        .sort((a, b) => Math.hypot(a.x - player.x, a.y - player.y) - Math.hypot(b.x - player.x, b.y - player.y))[0];
      assert.ok(player && neutral, JSON.stringify(areas));
      await swipe(page, [await locate(page, player.path), await locate(page, neutral.path)]);
      await until(`${neutral.path} to be taken`, async () =>
        (await query(page, 'areas')).some((a) => a.path === neutral.path && a.layer === 8), { timeout: 30000 });
      await screenshot(page, 'match');
    });
  });

  test('the first level won by touch is still won after a reload', async () => {
    await withGame(async (page) => {
      await winFirstLevel(page);
      await screenshot(page, 'won');
      await until('the continue control', () => query(page, 'buttonBound', { component: 'UIManager', method: 'NextLevel' }));
      await sleep(2500);
      await tapButton(page, 'UIManager', 'NextLevel');
      await until('the menu', () => query(page, 'buttonBound', { component: 'UIManager', method: 'StartGame' }), { timeout: 20000 });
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

  test('time away while hidden pays offline earnings on the return', async () => {
    await withGame(async (page) => {
      const hide = (hidden) => page.evaluate((value) => {
        Object.defineProperty(document, 'visibilityState', { value: value ? 'hidden' : 'visible', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      await hide(true);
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
      await page.evaluate(async (bytes) => {
        Module.FS.writeFile('/profile/profile.db', bytes);
        await new Promise((done, fail) => Module.FS.syncfs(false, (error) => (error ? fail(error) : done())));
      }, damaged);
      await reload(page);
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
