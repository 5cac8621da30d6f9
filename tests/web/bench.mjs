// Benchmark of the game's page in headless Chromium (figures, not a test):
// the page's weight, the time from navigation to the first frame, and the
// frame rate and frame intervals over a played round.
//
// A bot plays: it holds Up (jumping whenever it can) and runs left and right
// in turn, and presses R every 300 ms so that a lost round starts again at
// once. The game-over screen presents five times a second by design, so its
// presents are left out of the rates: an interval longer than 150 ms, and
// the one after it, is the game-over screen's.
//
// With a web build's benchmarks it also weighs what each file loader adds to
// a page, and it opens the page once more over a throttled connection.
//
// Usage: node bench.mjs <site folder> [seconds, default 20]
// CHROMIUM names another browser binary; CHROMIUM_ARGS adds switches to the
// browser's command line, to compare its configurations.
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { serve } from './serve.mjs';

const siteDir = process.argv[2];
const seconds = Number(process.argv[3] || 20);
if (!siteDir) {
  console.error('usage: node bench.mjs <site folder> [seconds]');
  process.exit(2);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
};
// CPU seconds used so far by each kind of process of the browser started at
// `rootPid` (browser, gpu-process, renderer, ...), read from /proc: it shows
// which process a frame's cost lands in.
const cpuByProcessType = (rootPid) => {
  const ticksPerSecond = 100;  // USER_HZ on Linux
  const processes = new Map();  // pid -> { parent, type, seconds }
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      // Chromium rewrites its processes' command lines, spaces and all.
      const command = readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      processes.set(Number(entry), {
        parent: Number(fields[1]),
        type: (command.match(/--type=([\w-]+)/) || [null, 'browser'])[1],
        seconds: (Number(fields[11]) + Number(fields[12])) / ticksPerSecond,
      });
    } catch {
      // the process has gone
    }
  }
  const isOfBrowser = (pid) => {
    for (let p = pid; p > 1; p = processes.get(p)?.parent ?? 0) if (p === rootPid) return true;
    return false;
  };
  const totals = {};
  for (const [pid, { type, seconds }] of processes) {
    if (isOfBrowser(pid)) totals[type] = (totals[type] || 0) + seconds;
  }
  return totals;
};
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

// --- weight -------------------------------------------------------------------
let raw = 0, zipped = 0;
for (const file of ['climber.wasm', 'climber.js', 'index.html']) {
  const body = readFileSync(join(siteDir, file));
  const gzipped = gzipSync(body, { level: 9 }).length;
  raw += body.length;
  zipped += gzipped;
  console.log(`${file.padEnd(13)} ${kib(body.length).padStart(11)}  gzip ${kib(gzipped).padStart(10)}`);
}
console.log(`${'all'.padEnd(13)} ${kib(raw).padStart(11)}  gzip ${kib(zipped).padStart(10)}   (target: at most 250 KiB gzip)`);

// What each file loader adds to a page: the probes of a web build with the
// benchmarks (site/weights/: without any loader, and with each).
const weightsDir = join(siteDir, 'weights');
const zippedPage = (name) => ['js', 'wasm'].reduce(
  (sum, ext) => sum + gzipSync(readFileSync(join(weightsDir, `${name}.${ext}`)), { level: 9 }).length, 0);
if (existsSync(join(weightsDir, 'weight_none.wasm'))) {
  const none = zippedPage('weight_none');
  const added = ['images', 'fonts', 'sounds'].map(
    (kind) => `${kind} +${kib(zippedPage(`weight_${kind}`) - none)}`);
  console.log(`a page without file loaders ${kib(none)} gzip (JavaScript and WebAssembly); ` +
              `each loader adds: ${added.join(', ')}`);
  const all = zippedPage('weight_all'), lua = zippedPage('weight_lua');
  console.log(`with all three loaders ${kib(all)} gzip; a game in Lua's ${kib(lua)}, ` +
              `${kib(lua - all)} more (target: at most 150 KiB more)`);
} else {
  console.log('(the loaders\' weights: a web build with -DCLIMBER_BENCHMARKS=ON makes site/weights/)');
}

