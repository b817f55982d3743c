// Plays the web build of the disk in headless Chromium and writes down what happened, for
// web_test.cpp to judge: report.txt (one "name<TAB>value" a line), the frames asked for
// (frame-N.ppm, top row first), the first channel of the music the show sent to Web Audio
// (audio-left.raw, 16-bit little-endian), the show's console (stdout.txt, stderr.txt) and,
// with --screenshots, PNGs of the page. The fixtures scenario plays each disk NAME.disk of
// --disks to its frame N and keeps it (NAME-frame-N.ppm), all in the one browser.
//
//   node driver.js --site BUILD_WEB --out DIR [--frames N,N,...] [--f2-frame N]
//                  [--disks DIR --fixtures NAME:N,NAME:N,...]
//                  [--scenarios show,box,gesture,failures,keys,layout,fixtures] [--screenshots]
//
// Needs ZELVA_WEB_NODE_MODULES (the node_modules holding puppeteer-core); ZELVA_CHROMIUM
// names another browser than /usr/bin/chromium. Status 0 when the report was written, whatever
// it says; 2 on a bad command line or a browser that does not start.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve} = require('./server.js');
const {installPageHooks} = require('./pagehooks.js');

let puppeteer;

const allScenarios = ['show', 'box', 'gesture', 'failures', 'keys', 'layout', 'fixtures'];

