// The examples' pages, built from the engine's installed web package with
// climber_add_game, in headless Chromium (Debian's chromium, WebGL through
// SwiftShader, real key events over the DevTools protocol).
//
// Environment (examples_test.sh sets it): EXAMPLES, entries
// "<name>:<site folder>:<the virtual host's first frame, PNG>" separated by
// spaces; WORK_DIR, a scratch folder; CHROMIUM, the browser.
import assert from 'node:assert/strict';
import { cpSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';
import { PNG } from 'pngjs';
import { launchChromium } from './chromium.mjs';
import { serve } from './serve.mjs';

const workDir = process.env.WORK_DIR;
const examples = process.env.EXAMPLES.trim().split(/\s+/).map((entry) => {
  const [name, site, frame] = entry.split(':');
  return { name, site, frame };
});
const decode = (png) => PNG.sync.read(png);  // { width, height, data: RGBA }

// --- the browser -------------------------------------------------------------
let server, base, browser;
const openPages = [];

before(async () => {
  server = await serve(workDir);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  server?.close();
});

afterEach(async () => {
  for (const page of openPages.splice(0)) if (!page.isClosed()) await page.close();
});

// A new tab with a site's page; what it writes to the console as an error
// goes to `errors`.
async function open(site, query = '', errors = [], viewport = { width: 900, height: 760 }) {
  const page = await browser.newPage();
  openPages.push(page);
  await page.setViewport(viewport);
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  await page.goto(`${base}${relative(workDir, site)}/${query}`);
  return page;
}

const status = (page) => page.$eval('#status', (e) => [e.textContent, e.className]);

async function waitForStatus(page, pattern, what, timeout = 30000) {
  try {
    await page.waitForFunction(
      (source) => new RegExp(source).test(document.getElementById('status').textContent),
      { timeout, polling: 100 }, pattern.source);
  } catch {
    assert.fail(`${what}: the status line says "${(await status(page))[0]}"`);
  }
}

// How far two pictures of the same size are apart: pixels that differ, and
// the largest difference of a colour component.
function compare(shown, expected) {
  let differing = 0, worst = 0;
  for (let i = 0; i < expected.data.length; i += 4) {
    let d = 0;
    for (let k = 0; k < 3; ++k) d = Math.max(d, Math.abs(shown.data[i + k] - expected.data[i + k]));
    if (d > 0) ++differing;
    worst = Math.max(worst, d);
  }
  return { differing, worst };
}

for (const example of examples) {
  describe(example.name, () => {
    test('draws its first frame as the virtual host does', async () => {
      const errors = [];
      // The page's presents 1 and 2 clear the display as it opens; the
      // third is the program's first, the virtual host's present 0.
      const page = await open(example.site, '?clock=1000&presents=3', errors);
      await page.waitForSelector('html[data-held-at-present="3"]', { timeout: 60000 });
      const canvas = await page.$('#canvas');
      const shown = decode(await canvas.screenshot({ optimizeForSpeed: true }));
      const expected = decode(readFileSync(example.frame));
      assert.deepEqual([shown.width, shown.height], [expected.width, expected.height],
                       'the canvas has the size of the virtual host\'s display');
      const { differing, worst } = compare(shown, expected);
      console.log(`${example.name}: first frame: ${differing} pixels differ from the virtual ` +
                  `host's, by at most ${worst}`);
      if (worst > 1) writeFileSync(join(workDir, `${example.name}-shown.png`), PNG.sync.write(shown));
      assert.ok(worst <= 1, `a pixel differs by ${worst} (${differing} pixels differ)`);
      assert.deepEqual(errors, []);
    });

    test('has the keyboard: Escape ends the game, and the page says so', async () => {
      const errors = [];
      const page = await open(example.site, '', errors);
      await page.waitForFunction(() => window.Module && Module.calledRun === true &&
                                       document.getElementById('status').textContent === '',
                                 { timeout: 60000, polling: 100 });
      assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas',
                   'the canvas has the keyboard focus');
      // The game polls its keys once a frame: a press lasts a few frames.
      await page.keyboard.down('Escape');
      await new Promise((resolve) => setTimeout(resolve, 200));
      await page.keyboard.up('Escape');
      await waitForStatus(page, /^The game has ended/, 'after Escape');
      assert.equal((await status(page))[1], '', 'the end is not shown as an error');
      assert.deepEqual(errors, []);
    });
  });
}

describe('the page template', () => {
  const hello = examples.find((e) => e.name === 'hello');

  test('shows the game\'s title, centres the canvas, and scales it down to fit, aspect kept', async () => {
    const page = await open(hello.site);
    assert.equal(await page.title(), 'Hello');
    const rect = () => page.$eval('#canvas', (c) => {
      const r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height,
               pixels: [c.width, c.height], rendering: getComputedStyle(c).imageRendering };
    });
    let r = await rect();
    assert.deepEqual(r.pixels, [640, 480]);
    assert.deepEqual([r.width, r.height], [640, 480], 'one pixel a pixel where there is room');
    assert.ok(Math.abs(r.left - (900 - 640) / 2) <= 1, `centred across (left ${r.left})`);
    assert.ok(r.top > 0, 'centred down');
    assert.equal(r.rendering, 'pixelated', 'crisp pixels when scaled');

    await page.setViewport({ width: 400, height: 360 });
    await page.waitForFunction(() => document.getElementById('canvas').clientWidth < 640,
                               { timeout: 10000, polling: 50 });
    r = await rect();
    const statusBottom = await page.$eval('#status', (e) => e.getBoundingClientRect().bottom);
    assert.deepEqual(r.pixels, [640, 480], 'the game keeps its display\'s size');
    assert.ok(r.width <= 400 && statusBottom <= 360, `fits the window (${r.width}x${r.height})`);
    assert.ok(Math.abs(r.width / r.height - 640 / 480) < 0.01, `aspect kept (${r.width}x${r.height})`);
    assert.ok(Math.abs(r.left - (400 - r.width) / 2) <= 1, `still centred (left ${r.left})`);

    await page.setViewport({ width: 900, height: 760 });
    await page.waitForFunction(() => document.getElementById('canvas').clientWidth === 640,
                               { timeout: 10000, polling: 50 });
  });

  test('says on the page when the game cannot start', async () => {
    // A site put up without its files' package.
    const withFiles = examples.find((e) => e.name === 'assets');
    const broken = join(workDir, 'broken-site');
    rmSync(broken, { recursive: true, force: true });
    cpSync(withFiles.site, broken, { recursive: true });
    rmSync(join(broken, 'assets.data'));
    const page = await open(broken, '', []);
    await page.waitForFunction(() => document.getElementById('status').className === 'error',
                               { timeout: 30000, polling: 100 });
    const [text] = await status(page);
    assert.match(text, /^The game stopped with an error: .+/);
  });
});
