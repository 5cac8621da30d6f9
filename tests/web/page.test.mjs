// The game's page in a real browser: Debian's chromium, headless, WebGL
// through SwiftShader, real key events over the DevTools protocol.
//
// Environment (web_test.sh sets it): SITE_DIR, the built page; REPLAY,
// climber-replay of the desktop build; LUA_PLAYER, its climber-lua;
// SOURCE_DIR, the source tree; WORK_DIR, a scratch folder; CHROMIUM, the
// browser.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';
import { PNG } from 'pngjs';
import { launchChromium } from './chromium.mjs';
import { serve } from './serve.mjs';

const siteDir = process.env.SITE_DIR;
const replay = process.env.REPLAY;
const luaPlayer = process.env.LUA_PLAYER;
const sourceDir = process.env.SOURCE_DIR;
const workDir = process.env.WORK_DIR;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// --- pictures -----------------------------------------------------------------
const decode = (png) => PNG.sync.read(png);  // { width, height, data: RGBA }

function pixel(picture, x, y) {
  const i = (y * picture.width + x) * 4;
  return [picture.data[i], picture.data[i + 1], picture.data[i + 2]];
}

// The player: the 20x20 white square, the only pure white below the height
// text while a round is played (the plants may hide part of it). Where its
// white pixels are, on average; null when fewer than 30 show, or when they
// spread wider than the square turned (the game-over screen's text).
function findPlayer(picture) {
  let xs = 0, ys = 0, n = 0;
  let left = picture.width, right = -1, top = picture.height, bottom = -1;
  for (let y = 20; y < picture.height; ++y) {
    for (let x = 0; x < picture.width; ++x) {
      if (pixel(picture, x, y).every((c) => c === 255)) {
        xs += x;
        ys += y;
        ++n;
        left = Math.min(left, x);
        right = Math.max(right, x);
        top = Math.min(top, y);
        bottom = Math.max(bottom, y);
      }
    }
  }
  const square = right - left < 32 && bottom - top < 32;
  return n >= 30 && square ? { x: xs / n, y: ys / n } : null;
}

// The last glyph of the height text at the top left (8x16 cells from x 0),
// as a string of its white pixels: the last thing a frame draws is the "m"
// of "Height: Nm".
function lastHeightGlyph(picture) {
  const white = (x, y) => pixel(picture, x, y).every((c) => c === 255);
  let last = -1;
  for (let cell = 0; cell < 16; ++cell) {
    for (let y = 0; y < 16 && last !== cell; ++y) {
      for (let x = cell * 8; x < cell * 8 + 8; ++x) if (white(x, y)) last = cell;
    }
  }
  let glyph = '';
  for (let y = 0; y < 16; ++y) {
    for (let x = last * 8; x < last * 8 + 8; ++x) glyph += white(x, y) ? '#' : '.';
  }
  return glyph;
}

// Whether the picture is the game-over screen: its line "Press [R] to play
// again,[ESC] to quit" (scale 2 at 100, 420) is there. The player, 20x20,
// whitens at most 320 pixels of that band.
function onGameOverScreen(picture) {
  let white = 0;
  for (let y = 420; y < 436; ++y) {
    for (let x = 100; x < 700; ++x) if (pixel(picture, x, y).every((c) => c === 255)) ++white;
  }
  return white > 400;
}

// White pixels where the game-over screen writes "YOU LOST" (scale 10 at 80, 200).
function youLostPixels(picture) {
  let count = 0;
  for (let y = 200; y < 280; ++y) {
    for (let x = 80; x < 720; ++x) if (pixel(picture, x, y).every((c) => c === 255)) ++count;
  }
  return count;
}

// --- the browser -------------------------------------------------------------
let server, base, browser;
const problems = [];  // console errors and uncaught page errors, of every page
let glyphM = '';  // the "m" of the height text, from climber-replay's first frame