function parseArguments(argv) {
  const options = {frames: [], f2Frame: 0, scenarios: allScenarios, screenshots: false, fixtures: []};
  for (let i = 0; i < argv.length; ++i) {
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${argv[i]} needs a value`);
      return argv[++i];
    };
    switch (argv[i]) {
      case '--site': options.site = path.resolve(value()); break;
      case '--out': options.out = path.resolve(value()); break;
      case '--frames': options.frames = value().split(',').filter(Boolean).map(Number); break;
      case '--f2-frame': options.f2Frame = Number(value()); break;
      case '--scenarios': options.scenarios = value().split(','); break;
      case '--disks': options.disks = path.resolve(value()); break;
      case '--fixtures':
        options.fixtures = value().split(',').filter(Boolean).map((entry) => {
          const [name, frame] = entry.split(':');
          return {name, frame: Number(frame)};
        });
        break;
      case '--screenshots': options.screenshots = true; break;
      case '--help':
        process.stdout.write(fs.readFileSync(__filename, 'utf8').split('\n')
          .filter((line, i, lines) => lines.slice(0, i + 1).every((l) => l.startsWith('//')))
          .map((line) => line.replace(/^\/\/ ?/, '')).join('\n') + '\n');
        process.exit(0);
        break;
      default: throw new Error(`unknown argument ${argv[i]}`);
    }
  }
  if (!options.site || !options.out) throw new Error('--site and --out are needed');
  if (options.fixtures.length && !options.disks) throw new Error('--fixtures needs --disks');
  for (const {name, frame} of options.fixtures)
    if (!/^[A-Za-z0-9_-]+$/.test(name) || !(frame >= 1)) throw new Error(`bad fixture ${name}:${frame}`);
  for (const name of options.scenarios)
    if (!allScenarios.includes(name)) throw new Error(`unknown scenario ${name}`);
  return options;
}

// ---- The report ----

const report = [];
function note(name, value) {
  const text = String(value).replace(/\\/g, '\\\\').replace(/\n/g, '\\n').replace(/\t/g, '\\t');
  report.push(`${name}\t${text}`);
  process.stderr.write(`[web] ${name} ${text.length > 200 ? text.slice(0, 200) + '...' : text}\n`);
}

const started = Date.now();
function seconds() { return ((Date.now() - started) / 1000).toFixed(1); }

// ---- The browser ----

function launch(userDataDir) {
  return puppeteer.launch({
    executablePath: process.env.ZELVA_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir,
    protocolTimeout: 180000,  // a page that stops answering fails the step, not the whole run
    args: [
      '--use-angle=swiftshader', '--no-sandbox', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run', '--disable-quic', '--autoplay-policy=no-user-gesture-required',
      '--disable-dev-shm-usage', '--enable-unsafe-swiftshader', '--window-size=1280,960',
    ],
  });
}

// A fresh page with the hooks in, its errors, requests and console lines recorded.
async function openPage(browser, options, {capture = [], noWebGL = false, width = 1280, height = 960} = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width, height});
  const record = {pageErrors: [], failedRequests: [], log: [], errors: []};
  page.on('pageerror', (error) => record.pageErrors.push(String(error && error.message || error)));
  // The show's standard output and error (print, printErr); the browser's own warnings stay out.
  page.on('console', (message) => {
    if (message.type() === 'log') record.log.push(message.text());
    else if (message.type() === 'error') record.errors.push(message.text());
  });
  page.on('response', (response) => {
    if (response.status() >= 400) record.failedRequests.push(`${response.status()} ${response.url()}`);
  });
  await page.evaluateOnNewDocument(installPageHooks, capture, noWebGL);
  return {page, context, record};
}

// Waits until fn (run in the page) is true; throws "timed out after Ns waiting for WHAT" and,
// when the page reports a failure first, what the page said.
async function waitFor(page, what, fn, limitSeconds, ...args) {
  const deadline = Date.now() + limitSeconds * 1000;
  for (;;) {
    const [done, state, said] = await page.evaluate(
      (source, args) => [Boolean(new Function(`return (${source})`)()(...args)), document.body.dataset.state,
        document.getElementById('notice').innerText],
      fn.toString(), args);
    if (done) return;
    if (state === 'failed') throw new Error(`the page failed while waiting for ${what}: ${said}`);
    if (Date.now() > deadline) throw new Error(`timed out after ${limitSeconds}s waiting for ${what} (page state ${state})`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const pageState = (page) => page.evaluate(() => document.body.dataset.state);
const visibleText = (page, selector) =>
  page.evaluate((s) => { const e = document.querySelector(s); return e && !e.closest('[hidden]') ? e.innerText : null; },
    selector);

async function screenshot(page, options, name) {
  if (options.screenshots) await page.screenshot({path: path.join(options.out, `page-${name}.png`)});
}

function writePpm(file, rgba) {
  const header = Buffer.from('P6\n640 480\n255\n');
  const rgb = Buffer.alloc(640 * 480 * 3);
  for (let row = 0; row < 480; ++row) {
    const from = (479 - row) * 640 * 4;  // WebGL reads rows bottom-up
    for (let x = 0; x < 640; ++x) {
      rgb[(row * 640 + x) * 3] = rgba[from + x * 4];
      rgb[(row * 640 + x) * 3 + 1] = rgba[from + x * 4 + 1];
      rgb[(row * 640 + x) * 3 + 2] = rgba[from + x * 4 + 2];
    }
  }
  fs.writeFileSync(file, Buffer.concat([header, rgb]));
}

function noteRecord(name, record) {
  note(`${name}.pageErrors`, record.pageErrors.length);
  record.pageErrors.forEach((text, i) => note(`${name}.pageError.${i}`, text));
  note(`${name}.failedRequests`, record.failedRequests.join(' | '));
}

// ---- Scenarios ----

// The demo from the start key to Escape: the log, the frames asked for, F2's music, the ending.
async function playShow(browser, server, options) {
  const {page, record} = await openPage(browser, options, {capture: options.frames});
  try {
    await playShowIn(page, server, options);
  } finally {
    fs.writeFileSync(path.join(options.out, 'stdout.txt'), record.log.map((line) => line + '\n').join(''));
    fs.writeFileSync(path.join(options.out, 'stderr.txt'), record.errors.map((line) => line + '\n').join(''));
    noteRecord('show', record);
    await screenshot(page, options, 'show-last');
  }
}

async function playShowIn(page, server, options) {
  const loadStarted = Date.now();
  await page.goto(`${server.url}/index.html`);
  await waitFor(page, 'the start screen to say it is ready', () => document.body.dataset.state === 'ready', 300);
  note('show.readySeconds', ((Date.now() - loadStarted) / 1000).toFixed(2));
  note('show.startPrompt', await visibleText(page, '#prompt'));
  await screenshot(page, options, 'start');
  const keyPressed = Date.now();
  await page.keyboard.press('Enter');
  await waitFor(page, 'the first frame', () => zelvaTestHooks.lastFrame >= 1, 300);
  note('show.firstFrameSeconds', ((Date.now() - keyPressed) / 1000).toFixed(2));

  const lastCapture = Math.max(0, ...options.frames);
  const f2Frame = Math.max(options.f2Frame, lastCapture + 1);
  await waitFor(page, `frame ${f2Frame}`, (n) => zelvaTestHooks.lastFrame >= n || document.body.dataset.state !== 'playing',
    900, f2Frame);
  note('show.stateBeforeF2', await pageState(page));
  await screenshot(page, options, 'playing');
  const [beforeF2, f2At] = await page.evaluate(() => [zelvaAudio.samples, zelvaTestHooks.lastFrame]);
  note('show.f2PressedAfterFrame', f2At);
  await page.keyboard.press('F2');
  await waitFor(page, 'three seconds of music after F2', (n) => zelvaAudio.samples >= n, 120,
    beforeF2 + 3 * 44100);
  note('show.escapePressedAfterFrame', await page.evaluate(() => zelvaTestHooks.lastFrame));
  await page.keyboard.press('Escape');
  await waitFor(page, 'the show to end after Escape', () => document.body.dataset.state === 'ended', 120);
  note('show.endMessage', await visibleText(page, '#notice-message'));
  note('show.endDetail', await visibleText(page, '#notice-detail'));
  await screenshot(page, options, 'ended');

  const times = await page.evaluate(() => zelvaTestHooks.frameTimes);
  const fpsFrom = times.find(([n]) => n >= Math.max(1, f2Frame - 600)) || times[0];
  const fpsTo = times.find(([n]) => n >= f2Frame) || times[times.length - 1];
  note('show.framesDrawn', times.length ? times[times.length - 1][0] : 0);
  note('show.fps', ((fpsTo[0] - fpsFrom[0]) * 1000 / Math.max(1, fpsTo[1] - fpsFrom[1])).toFixed(1));
  for (const n of options.frames) {
    const pixels = await capturedPixels(page, n);
    note(`show.frame.${n}`, pixels ? 'captured' : 'missing');
    if (pixels) writePpm(path.join(options.out, `frame-${n}.ppm`), pixels);
  }
  const audio = await page.evaluate(() => {
    const all = new Int16Array(zelvaAudio.samples);
    let at = 0;
    for (const chunk of zelvaAudio.chunks) { all.set(chunk, at); at += chunk.length; }
    const bytes = new Uint8Array(all.buffer);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return [btoa(text), zelvaAudio.sampleRate];
  });
  fs.writeFileSync(path.join(options.out, 'audio-left.raw'), Buffer.from(audio[0], 'base64'));
  note('show.audioSampleRate', audio[1]);
  note('show.audioSamplesBeforeF2', beforeF2);
}

// The pixels of a captured frame, from the page.
async function capturedPixels(page, n) {
  const bytes = await page.evaluate((n) => {
    const pixels = zelvaTestHooks.frames[n];
    if (!pixels) return null;
    let text = '';
    for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    return btoa(text);
  }, n);
  return bytes && Buffer.from(bytes, 'base64');
}

// Each fixture's disk (served beside the page) played from the start key to its frame, which is
// kept; then the page is closed. The frames per second from the first frame to it.
async function playFixtures(browser, server, options) {
  for (const {name, frame} of options.fixtures) {
    const prefix = `fixtures.${name}`;
    const {page, context, record} = await openPage(browser, options, {capture: [frame]});
    try {
      await page.goto(`${server.url}/index.html?disk=${name}`);
      await waitFor(page, 'the start screen to say it is ready', () => document.body.dataset.state === 'ready', 300);
      await page.keyboard.press('Enter');
      await waitFor(page, `frame ${frame}`, (n) => zelvaTestHooks.lastFrame >= n, 600, frame);
      const pixels = await capturedPixels(page, frame);
      note(`${prefix}.frame`, pixels ? 'captured' : 'missing');
      if (pixels) writePpm(path.join(options.out, `${name}-frame-${frame}.ppm`), pixels);
      const times = await page.evaluate(() => zelvaTestHooks.frameTimes);
      const first = times[0];
      const last = times.find(([n]) => n >= frame) || times[times.length - 1];
      if (first && last && last[0] > first[0])
        note(`${prefix}.fps`, ((last[0] - first[0]) * 1000 / Math.max(1, last[1] - first[1])).toFixed(1));
      await screenshot(page, options, `fixture-${name}`);
    } catch (error) {
      note(`${prefix}.error`, error.message);
    } finally {
      noteRecord(prefix, record);
      fs.writeFileSync(path.join(options.out, `${name}-stdout.txt`), record.log.map((line) => line + '\n').join(''));
      await context.close();
    }
  }
}

// The show on a disk whose configuration lacks its opening tag (box-test, packed beside the
// demo): the box overlay, then OK by Return.
async function showBox(browser, server, options) {
  const {page, record} = await openPage(browser, options);
  await page.goto(`${server.url}/index.html?disk=box-test`);
  await waitFor(page, 'the start screen to say it is ready', () => document.body.dataset.state === 'ready', 300);
  // Full screen first: the button is no start gesture, and the end gives the screen back.
  await page.click('#fullscreen-button');
  await waitFor(page, 'full screen', () => document.fullscreenElement !== null, 30);
  note('box.stateAfterFullscreenClick', await pageState(page));
  await page.keyboard.press('Enter');
  await waitFor(page, 'the box', () => document.body.dataset.state === 'box', 300);
  note('box.title', await visibleText(page, '#box-title'));
  note('box.body', await visibleText(page, '#box-body'));
  note('box.button', await visibleText(page, '#box-ok'));
  await screenshot(page, options, 'box');
  await new Promise((resolve) => setTimeout(resolve, 1000));
  note('box.stateAfterASecond', await pageState(page));
  await page.keyboard.press('Enter');
  await waitFor(page, 'the show to end after OK', () => document.body.dataset.state === 'ended', 120);
  note('box.boxShownAfterOk', (await visibleText(page, '#box-title')) !== null);
  await waitFor(page, 'the page to leave full screen', () => document.fullscreenElement === null, 30)
    .catch((e) => note('box.fullscreenError', e.message));
  note('box.endMessage', await visibleText(page, '#notice-message'));
  note('box.endDetail', await visibleText(page, '#notice-detail'));
  await screenshot(page, options, 'box-ended');
  noteRecord('box', record);
}

// Neither a key nor a click while the files load starts the show; the first one after does.
async function startOnGesture(browser, server, options) {
  const {page, record} = await openPage(browser, options);
  await page.goto(`${server.url}/held/index.html`);
  const deadline = Date.now() + 120000;
  while (!server.requests.includes('/held/zelvanore.disk') && Date.now() < deadline)
    await new Promise((resolve) => setTimeout(resolve, 100));
  note('gesture.dataRequested', server.requests.includes('/held/zelvanore.disk'));
  await page.keyboard.press('Enter');
  await page.mouse.click(320, 240);
  note('gesture.stateWhileLoading', await pageState(page));
  note('gesture.promptWhileLoading', await visibleText(page, '#prompt'));
  await screenshot(page, options, 'loading');
  server.release();
  await waitFor(page, 'the start screen to say it is ready', () => document.body.dataset.state === 'ready', 300);
  await new Promise((resolve) => setTimeout(resolve, 1500));
  note('gesture.framesBeforeTheGesture', await page.evaluate(() => zelvaTestHooks.lastFrame));
  await page.mouse.click(640, 480);
  await waitFor(page, 'a frame after the click', () => zelvaTestHooks.lastFrame >= 1, 300);
  note('gesture.stateAfterClick', await pageState(page));
  note('gesture.startScreenAfterClick', await visibleText(page, '#prompt'));
  noteRecord('gesture', record);
  await page.close();
}

// Pages that cannot play say why: no WebGL, or a file of the show that does not download.
async function sayFailures(browser, server, options) {
  const cases = [
    {name: 'noWebGL', url: '/index.html', noWebGL: true},
    {name: 'missingDisk', url: '/without/zelvanore.disk/index.html'},
    {name: 'missingWasm', url: '/without/zelvanore.wasm/index.html'},
    {name: 'missingScript', url: '/without/zelvanore.js/index.html'},
    {name: 'brokenDisk', url: '/index.html?disk=broken-test'},
    {name: 'foreignDisk', url: '/index.html?disk=//127.0.0.2/x'},
  ];
  for (const c of cases) {
    try {
      const {page} = await openPage(browser, options, {noWebGL: c.noWebGL});
      const before = server.requests.length;
      await page.goto(`${server.url}${c.url}`);
      await waitFor(page, 'the page to say it failed',
        () => ['failed', 'ready'].includes(document.body.dataset.state), 120).catch((e) => note(`failures.${c.name}.error`, e.message));
      note(`failures.${c.name}.state`, await pageState(page));
      note(`failures.${c.name}.message`, await visibleText(page, '#notice-message'));
      note(`failures.${c.name}.detail`, await visibleText(page, '#notice-detail'));
      note(`failures.${c.name}.showFilesRequested`,
        server.requests.slice(before).filter((url) => /\.(js|wasm|disk)$/.test(url)).length);
      await screenshot(page, options, `failure-${c.name}`);
      await page.close();
    } catch (error) {
      note(`failures.${c.name}.error`, error.message);
    }
  }
}

// On a page whose show never started (so only the page's own handlers see the keys).
async function checkKeys(browser, server, options) {
  const {page} = await openPage(browser, options);
  await page.goto(`${server.url}/without/zelvanore.disk/index.html`);
  await waitFor(page, 'the page to fail', () => document.body.dataset.state === 'failed', 120);
  const keys = ['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12', 'Escape', ' ', 'ArrowUp',
    'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End', 'Tab', 'a', 'Enter', 'Backspace'];
  for (const key of keys) await page.keyboard.press(key === ' ' ? 'Space' : key);
  const seen = await page.evaluate(() => zelvaKeys);
  for (const key of keys) {
    const event = seen.find((k) => k.key === key);
    note(`keys.${key === ' ' ? 'Space' : key}`, event ? (event.prevented ? 'prevented' : 'passed') : 'stopped');
  }
  await page.close();
}

// The canvas keeps 4:3 and fits the window, narrow or wide, and in full screen.
async function checkLayout(browser, server, options) {
  const sizes = [[1280, 960], [1280, 720], [400, 800], [1600, 500], [641, 481]];
  const {page} = await openPage(browser, options);
  await page.goto(`${server.url}/index.html`);
  await waitFor(page, 'the start screen to say it is ready', () => document.body.dataset.state === 'ready', 300);
  const measure = () => page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return [r.left, r.top, r.width, r.height, innerWidth, innerHeight, scrollX, scrollY].map((v) => v.toFixed(1)).join(' ');
  });
  for (const [width, height] of sizes) {
    await page.setViewport({width, height});
    note(`layout.${width}x${height}`, await measure());
    await screenshot(page, options, `start-${width}x${height}`);
  }
  await page.setViewport({width: 1280, height: 960});
  await page.click('#fullscreen-button');
  await waitFor(page, 'full screen', () => document.fullscreenElement !== null, 30).catch((e) => note('layout.fullscreenError', e.message));
  note('layout.fullscreenElement', await page.evaluate(() => document.fullscreenElement && document.fullscreenElement.id));
  note('layout.fullscreen', await measure());
  await page.close();
}

async function main() {
  let options;
  try {
    options = parseArguments(process.argv.slice(2));
  } catch (error) {
    process.stderr.write(`driver.js: ${error.message}\n`);
    process.exit(2);
  }
  try {
    puppeteer = require(path.join(process.env.ZELVA_WEB_NODE_MODULES || '', 'puppeteer-core'));
  } catch (error) {
    process.stderr.write(`driver.js: no puppeteer-core in ZELVA_WEB_NODE_MODULES ('${
      process.env.ZELVA_WEB_NODE_MODULES || ''}'): ${error.message.split('\n')[0]}\n`);
    process.exit(2);
  }
  fs.mkdirSync(options.out, {recursive: true});
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelva-chromium-'));
  const server = await serve(options.site, options.disks);
  let browser;
  try {
    browser = await launch(userDataDir);
  } catch (error) {
    process.stderr.write(`driver.js: the browser did not start: ${error.message}\n`);
    await server.close();
    process.exit(2);
  }
  note('browser', await browser.version());
  const scenarios = {show: playShow, box: showBox, gesture: startOnGesture, failures: sayFailures, keys: checkKeys,
    layout: checkLayout, fixtures: playFixtures};
  for (const name of options.scenarios) {
    const began = Date.now();
    try {
      await scenarios[name](browser, server, options);
    } catch (error) {
      note(`${name}.error`, error.message);
    }
    note(`${name}.seconds`, ((Date.now() - began) / 1000).toFixed(1));
  }
  await browser.close();
  await server.close();
  fs.rmSync(userDataDir, {recursive: true, force: true});
  fs.writeFileSync(path.join(options.out, 'report.txt'), report.map((line) => line + '\n').join(''));
  process.stderr.write(`[web] done in ${seconds()}s\n`);
}

main().catch((error) => {
  process.stderr.write(`driver.js: ${error.stack || error}\n`);
  process.exit(2);
});