// --- the page -----------------------------------------------------------------
const server = await serve(siteDir);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
         ...(process.env.CHROMIUM_ARGS || '').split(' ').filter(Boolean)],
});
// Presents 1 and 2 open the display, 3 shows the texture sheet, 4 is the
// round's first frame; their times count from the start of the navigation.
// The first load is in a browser that has just started: its GPU process sets
// up the software renderer for the first WebGL context. The second load is in
// the same browser, as a player would load the page into a running browser;
// the round is played there.
// Navigates `page` to the game from `from` (a server); the first four
// presents' times.
const openingOf = async (page, from, timeout) => {
  await page.setViewport({ width: 900, height: 760 });
  await page.goto(`http://127.0.0.1:${from.address().port}/?timing=1`);
  await page.waitForFunction(() => (window.climberPresentTimes || []).length >= 4, { timeout });
  return page.evaluate(() => window.climberPresentTimes.slice(0, 4));
};
const openPage = async (label) => {
  const page = await browser.newPage();
  const opening = await openingOf(page, server, 30000);
  console.log(`${label}: first present ${opening[0].toFixed(0)} ms after navigation; the round's ` +
              `first frame ${opening[3].toFixed(0)} ms (target: within 1000 ms)`);
  return page;
};
await (await openPage('browser just started')).close();

// Over a phone's connection: 4 Mbit/s down, 1 Mbit/s up, 150 ms round trip,
// nothing cached, in a browser already running; from a server that sends the
// files as they are, and from one that compresses them.
const gzipServer = await serve(siteDir, { gzip: true });
for (const [label, from] of [['files as they are', server], ['gzipped', gzipServer]]) {
  const context = await browser.createBrowserContext();
  const phone = await context.newPage();
  await phone.setCacheEnabled(false);
  const cdp = await phone.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: 4e6 / 8, uploadThroughput: 1e6 / 8,
  });
  const opening = await openingOf(phone, from, 60000);
  console.log(`over a phone's connection (4 Mbit/s down, 150 ms round trip, cache empty), ${label}: ` +
              `the round's first frame ${opening[3].toFixed(0)} ms after navigation (target: within 1500 ms)`);
  await context.close();
}
gzipServer.close();
const page = await openPage('browser running');

const startIndex = await page.evaluate(() => window.climberPresentTimes.length);
const cpuBefore = cpuByProcessType(browser.process().pid);
const end = Date.now() + seconds * 1000;
await page.keyboard.down('ArrowUp');
let right = true, nextTurn = 0, nextR = 0;
while (Date.now() < end) {
  const now = Date.now();
  if (now >= nextTurn) {
    await page.keyboard.up(right ? 'ArrowLeft' : 'ArrowRight');
    await page.keyboard.down(right ? 'ArrowRight' : 'ArrowLeft');
    right = !right;
    nextTurn = now + 1500;
  }
  if (now >= nextR) {
    await page.keyboard.press('KeyR');
    nextR = now + 300;
  }
  await sleep(20);
}
const times = await page.evaluate((from) => window.climberPresentTimes.slice(from), startIndex);
const cpuAfter = cpuByProcessType(browser.process().pid);
await browser.close();
server.close();

const intervals = [];
let overScreens = 0, skipNext = false;
for (let i = 1; i < times.length; ++i) {
  const interval = times[i] - times[i - 1];
  if (interval > 150) {
    ++overScreens;
    skipNext = true;
  } else if (skipNext) {
    skipNext = false;
  } else {
    intervals.push(interval);
  }
}
const playMs = intervals.reduce((s, v) => s + v, 0);
console.log(`${seconds} s played: ${times.length} presents, ${intervals.length} play-frame intervals ` +
            `(${overScreens} game-over screen intervals left out)`);
console.log(`frames per second while playing: ${(1000 * intervals.length / playMs).toFixed(2)} ` +
            '(target: 62.5 held, within 1)');
console.log(`frame interval ms: median ${percentile(intervals, 0.5).toFixed(1)}  ` +
            `p99 ${percentile(intervals, 0.99).toFixed(1)}  max ${percentile(intervals, 1).toFixed(1)} ` +
            '(target: p99 at most 25 ms)');
const cpuPerPresent = Object.keys(cpuAfter)
  .filter((type) => cpuAfter[type] - (cpuBefore[type] || 0) > 0.05)
  .map((type) => `${type} ${((1000 * (cpuAfter[type] - (cpuBefore[type] || 0))) / times.length).toFixed(2)}`);
console.log(`CPU ms per present, by Chromium process: ${cpuPerPresent.join(', ')}`);