before(async () => {
  server = await serve(siteDir);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A new tab with the page. What it writes to the console as an error goes to
// `problems`, or to `errors` when given (a page expected to fail).
const openPages = [];  // closed after each test, also a failed one
async function open(query = '', errors = problems) {
  const page = await browser.newPage();
  openPages.push(page);
  // Room for the canvas at one pixel per pixel: the page shows it larger
  // only where it can be at least 1.11 times as large.
  await page.setViewport({ width: 860, height: 720 });
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  await page.goto(base + query);
  return page;
}

// A tab as a phone shows the page: a touch screen, three device pixels to
// the CSS pixel, upright (390 x 844) or sideways (844 x 390).
async function openPhone({ width, height }) {
  const page = await browser.newPage();
  openPages.push(page);
  await page.emulate({
    viewport: { width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                isLandscape: width > height },
    userAgent: 'Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) ' +
               'Chrome/120.0 Mobile Safari/537.36',
  });
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`phone console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`phone page error: ${e.message}`));
  await page.goto(base);
  return page;
}

// Where an element is on the page (CSS pixels), or null when not shown.
async function box(page, selector) {
  return page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return r.width > 0 && r.height > 0 ? { x: r.x, y: r.y, width: r.width, height: r.height } : null;
  });
}

// A finger on the button with this key code for `ms` milliseconds.
async function touchButton(page, code, ms) {
  const b = await box(page, `#touch button[data-key="${code}"]`);
  assert.ok(b, `the button for key ${code} shows`);
  await page.touchscreen.touchStart(b.x + b.width / 2, b.y + b.height / 2);
  await sleep(ms);
  await page.touchscreen.touchEnd();
}

// R on a phone: the button that shows with the game-over screen.
async function touchR(page) {
  await page.waitForFunction(() => !document.getElementById('over').hidden, { timeout: 5000 });
  await touchButton(page, 82, 100);
}

// Waits until the player shows on the canvas as the page holds it.
async function playerInPageShown(page, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    const player = await playerInPage(page);
    if (player) return player;
    await sleep(100);
  }
  assert.fail('the player never showed on the canvas');
}

// What the page shows on its canvas. (PNG's fast encoding: the default one
// takes over a second a picture here.)
async function canvasPicture(page, clip = undefined) {
  const canvas = await page.$('#canvas');
  return decode(await canvas.screenshot({ optimizeForSpeed: true, clip }));
}

// The frame the canvas holds now, read inside the page: faster than a
// screenshot, which waits for the browser's compositor (on a slow machine for
// longer than a jump lasts, or than a tab takes to come back). An expression
// for the page: the picture as { width, height, data }.
const canvasInPageExpression = `(() => {
  const copy = document.createElement('canvas');
  copy.width = 800;
  copy.height = 600;
  const context = copy.getContext('2d');
  context.drawImage(document.getElementById('canvas'), 0, 0);
  return { width: 800, height: 600, data: context.getImageData(0, 0, 800, 600).data };
})()`;

async function canvasInPage(page) {
  const base64 = await page.evaluate(`(() => {
    const bytes = ${canvasInPageExpression}.data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  })()`);
  return { width: 800, height: 600, data: Buffer.from(base64, 'base64') };
}

// The player on the canvas as the page holds it now: null when the game-over
// screen shows. Found inside the page with the functions above: a busy
// machine takes most of a second to hand a whole picture over, the time a
// jump lasts.
async function playerInPage(page) {
  return page.evaluate(`(() => {
    ${[pixel, findPlayer, onGameOverScreen].join('\n')}
    const picture = ${canvasInPageExpression};
    return onGameOverScreen(picture) ? null : findPlayer(picture);
  })()`);
}

// Waits until the player shows on the canvas; returns where.
async function playerShown(page, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let picture;
  while (Date.now() < end) {
    picture = await canvasPicture(page);
    const player = findPlayer(picture);
    if (player) return player;
    await sleep(100);
  }
  writeFileSync(join(workDir, 'no-player.png'), PNG.sync.write(picture));
  assert.fail('the player never showed on the canvas');
}

// Waits until the view has climbed away from the player and the game-over
// screen shows.
async function roundLost(page) {
  const end = Date.now() + 30000;
  while (Date.now() < end && !onGameOverScreen(await canvasInPage(page))) await sleep(200);
  assert.ok(onGameOverScreen(await canvasInPage(page)), 'the round was lost');
}

// Runs `steps` (given where the player stands) within one round and returns
// what they return; they return null when the player was not found. A round
// without keys lasts some five seconds: should a busy machine end it before
// the steps end, R (`pressR`) starts another and the steps run again there.
async function inOneRound(page, steps, pressR = () => page.keyboard.press('KeyR')) {
  for (let round = 1; ; ++round) {
    const start = await playerInPageShown(page);
    const result = await steps(start);
    if (result && !onGameOverScreen(await canvasInPage(page))) return result;
    assert.ok(round < 3, `${round} rounds ended before the steps did`);
    await roundLost(page);
    await pressR();
  }
}

async function statusText(page) {
  return page.$eval('#status', (e) => e.textContent);
}

describe('the page', () => {
  // A page left running (its test failed) would slow down the next ones.
  afterEach(async () => {
    for (const page of openPages.splice(0)) if (!page.isClosed()) await page.close();
  });

  test('shows the title, the canvas and one line of controls', async () => {
    const page = await open();
    assert.equal(await page.title(), 'Climber');
    const size = await page.$eval('#canvas', (c) => [c.width, c.height]);
    assert.deepEqual(size, [800, 600]);
    assert.match(await page.$eval('#controls', (e) => e.textContent), /arrow.*jump.*R.*Esc/s);
    await playerShown(page);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas',
                 'the canvas has the keyboard focus');
    await page.close();
  });

  test('draws the first frame as climber-replay does, from the same seed', async () => {
    // Presents 1 and 2 open the display, 3 shows the texture sheet, 4 is the
    // round's first frame: climber-replay's present 1 (it counts the game's
    // presents only).
    const page = await open('?clock=1000&presents=4');
    await page.waitForSelector('html[data-held-at-present="4"]', { timeout: 30000 });
    const shown = await canvasPicture(page);
    await page.close();
    writeFileSync(join(workDir, 'empty.script'), '');
    execFileSync(replay, ['--clock', '1000', '--script', join(workDir, 'empty.script'),
                          '--flips', '2', '--png-dir', workDir, '--png-flips', '1'],
                 { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen' } });
    const expected = decode(readFileSync(join(workDir, 'flip_000001.png')));
    assert.equal(shown.width, expected.width);
    assert.equal(shown.height, expected.height);
    let differing = 0, worst = 0;
    for (let y = 0; y < expected.height; ++y) {
      for (let x = 0; x < expected.width; ++x) {
        const a = pixel(shown, x, y), b = pixel(expected, x, y);
        const d = Math.max(...a.map((c, k) => Math.abs(c - b[k])));
        if (d > 0) ++differing;
        worst = Math.max(worst, d);
      }
    }
    console.log(`first frame: ${differing} pixels differ from climber-replay's, by at most ${worst}`);
    assert.ok(worst <= 1, `a pixel differs by ${worst} (${differing} pixels differ)`);
    glyphM = lastHeightGlyph(expected);
  });

  test('shows whole frames only, the last thing drawn included', async () => {
    assert.ok(glyphM.includes('#'), 'the first frame gave the "m" of the height text');
    const page = await open();
    await playerShown(page);
    // Pictures of the height text, until the round is lost (the player
    // standing on the floor loses it after five seconds or so; the game-over
    // screen has no height text).
    let checked = 0;
    for (let i = 0; i < 12; ++i) {
      const glyph = lastHeightGlyph(await canvasPicture(page, { x: 0, y: 0, width: 160, height: 16 }));
      if (!glyph.includes('#')) break;
      assert.equal(glyph, glyphM, `picture ${i} ends its height text with "m"`);
      ++checked;
    }
    // A slow machine may take a second a picture: one whole picture will do.
    assert.ok(checked >= 1, `pictures taken before the round was lost: ${checked}`);
    await page.close();
  });

  test('plays with the keyboard: Right runs, Up jumps', async () => {
    const page = await open();
    const { start, ran, before, highest } = await inOneRound(page, async (start) => {
      await page.keyboard.down('ArrowRight');
      await sleep(500);
      await page.keyboard.up('ArrowRight');
      const ran = await playerInPage(page);
      await sleep(400);
      // A jump is in the air for some 40 frames (0.65 s): the canvas is read
      // often, inside the page.
      const before = await playerInPage(page);
      await page.keyboard.down('ArrowUp');
      let highest = before?.y;
      for (const end = Date.now() + 1500; Date.now() < end;) {
        const now = await playerInPage(page);
        if (now) highest = Math.min(highest, now.y);
        await sleep(20);
      }
      await page.keyboard.up('ArrowUp');
      return ran && before ? { start, ran, before, highest } : null;
    });
    assert.ok(ran.x > start.x + 20, `the player ran right (${start.x} -> ${ran.x})`);
    assert.ok(highest < before.y - 10, `the player jumped (${before.y} -> ${highest})`);
    await page.close();
  });

  test('loses the round without keys, blinks the game-over screen, R plays again, Escape ends', async () => {
    const page = await open();
    await playerShown(page);
    // The view climbs away from the player standing on the floor.
    let shots = [];
    const end = Date.now() + 30000;
    while (Date.now() < end && !shots.some((n) => n > 1000)) {
      shots = [youLostPixels(await canvasPicture(page))];
      await sleep(200);
    }
    assert.ok(shots[0] > 1000, 'the game-over screen says YOU LOST');
    for (let i = 0; i < 8; ++i) {
      await sleep(110);
      shots.push(youLostPixels(await canvasPicture(page)));
    }
    assert.ok(shots.some((n) => n < 50), `"YOU LOST" blinks (${shots})`);
    await page.keyboard.press('KeyR');
    // Read inside the page: a new round would be over again before a few
    // slow screenshots are.
    const again = await playerInPageShown(page, 5000);
    assert.ok(Math.abs(again.x - 310) < 15, `a new round starts with the player at its start (${again.x})`);
    await page.keyboard.press('Escape');
    await page.waitForFunction(
      () => document.getElementById('status').textContent.includes('ended'), { timeout: 5000 });
    assert.equal(await statusText(page), 'The game has ended. Reload the page to play again.');
    await page.close();
  });

  test('a key held while the tab is hidden is not held when it comes back', async () => {
    const page = await open();
    const { start, back, later } = await inOneRound(page, async (start) => {
      await page.keyboard.down('ArrowRight');
      await sleep(300);
      const other = await browser.newPage();  // in front: this tab is hidden
      openPages.push(other);
      await other.bringToFront();
      await sleep(250);
      await page.bringToFront();
      await sleep(400);  // what running was left comes to rest
      const back = await playerInPage(page);
      await sleep(300);
      const later = await playerInPage(page);
      await page.keyboard.up('ArrowRight');
      await other.close();
      return back && later ? { start, back, later } : null;
    });
    assert.ok(back.x > start.x + 5, `the player ran before the tab was hidden (${start.x} -> ${back.x})`);
    assert.ok(Math.abs(later.x - back.x) <= 3,
              `the player stands after the tab is back, Right still down (${back.x} -> ${later.x})`);
    await page.close();
  });

  test('shows a runtime error on the page and in the console', async () => {
    const errors = [];
    const page = await open('', errors);
    await playerShown(page);
    // As the runtime does when the program traps (a bad memory access, say).
    await page.evaluate(() => setTimeout(() => abort('planted failure'), 0));
    await page.waitForFunction(
      () => document.getElementById('status').className === 'error', { timeout: 5000 });
    assert.match(await statusText(page), /stopped with an error: .*planted failure/);
    assert.ok(errors.some((e) => e.includes('planted failure')), `the console says so (${errors})`);
    await page.close();
  });

  // The engine's own page for its files (tests/web/files_probe.cpp), built
  // beside the game's: it prints what it found, a line each.
  test('a page reads the files packaged with it and writes files that last until it closes', async () => {
    const probeLines = async () => {
      const page = await browser.newPage();
      openPages.push(page);
      const lines = [];
      page.on('console', (m) => {
        if (m.type() === 'error') problems.push(`files probe console: ${m.text()}`);
        else if (m.text().startsWith('files probe: ')) lines.push(m.text().slice(13));
      });
      page.on('pageerror', (e) => problems.push(`files probe page error: ${e.message}`));
      await page.goto(`${base}tests/files_probe.html`);
      const end = Date.now() + 30000;
      while (!lines.includes('end') && Date.now() < end) await sleep(50);
      await page.close();
      return lines;
    };
    const first = await probeLines();
    assert.deepEqual(first, [
      'data: DejaVuSans.ttf LICENSE-DejaVuSans.txt ball.png sky.jpg',
      'ball.png: 128 x 32',
      'DejaVuSans.ttf: height 37',
      'scores.txt before: no',
      'scores.txt: 1200 Ada',
      'end',
    ]);
    // A new visit starts from the packaged files alone.
    const again = await probeLines();
    assert.ok(again.includes('scores.txt before: no'), `the written file is gone (${again})`);
  });

  // Pads through a stand-in of the browser's Gamepad API: the page asks
  // navigator.getGamepads() at every pump, and the test changes what it
  // answers (tests/web/pad_probe.cpp prints what the engine makes of it).
  test('a pad in the standard mapping comes, presses, moves and goes', async () => {
    const page = await browser.newPage();
    openPages.push(page);
    const lines = [];
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(`pad probe console: ${m.text()}`);
      else if (m.text().startsWith('pad probe: ')) lines.push(m.text().slice(11));
    });
    page.on('pageerror', (e) => problems.push(`pad probe page error: ${e.message}`));
    await page.evaluateOnNewDocument(() => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
      const pad = { id: 'Stand-in pad', index: 0, mapping: 'standard', connected: true, timestamp: 0,
                    axes: [0, 0, 0, 0], buttons };
      window.standInPad = { pad, plugged: false };
      navigator.getGamepads = () => [window.standInPad.plugged ? pad : null];
    });
    await page.goto(`${base}tests/pad_probe.html`);
    const waitFor = async (line) => {
      const end = Date.now() + 30000;
      while (!lines.includes(line) && Date.now() < end) await sleep(20);
      assert.ok(lines.includes(line), `no "${line}" from the probe:\n${lines.join('\n')}`);
    };
    await waitFor('ready');
    await page.evaluate(() => { window.standInPad.plugged = true; });
    await waitFor('connected 1');
    await page.evaluate(() => {
      const { pad } = window.standInPad;
      pad.buttons[0] = { pressed: true, touched: true, value: 1 };   // A
      pad.buttons[14] = { pressed: true, touched: true, value: 1 };  // d-pad left
      pad.buttons[7] = { pressed: false, touched: true, value: 0.5 }; // right trigger, half
      pad.axes[0] = -0.5;
    });
    await waitFor('a 1 hat 8 leftx -0.500 trigger 0.500');
    await page.evaluate(() => {
      const { pad } = window.standInPad;
      pad.buttons[0] = { pressed: false, touched: false, value: 0 };
      pad.buttons[14] = { pressed: false, touched: false, value: 0 };
    });
    await waitFor('a 0 hat 0 leftx -0.500 trigger 0.500');
    await page.evaluate(() => { window.standInPad.plugged = false; });
    await waitFor('connected 0');
    await waitFor('end');
    await page.close();
  });

  // Sound through Web Audio, on both of the page's outputs: the test keeps
  // every buffer the engine fills for the output (the chunks it sends an
  // AudioWorklet; what it writes into a ScriptProcessorNode's buffers, where
  // the browser is made to have no AudioWorklet); the probe's sound
  // (tests/web/sound_probe.cpp) must be found there whole, sample for sample
  // on both sides, once a key press has let the page make sound. The worklet
  // must go on asking for chunks after the sound's last: it played them.
  const soundOutputs = {
    AudioWorklet: () => {
      window.audioBuffers = [];
      const post = MessagePort.prototype.postMessage;
      MessagePort.prototype.postMessage = function (message, ...rest) {
        if (message instanceof Float32Array) {
          window.audioOutput = 'AudioWorklet';
          const left = [], right = [];
          for (let i = 0; i < message.length; i += 2) { left.push(message[i]); right.push(message[i + 1]); }
          window.audioBuffers.push([left, right]);
        }
        return post.call(this, message, ...rest);
      };
    },
    ScriptProcessorNode: () => {
      delete window.AudioWorkletNode;
      window.audioBuffers = [];
      const setter = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess').set;
      const make = AudioContext.prototype.createScriptProcessor;
      AudioContext.prototype.createScriptProcessor = function (...args) {
        const node = make.apply(this, args);
        window.audioOutput = 'ScriptProcessorNode';
        Object.defineProperty(node, 'onaudioprocess', {
          set(handler) {
            setter.call(node, handler && ((event) => {
              handler(event);
              const out = event.outputBuffer;
              window.audioBuffers.push([Array.from(out.getChannelData(0)), Array.from(out.getChannelData(1))]);
            }));
          },
        });
        return node;
      };
    },
  };
  for (const [output, tap] of Object.entries(soundOutputs)) {
    test(`a sound reaches Web Audio (${output}) after a key press, sample for sample`, async () => {
      const page = await browser.newPage();
      openPages.push(page);
      const lines = [];
      page.on('console', (m) => {
        if (m.type() === 'error') problems.push(`sound probe console: ${m.text()}`);
        else if (m.text().startsWith('sound probe: ')) lines.push(m.text().slice(13));
      });
      page.on('pageerror', (e) => problems.push(`sound probe page error: ${e.message}`));
      await page.evaluateOnNewDocument(tap);
      await page.goto(`${base}tests/sound_probe.html`);
      const waitFor = async (pattern) => {
        const end = Date.now() + 30000;
        while (!lines.some((l) => pattern.test(l)) && Date.now() < end) await sleep(20);
        assert.ok(lines.some((l) => pattern.test(l)), `no ${pattern} from the probe:\n${lines.join('\n')}`);
      };
      await waitFor(/^ready$/);
      await page.keyboard.press('Space');
      await waitFor(/^played 48000$/);
      const chunksAfterSound = () => page.evaluate(() => {
        const sounding = (buffer) => buffer[0].some((v) => v !== 0) || buffer[1].some((v) => v !== 0);
        let last = -1;
        window.audioBuffers.forEach((buffer, i) => { if (sounding(buffer)) last = i; });
        return window.audioBuffers.length - 1 - last;
      });
      if (output === 'AudioWorklet') {
        assert.ok(await chunksAfterSound() >= 3, 'the worklet asked for no chunk after the sound');
      }
      const found = await page.evaluate(() => {
        const frames = [];
        for (const [left, right] of window.audioBuffers) {
          for (let i = 0; i < left.length; i++) {
            const l = Math.round(left[i] * 32768), r = Math.round(right[i] * 32768);
            if (l || r) frames.push([l, r]);
          }
        }
        let wrong = 0;
        for (let i = 0; i < 24000; i++) {
          const want = 1000 + 7 * (i % 1000);
          if (!frames[i] || frames[i][0] !== want || frames[i][1] !== want) wrong++;
        }
        return { sounding: frames.length, wrong, kind: window.audioOutput };
      });
      assert.deepEqual(found, { sounding: 24000, wrong: 0, kind: output });
      await page.close();
    });
  }

  // The engine's tests of its file loaders, compiled to WebAssembly and run
  // in the page (tests/<name>.html): the image and sound corpora decode to the
  // digests the Linux build left, and the glyphs to the font test's digest.
  for (const name of ['image_files_test', 'font_files_test', 'sound_files_test', 'unicode_test']) {
    test(`${name} passes in the page`, async () => {
      const page = await browser.newPage();
      openPages.push(page);
      const lines = [];
      page.on('console', (m) => lines.push(m.text()));
      page.on('pageerror', (e) => lines.push(`page error: ${e.message}`));
      await page.goto(`${base}tests/${name}.html`);
      const end = Date.now() + 120000;
      while (!lines.some((l) => l.startsWith('test program exit: ')) && Date.now() < end) {
        await sleep(100);
      }
      await page.close();
      const output = lines.join('\n');
      assert.ok(lines.includes('test program exit: 0'), `${name} in the page:\n${output}`);
      assert.match(output, /\[  PASSED  \] \d+ tests?\./);
    });
  }

  // climber-lua compiled to WebAssembly (tests/lua_trace.html) plays the Lua
  // example game on the virtual host with the script the Windows test plays
  // too; the desktop's climber-lua plays it with the same drawing driver.
  // The trace (present, clock) is the same line for line, and so is every
  // present's picture, but for SwiftShader's rounding of half-transparent
  // pixels, by one step at most (which the trace's frame digests show).
  test('a Lua game plays in the page as on the desktop, present by present', async () => {
    const page = await browser.newPage();
    openPages.push(page);
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    page.on('pageerror', (e) => lines.push(`page error: ${e.message}`));
    await page.goto(`${base}tests/lua_trace.html`);
    await page.waitForFunction(() => window.played, { timeout: 120000 }).catch(() => {});
    const played = await page.evaluate(() => window.played);
    await page.close();
    assert.ok(lines.includes('test program exit: 0'), `the page's run:\n${lines.join('\n')}`);
    const desktopDir = join(workDir, 'lua-desktop');
    execFileSync(luaPlayer, ['--clock', '1000', '--presents', '100', '--driver', 'gles2',
                             '--script', join(sourceDir, 'tests/e2e/lua_game.script'),
                             '--trace', join(workDir, 'lua-desktop.csv'), '--png-dir', desktopDir,
                             '--png-presents', Array.from({ length: 100 }, (_, i) => i).join(','),
                             join(sourceDir, 'examples/lua-game/game')],
                 { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen' } });
    const columns = (csv, which) => csv.trim().split('\n').map((l) => l.split(',').slice(0, which).join(','));
    const desktopTrace = readFileSync(join(workDir, 'lua-desktop.csv'), 'utf8');
    assert.equal(columns(desktopTrace, 1).length, 101);
    assert.deepEqual(columns(played.trace, 2), columns(desktopTrace, 2));
    let differing = 0, worst = 0, sameDigests = 0;
    const digests = [columns(played.trace, 3), columns(desktopTrace, 3)];
    for (let i = 0; i < 100; ++i) {
      const name = `present_${String(i).padStart(6, '0')}.png`;
      assert.ok(played.presents[name], `the page wrote no ${name}`);
      const shown = decode(Buffer.from(played.presents[name], 'base64'));
      const expected = decode(readFileSync(join(desktopDir, name)));
      assert.deepEqual([shown.width, shown.height], [expected.width, expected.height]);
      for (let k = 0; k < expected.data.length; k += 4) {
        let d = 0;
        for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(shown.data[k + c] - expected.data[k + c]));
        if (d > 0) ++differing;
        worst = Math.max(worst, d);
      }
      if (digests[0][i + 1] === digests[1][i + 1]) ++sameDigests;
    }
    console.log(`Lua game: 100 presents, the same clock at each; ${sameDigests} frames alike to the ` +
                `byte; ${differing} pixels differ in all, by at most ${worst}`);
    assert.ok(worst <= 1, `a pixel differs by ${worst} (${differing} pixels differ)`);
  });

  test('fits the canvas to the window, larger and smaller, aspect kept', async () => {
    const page = await open();
    await playerShown(page);
    for (const [width, height] of [[1700, 1400], [1300, 1000], [500, 700], [860, 720]]) {
      await page.setViewport({ width, height });
      // The page fits the canvas on the resize event: the window has its new
      // size, and two frames later the canvas has its new style.
      await page.waitForFunction((w, h) => window.innerWidth === w && window.innerHeight === h,
                                 { timeout: 5000 }, width, height);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      const c = await box(page, '#canvas');
      const status = await box(page, '#status');
      assert.ok(c.width <= width && c.y + c.height <= height, `${width}x${height}: ${JSON.stringify(c)}`);
      assert.ok(Math.abs(c.width * 3 - c.height * 4) <= 4, `${width}x${height}: 4:3 (${c.width}x${c.height})`);
      assert.ok(status && status.y + status.height <= height, `${width}x${height}: the status line shows`);
      // Twice as large where that fills the room; else as large as it fits.
      if (width === 1700) assert.equal(c.width, 1600);
      if (width === 1300) assert.ok(c.width > 1100, `${width}x${height}: ${c.width} wide`);
      if (width === 860) assert.equal(c.width, 800);
    }
    assert.equal(await box(page, '#touch'), null, 'no touch controls without a touch screen');
    await page.close();
  });

  test('on a phone held upright: touch controls run, jump, and R starts a new round', async () => {
    const page = await openPhone({ width: 390, height: 844 });
    await playerInPageShown(page);
    const c = await box(page, '#canvas');
    const run = await box(page, '#run');
    assert.ok(c.x >= 0 && c.x + c.width <= 390.5 && c.width > 380, `the canvas fits across: ${JSON.stringify(c)}`);
    assert.ok(Math.abs(c.width * 3 - c.height * 4) <= 4, `4:3 (${c.width}x${c.height})`);
    assert.ok(run && c.y + c.height <= run.y, 'the controls are below the canvas');
    assert.equal(await box(page, '#controls'), null, 'the keyboard line gives way to the controls');
    assert.equal(await box(page, '#over'), null, 'no R and Esc while a round is played');
    assert.ok(await page.evaluate(() => document.scrollingElement.scrollWidth <= window.innerWidth),
              'nothing sticks out sideways');

    const { start, ran, before, highest, seen } = await inOneRound(page, async (start) => {
      await touchButton(page, 39, 500);  // right
      const ran = await playerInPage(page);
      await sleep(400);
      const before = await playerInPage(page);
      await touchButton(page, 38, 150);
      let highest = before?.y;
      const seen = [];
      for (const end = Date.now() + 1200; Date.now() < end;) {
        const now = await playerInPage(page);
        seen.push(now ? Math.round(now.y) : null);
        if (now) highest = Math.min(highest, now.y);
        await sleep(20);
      }
      return ran && before ? { start, ran, before, highest, seen } : null;
    }, () => touchR(page));
    assert.ok(ran.x > start.x + 20, `the player ran right (${start.x} -> ${ran.x})`);
    assert.ok(highest < before.y - 10, `the player jumped (${before.y} -> ${highest}; ${seen})`);

    // The round is lost as the view climbs away; R shows, and starts the next.
    await roundLost(page);
    await touchR(page);
    const again = await playerInPageShown(page, 5000);
    assert.ok(Math.abs(again.x - 310) < 15, `a new round starts with the player at its start (${again.x})`);
    await page.waitForFunction(() => document.getElementById('over').hidden, { timeout: 5000 });
    await page.close();
  });

  test('on a phone held sideways: the canvas fits the height, the controls run', async () => {
    const page = await openPhone({ width: 844, height: 390 });
    await playerInPageShown(page);
    const c = await box(page, '#canvas');
    const status = await box(page, '#status');
    assert.ok(c.y + c.height <= 390 && c.height > 300, `the canvas fits the height: ${JSON.stringify(c)}`);
    assert.ok(Math.abs(c.width * 3 - c.height * 4) <= 4, `4:3 (${c.width}x${c.height})`);
    assert.ok(status && status.y + status.height <= 390, 'the status line shows');
    assert.ok(await box(page, '#run') && await box(page, '#jump'), 'the controls show');
    const { start, ran } = await inOneRound(page, async (start) => {
      await touchButton(page, 37, 500);  // left
      const ran = await playerInPage(page);
      return ran ? { start, ran } : null;
    }, () => touchR(page));
    assert.ok(ran.x < start.x - 20, `the player ran left (${start.x} -> ${ran.x})`);
    await page.close();
  });

  // The browser takes the page's WebGL context and gives it back: the game
  // waits meanwhile, then draws whole frames with its textures made anew
  // (the left wall's bricks are those of before, moved with the view); a
  // context that stays away is said on the status line.
  test('a lost WebGL context: the game waits, and goes on when it is back', async () => {
    assert.ok(glyphM.includes('#'), 'the first frame gave the "m" of the height text');
    const page = await open();
    await playerShown(page);
    // A frame of a round (after R, should a slow machine have lost it).
    const playing = async () => {
      for (let i = 0; i < 3; ++i) {
        const picture = await canvasInPage(page);
        if (!onGameOverScreen(picture) && findPlayer(picture)) return picture;
        if (onGameOverScreen(picture)) await page.keyboard.press('KeyR');
        await sleep(300);
      }
      assert.fail('no frame of a round');
    };
    // The left wall's rows: all of them before, the top ones (clear of the
    // plants and blossoms) after.
    const wall = (picture, top, bottom) => {
      const rows = [];
      for (let y = top; y < bottom; ++y) {
        let row = '';
        for (let x = 162; x < 198; ++x) row += pixel(picture, x, y).join() + ';';
        rows.push(row);
      }
      return rows;
    };
    const before = wall(await playing(), 20, 580);
    await page.evaluate(() => {
      window.loseContext = document.getElementById('canvas').getContext('webgl')
                             .getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    await page.waitForFunction(
      () => document.getElementById('status').textContent.includes('graphics were lost'), { timeout: 5000 });
    await page.evaluate(() => window.loseContext.restoreContext());
    await page.waitForFunction(() => document.getElementById('status').textContent === '', { timeout: 10000 });
    await sleep(200);
    const after = await playing();
    assert.equal(lastHeightGlyph(after), glyphM, 'a whole frame, its height text included');
    // The texture repeats every 300 rows: each row now is one of before's,
    // moved by the same amount for all.
    const now = wall(after, 20, 150);
    let best = 0;
    for (let shift = 0; shift < 300; ++shift) {
      let same = 0;
      for (let y = 0; y < now.length; ++y) {
        const row = (y + shift) % 300;
        if (before[row] === now[y] || before[row + 300] === now[y]) ++same;
      }
      best = Math.max(best, same / now.length);
    }
    assert.ok(best > 0.9, `the wall's bricks are those of before (best share of rows ${best})`);

    // Lost again, and not given back.
    await page.evaluate(() => window.loseContext.loseContext());
    await page.waitForFunction(
      () => document.getElementById('status').textContent.includes('did not come back'), { timeout: 15000 });
    assert.equal(await statusText(page), 'The graphics did not come back. Reload the page to play again.');
    await page.close();
  });

  test('leaves nothing in the console', () => {
    assert.deepEqual(problems, []);
  });
});
