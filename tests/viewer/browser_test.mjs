// The 3-D page that `chainrig view` writes, in Debian's Chromium, headless, driven by
// puppeteer-core: it loads from a file with every other request blocked, starts with preview's
// picture, draws at every time what `eval` says, also of a rig that moves, selects what is
// clicked, lists failing expressions, says when there is no rig, and plays a rig of 1,000
// segments (its figures printed, a generous bound asserted). Its own functions are run in node
// too, where the browser's decoder is missing. Exit 77 where Chromium is missing.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

import { jointMarks } from '../../viewer/src/joints.js';
import { readRig } from '../../viewer/src/rig_data.js';

const { values: args } = parseArgs({
  options: {
    tool: { type: 'string' },
    examples: { type: 'string' },
    'bench-scene': { type: 'string' },
    cases: { type: 'string' },
    marks: { type: 'string' },
    modules: { type: 'string' },
    work: { type: 'string' },
    figures: { type: 'boolean', default: false },
  },
});

const chromium = process.env.CHAINRIG_CHROMIUM || '/usr/bin/chromium';
if (!existsSync(chromium)) {
  console.log(`SKIP: no Chromium at ${chromium} (install Debian's chromium: scripts/install-deps.sh)`);
  process.exit(77);
}
const puppeteer = createRequire(resolve(args.modules, 'package.json'))('puppeteer-core');

const work = args.work;
rmSync(work, { recursive: true, force: true });
mkdirSync(work, { recursive: true });

// Runs the tool; returns its status and output.
function tool(...toolArgs) {
  const run = spawnSync(args.tool, toolArgs, { encoding: 'utf8', maxBuffer: 1 << 30 });
  return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}

function toolOk(...toolArgs) {
  const run = tool(...toolArgs);
  assert.equal(run.status, 0, `chainrig ${toolArgs.join(' ')}: ${run.stderr}`);
  return run;
}

const clock = ['--clock', '1700000000'];
const dumps = {};
function dump(example) {
  if (!dumps[example]) {
    const out = join(work, example);
    toolOk('build', join(args.examples, `${example}.json`), '-o', out, ...clock);
    dumps[example] = join(out, 'project.json');
  }
  return dumps[example];
}

// The bench's rig of `segments` segments, a key per frame, built once.
const benchDumps = {};
function benchDump(segments) {
  if (!benchDumps[segments]) {
    const scene = join(work, `rig-${segments}.json`);
    writeFileSync(scene, execFileSync(args['bench-scene'], ['rig', String(segments)]));
    const built = join(work, `rig-${segments}`);
    toolOk('build', scene, '-o', built, ...clock);
    benchDumps[segments] = join(built, 'project.json');
  }
  return benchDumps[segments];
}

let browser;
const problems = [];

// A page of the browser that loads only file and data URLs and records every console error,
// uncaught error and refused request.
async function openPage(file, width = 960, height = 540) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  await page.setRequestInterception(true);
  const seen = [];
  page.on('request', (request) => {
    const url = request.url();
    if (url.startsWith('file:') || url.startsWith('data:')) {
      request.continue();
    } else {
      seen.push(`request to ${url} blocked`);
      request.abort('blockedbyclient');
    }
  });
  page.on('console', (message) => {
    if (message.type() === 'error') seen.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => seen.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => {
    if (!seen.some((s) => s.includes(request.url()))) seen.push(`request failed: ${request.url()}`);
  });
  const started = Date.now();
  await page.goto(pathToFileURL(file).href, { waitUntil: 'load', timeout: 120000 });
  await page.waitForSelector('body[data-ready]', { timeout: 120000 });
  page.loadMs = Date.now() - started;
  page.problems = seen;
  return page;
}

before(async () => {
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // As root, Chromium runs only without its sandbox. SwiftShader draws WebGL without a GPU.
    args: [
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--disable-gpu-vsync',
    ],
  });
});

after(async () => {
  await browser?.close();
});

// The share of pixels of two PNG pictures of one size whose colours differ by more than
// `tolerance` (of 255) in any channel, decoded and compared in the page.
async function differingShare(page, pngA, pngB, tolerance) {
  return page.evaluate(
    async (a, b, tol) => {
      const pixels = async (base64) => {
        const image = new Image();
        image.src = `data:image/png;base64,${base64}`;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return context.getImageData(0, 0, image.width, image.height);
      };
      const [x, y] = [await pixels(a), await pixels(b)];
      if (x.width !== y.width || x.height !== y.height) {
        return { error: `${x.width}x${x.height} against ${y.width}x${y.height}` };
      }
      let differ = 0;
      for (let i = 0; i < x.data.length; i += 4) {
        for (let c = 0; c < 3; ++c) {
          if (Math.abs(x.data[i + c] - y.data[i + c]) > tol) {
            ++differ;
            break;
          }
        }
      }
      return { share: differ / (x.width * x.height) };
    },
    pngA.toString('base64'),
    pngB.toString('base64'),
    tolerance,
  );
}

// The page's canvas alone, without its panels, as PNG bytes; also saved as `name`.
async function canvasShot(page, name) {
  await page.evaluate(() => {
    chainrigView.setPanels(false);
    chainrigView.render();
  });
  const shot = await page.screenshot({ path: join(work, name), omitBackground: false });
  await page.evaluate(() => chainrigView.setPanels(true));
  return shot;
}

describe('the page', () => {
  test('loads from a file with the network blocked and no console error', async () => {
    const file = join(work, 'helix.html');
    const run = toolOk('view', dump('helix'), '-o', file);
    assert.match(run.stdout, /39 segments, 300 times/);
    const page = await openPage(file);
    const state = await page.evaluate(() => ({
      times: chainrigView.times.length,
      segments: chainrigView.segmentCount,
      time: chainrigView.time,
      frozen: Object.isFrozen(chainrigView),
    }));
    assert.deepEqual(state, { times: 300, segments: 39, time: 0, frozen: true });
    // A dump names the theme's item by its number only.
    assert.equal(await page.$eval('#legendtitle', (e) => e.textContent), 'Color Theme item 33: 6 colours');
    assert.equal(await page.$$eval('#legend .swatch', (swatches) => swatches.length), 6);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('plays and pauses with space, steps with the arrow keys and the slider', async () => {
    const page = await openPage(join(work, 'helix.html'));
    const state = () => page.evaluate(() => [chainrigView.frame, chainrigView.playing]);
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    assert.deepEqual(await state(), [2, false]);
    await page.keyboard.press('ArrowLeft');
    assert.deepEqual(await state(), [1, false]);
    assert.equal(await page.$eval('#clock', (e) => e.textContent), 't = 0.033 s · frame 1 · 2 of 300');
    await page.keyboard.press(' ');
    assert.equal((await state())[1], true);
    await new Promise((resolve) => setTimeout(resolve, 500));
    await page.keyboard.press(' ');
    const [played, playing] = await state();
    assert.equal(playing, false);
    assert.ok(played > 1, `played to frame ${played}`);
    await page.$eval('#slider', (e) => {
      e.value = '150';
      e.dispatchEvent(new Event('input'));
    });
    assert.deepEqual(await state(), [150, false]);
    // The motion path's 40 keys, marked on the slider.
    assert.equal(await page.$$eval('#keys span', (marks) => marks.length), 40);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  // The start view is preview's camera: the same time at the same size gives the same picture,
  // but for antialiasing along the edges and where segments cross (preview paints the farther
  // first, the page keeps the nearer of each pixel).
  test('a composition longer than a page shows every k-th frame, whole, to its end', async () => {
    const zigzag = JSON.parse(readFileSync(join(args.examples, 'zigzag.json'), 'utf8'));
    for (const [duration, frameRate, clocks] of [
      [
        40,
        30,
        [
          [300, 't = 20.000 s · frame 600 · 301 of 600'],
          [599, 't = 39.933 s · frame 1198 · 600 of 600'],
        ],
      ],
      [
        2147483647,
        999,
        [
          // Its time times the rate is a few millionths off the frame.
          [19, 't = 68003648.836 s · frame 67935645187 · 20 of 600'],
          [300, 't = 1073741823.724 s · frame 1072668081900 · 301 of 600'],
          [599, 't = 2143904508.035 s · frame 2141760603527 · 600 of 600'],
        ],
      ],
    ]) {
      zigzag.project.comps[0].duration = duration;
      zigzag.project.comps[0].frameRate = frameRate;
      const scene = join(work, `long-${duration}.json`);
      writeFileSync(scene, JSON.stringify(zigzag));
      const file = join(work, `long-${duration}.html`);
      toolOk('view', scene, '-o', file, ...clock);
      const page = await openPage(file);
      const clockAt = (frame) =>
        page.evaluate((f) => {
          chainrigView.setFrame(f);
          return document.querySelector('#clock').textContent;
        }, frame);
      for (const [frame, text] of clocks) {
        assert.equal(await clockAt(frame), text);
      }
      await page.close();
    }
  });

  // On the rig of 1,000 segments the markers are thinned and shrunk as preview's are, so that
  // the ribbon shows between them.
  test('starts with the picture preview draws of the same time and size', async () => {
    const rigs = [
      ['helix', () => dump('helix'), 2, ['--frames', '0:6:25']],
      ['helix_reveal', () => dump('helix_reveal'), 3.5, ['--frames', '0:6:25']],
      ['rig-1000', () => benchDump(1000), 30, ['--time', '30']],
    ];
    for (const [example, input, time, times] of rigs) {
      const file = join(work, `${example}-start.html`);
      toolOk('view', input(), '-o', file, ...times);
      const page = await openPage(file, 960, 540);
      const shown = await page.evaluate((t) => chainrigView.setTime(t), time);
      const png = join(work, `${example}-preview.png`);
      toolOk('preview', input(), '-o', png, '--time', String(shown), '--size', '960x540');
      const shot = await canvasShot(page, `${example}-start.png`);
      const { share, error } = await differingShare(page, shot, readFileSync(png), 48);
      assert.equal(error, undefined);
      console.log(`${example} at ${shown} s: ${(share * 100).toFixed(2)}% of pixels differ from preview`);
      assert.ok(share < 0.02, `${example} at ${shown} s: ${(share * 100).toFixed(2)}% differ`);
      assert.deepEqual(page.problems, []);
      await page.close();
    }
  });

  // The helix with point 5 standing still until 1 s, moving to 2 s, still again to 3 s, back by
  // 4 s and still after, and point 12 moving all the time.
  function movingHelix() {
    const project = JSON.parse(readFileSync(dump('helix'), 'utf8'));
    const main = project.items.find((item) => item.name === 'Main');
    const position = (name) => main.layers.find((layer) => layer.name === name).streams.position;
    position('5').expression = 'value + [0, 60 * Math.min(Math.max(time - 1, 0), 1, Math.max(4 - time, 0)), 0]';
    position('12').expression = 'value + [30 * Math.sin(time * 3), 0, 0]';
    const file = join(work, 'moving.json');
    writeFileSync(file, JSON.stringify(project));
    return file;
  }

  // The page holds single-precision floats of what eval gives: at every time it holds, each
  // segment's shown fraction and corners are eval's rounded to single precision, and drawn cut by
  // the page's cut. The page holds what stands still once, so a time served from the wrong place
  // shows here.
  const rigs = [
    // `partly`: the tracks of which some are held over times in the middle only.
    { name: 'helix_reveal', input: () => dump('helix_reveal'), frames: '0:8:33', moving: false, partly: 'shown' },
    { name: 'moving', input: movingHelix, frames: '0:5:51', moving: true, partly: 'corners' },
  ];
  for (const rig of rigs) {
    test(`draws at every time the corners and shown fractions eval gives (${rig.name})`, async () => {
      const input = rig.input();
      const file = join(work, `${rig.name}.html`);
      toolOk('view', input, '-o', file, '--frames', rig.frames);
      const evaluated = toolOk('eval', input, '--frames', rig.frames, '--json')
        .stdout.trim().split('\n').map((line) => JSON.parse(line));
      const page = await openPage(file);
      // Each time once, in turn and then by jumps of seven, since the page draws again only what
      // differs from the time it shows.
      const shown = await page.evaluate(() => {
        const at = (f) => {
          chainrigView.setFrame(f);
          const segments = chainrigView.segments();
          const cuts = segments.map((s) => (s.shown > 0 ? chainrigView.cut(s.corners, s.shown) : null));
          return { time: chainrigView.time, segments, cuts };
        };
        const n = chainrigView.times.length;
        const inTurn = chainrigView.times.map((t, f) => at(f));
        const jumping = new Array(n);
        for (let k = 0; k < n; ++k) jumping[(k * 7) % n] = at((k * 7) % n);
        return [...inTurn, ...jumping];
      });
      // Both walks against eval's times; 7 is prime to both counts of times, so each is visited.
      const times = evaluated.length;
      assert.deepEqual(shown.map((at) => at.time), [...evaluated, ...evaluated].map((at) => at.time));
      const single = (v) => Math.fround(v);
      shown.forEach(({ time, segments, cuts }, i) => {
        const f = i % times;
        assert.equal(segments.length, evaluated[f].segments.length);
        evaluated[f].segments.forEach((want, s) => {
          const got = segments[s];
          const where = `${want.name} at ${time} s`;
          assert.equal(got.name, want.name, where);
          assert.equal(got.layer, want.layer, where);
          assert.ok(got.shown === single(want.shown), `${where}: shown ${got.shown}, eval ${want.shown}`);
          want.corners.forEach((corner, c) =>
            assert.deepEqual(got.corners[c], corner.map(single), `${where}: corner ${c}`),
          );
        });
        // As drawn: the page's cut of those corners, nothing where the reveal shows nothing.
        assert.deepEqual(segments.map((s) => s.drawn), cuts, `drawn at ${time} s`);
      });
      const moved = evaluated[0].segments.map((first, s) =>
        evaluated.some((at) => JSON.stringify(at.segments[s].corners) !== JSON.stringify(first.corners)),
      );
      assert.equal(moved.some(Boolean), rig.moving, `segments moving: ${moved}`);
      const held = JSON.parse(readFileSync(file, 'utf8').match(/id="chainrig-rig">(.*?)<\/script>/s)[1]).frames;
      const middle = ([from, count]) => from > 0 && from + count < times;
      assert.ok(held[rig.partly].some(middle), JSON.stringify(held[rig.partly]));
      assert.deepEqual(page.problems, []);
      await page.close();
    });
  }

  test('moves to the time asked, some segments part way revealed and some hidden', async () => {
    const page = await openPage(join(work, 'helix_reveal.html'));
    for (const asked of [0, 1.25, 3.5, 8]) {
      assert.equal(await page.evaluate((x) => chainrigView.setTime(x), asked), asked);
    }
    const shown = await page.evaluate(() => (chainrigView.setTime(3.5), chainrigView.segments().map((s) => s.shown)));
    assert.ok(shown.some((f) => f > 0 && f < 1) && shown.some((f) => f === 0), String(shown));
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("sizes and thins the point markers as preview's do (the shared table)", async () => {
    const page = await openPage(join(work, 'helix_reveal.html'));
    const { cases } = JSON.parse(readFileSync(args.marks, 'utf8'));
    for (const c of cases) {
      const marks = await page.evaluate((k) => {
        const path = Array.from({ length: k.count }, (_, i) =>
          k.unseenEvery && i % k.unseenEvery === 0 ? null : { x: 10 + i * k.spacing, y: 100 });
        return chainrigView.marksFor(path, k.areaWidth);
      }, c);
      for (const key of ['markEvery', 'numberEvery', 'count']) assert.equal(marks[key], c.marks[key], `${c.name}: ${key}`);
      for (const key of ['radius', 'firstRadius']) {
        assert.ok(Math.abs(marks[key] - c.marks[key]) <= 1e-12, `${c.name}: ${key} ${marks[key]}`);
      }
    }
    await page.close();
  });

  // Each rig's first point is a larger green marker, drawn over the others; on a dense rig only
  // every few points are drawn, as preview draws them.
  test("marks each rig's first point apart and thins a dense rig's markers", async () => {
    const twice = join(work, 'twice');
    toolOk('build', join(args.examples, '..', 'docs', 'scenes', 'create-twice.json'), '-o', twice, ...clock);
    const cases = [
      { name: 'helix', input: dump('helix'), firsts: ['0'], drawn: (n) => n === 40 },
      { name: 'two rigs', input: join(twice, 'project.json'), firsts: ['0', '0'], drawn: (n) => n === 8 },
      { name: 'rig-1000', input: benchDump(1000), firsts: ['0'], drawn: (n) => n > 2 && n < 1001 / 5 },
    ];
    for (const c of cases) {
      const file = join(work, `marks-${c.name}.html`);
      toolOk('view', c.input, '-o', file, '--time', '2');
      const page = await openPage(file);
      const marks = await page.evaluate(() => (chainrigView.render(), chainrigView.pointMarks()));
      const largest = Math.max(...marks.map((m) => m.radius));
      const firsts = marks.filter((m) => m.radius === largest).map((m) => m.name);
      assert.deepEqual(firsts, c.firsts, `${c.name}: the largest markers`);
      const drawn = marks.filter((m) => m.radius > 0).length;
      assert.ok(c.drawn(drawn), `${c.name}: ${drawn} markers drawn`);
      // The first point's marker is green on the canvas.
      const at = await page.evaluate(() => chainrigView.project(chainrigView.pointMarks()[0].at));
      const shot = await canvasShot(page, `marks-${c.name}.png`);
      const pixel = await page.evaluate(async (png, x, y) => {
        const image = new Image();
        image.src = `data:image/png;base64,${png}`;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        canvas.getContext('2d').drawImage(image, 0, 0);
        return [...canvas.getContext('2d').getImageData(Math.round(x), Math.round(y), 1, 1).data];
      }, shot.toString('base64'), at.x, at.y);
      assert.ok(pixel[1] > 180 && pixel[0] < 120 && pixel[2] < 150, `${c.name}: the first point is ${pixel}`);
      assert.deepEqual(page.problems, []);
      await page.close();
    }
  });

  test("cuts each segment as preview's cut does (the shared table)", async () => {
    const page = await openPage(join(work, 'helix_reveal.html'));
    const { cases } = JSON.parse(readFileSync(args.cases, 'utf8'));
    for (const c of cases) {
      const quad = await page.evaluate((k) => chainrigView.cut(k.corners, k.shown), c);
      quad.forEach((p, i) =>
        p.forEach((v, k) => assert.ok(Math.abs(v - c.quad[i][k]) <= 1e-12, `${c.name}: point ${i} ${p}`)),
      );
    }
    await page.close();
  });

  test('selects the segment whose projected centre is clicked, and names the point under the pointer', async () => {
    const page = await openPage(join(work, 'helix.html'));
    await page.evaluate(() => chainrigView.setTime(2));
    // The segments nearest the camera first: nothing lies in front of their middles.
    const candidates = await page.evaluate(() => {
      const cam = chainrigView.camera.position;
      return chainrigView
        .segments()
        .filter((s) => s.drawn)
        .map((s) => {
          const middle = [0, 1, 2].map((k) => s.drawn.reduce((sum, p) => sum + p[k], 0) / 4);
          return { index: s.index, name: s.name, middle, at: chainrigView.project(middle),
                   distance: Math.hypot(...middle.map((v, k) => v - cam[k])) };
        })
        .sort((a, b) => a.distance - b.distance)
        .slice(0, 3);
    });
    for (const c of candidates) {
      await page.mouse.click(c.at.x, c.at.y);
      assert.equal(await page.evaluate(() => chainrigView.selected), c.index, c.name);
      const info = await page.$eval('#info', (e) => ({ hidden: e.hidden, text: e.textContent }));
      assert.equal(info.hidden, false);
      assert.ok(info.text.includes(c.name) && info.text.includes('upper left'), info.text);
    }
    // Pasteboard selects nothing.
    await page.mouse.click(5, 270);
    assert.equal(await page.evaluate(() => chainrigView.selected), null);
    // A point layer's marker tells its name, the path point's number, when the pointer is on it.
    const point = await page.evaluate(() => {
      const seen = chainrigView.segments()[11].corners;
      return chainrigView.project(seen[1].map((v, k) => (v + seen[3][k]) / 2));
    });
    await page.mouse.move(point.x, point.y);
    const tip = await page.$eval('#tip', (e) => [getComputedStyle(e).display, e.textContent]);
    assert.equal(tip[0], 'block');
    assert.match(tip[1], /^point 12 \(layer 14\) \[/);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('lists the expressions that fail at the time shown, also on the selected segment', async () => {
    const project = JSON.parse(readFileSync(dump('helix'), 'utf8'));
    const main = project.items.find((item) => item.name === 'Main');
    const index = main.layers.findIndex((layer) => layer.name === 'Segment 5');
    main.layers[index].streams.opacity.expression = 'time < 1 ? 100 : noSuchThing';
    const broken = join(work, 'broken.json');
    writeFileSync(broken, JSON.stringify(project));
    const file = join(work, 'broken.html');
    const run = tool('view', broken, '-o', file, '--frames', '0:2:5');
    assert.equal(run.status, 5, run.stderr);
    assert.match(run.stderr, /3 expression evaluations failed; the page lists them/);
    const page = await openPage(file);
    const failingAt = async (t) => {
      await page.evaluate((x) => chainrigView.setTime(x), t);
      return page.$eval('#failing', (e) => (e.hidden ? '' : e.textContent));
    };
    assert.equal(await failingAt(0.5), '');
    const listed = await failingAt(1.5);
    assert.match(listed, /1 failing at 1\.500 s/);
    assert.ok(listed.includes(`layer ${index + 1} "Segment 5" opacity`), listed);
    assert.match(listed, /noSuchThing/);
    const segment = await page.evaluate(() => chainrigView.segments().find((s) => s.name === 'Segment 5').index);
    await page.evaluate((s) => chainrigView.select(s), segment);
    assert.match(await page.$eval('#info', (e) => e.textContent), /failing here.*noSuchThing/s);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('says so when the composition holds no rig', async () => {
    const file = join(work, 'no-rig.html');
    toolOk('view', dump('helix'), '-o', file, '--comp', 'Path Precomp', '--time', '1');
    const page = await openPage(file);
    const note = await page.$eval('#norig', (e) => ({ shown: e.classList.contains('shown'), text: e.textContent }));
    assert.equal(note.shown, true);
    assert.match(note.text, /"Path Precomp" holds no rig/);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  // The helix's joints are sound; a segment whose right corners are pinned the wrong way round
  // crosses its joint with the next, and one whose upper left corner is pinned far off lies far
  // from its path point.
  test('marks far and crossed joints, with their count', async () => {
    const project = JSON.parse(readFileSync(dump('helix'), 'utf8'));
    const main = project.items.find((item) => item.name === 'Main');
    const pin = (name) => main.layers.find((layer) => layer.name === name).effects[0].params;
    // Segment 10's upper and lower right corners at 2 s, as its pin puts them, each given to the
    // other.
    const evaluated = JSON.parse(toolOk('eval', dump('helix'), '--time', '2', '--json').stdout);
    const pinned = (stream) =>
      evaluated.streams.find((s) => s.name === 'Segment 10' && s.stream === stream).value;
    const crossed = pin('Segment 10');
    crossed[1].expression = JSON.stringify(pinned('effect:1:4'));
    crossed[3].expression = JSON.stringify(pinned('effect:1:2'));
    pin('Segment 20')[0].expression = '[-500, -500]';
    const file = join(work, 'joints.html');
    writeFileSync(join(work, 'joints.json'), JSON.stringify(project));
    toolOk('view', join(work, 'joints.json'), '-o', file, '--time', '2');
    const sound = await openPage(join(work, 'helix.html'));
    await sound.click('#joints');
    assert.deepEqual(await sound.evaluate(() => chainrigView.joints()), { far: [], crossed: [] });
    assert.equal(await sound.$eval('#jointcount', (e) => e.textContent), '0 far (Width 30), 0 crossed');
    await sound.close();
    const page = await openPage(file);
    await page.keyboard.press('j');
    const marks = await page.evaluate(() => chainrigView.joints());
    assert.deepEqual(marks.crossed.map((m) => m.segments), [[9, 10]]);
    assert.deepEqual(marks.far.map((m) => [m.point, m.segments]), [[19, [19]]]);
    assert.equal(await page.$eval('#jointcount', (e) => e.textContent), '1 far (Width 30), 1 crossed');
    await page.keyboard.press('j');
    assert.equal(await page.evaluate(() => chainrigView.joints()), null);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  // The named views look at the rig's middle from the front, from above and from the side, with
  // the host's up; reset is the start view again. The revealed helix is saved at three times from
  // the start view and from the side, to be looked at.
  test('turns to the front, top and side views and back to the start view', async () => {
    const page = await openPage(join(work, 'helix_reveal.html'), 1200, 700);
    const start = await page.evaluate(() => chainrigView.camera);
    const direction = (camera) => {
      const d = camera.target.map((v, k) => v - camera.position[k]);
      const length = Math.hypot(...d);
      return d.map((v) => Math.round((v / length) * 100) / 100 + 0);
    };
    assert.deepEqual(direction(start), [0, 0, 1]);
    assert.deepEqual(start.up, [0, -1, 0]);
    for (const [name, looking] of [['front', [0, 0, 1]], ['top', [0, 1, 0]], ['side', [-1, 0, 0]]]) {
      await page.click(`#${name}`);
      assert.deepEqual(direction(await page.evaluate(() => chainrigView.camera)), looking, name);
    }
    await page.click('#reset');
    assert.deepEqual(await page.evaluate(() => chainrigView.camera), start);
    for (const t of [0.5, 2, 6]) {
      await page.evaluate((x) => chainrigView.setTime(x), t);
      for (const view of ['start', 'side']) {
        await page.evaluate((v) => (v === 'start' ? chainrigView.resetView() : chainrigView.view(v)), view);
        await page.evaluate(() => chainrigView.render());
        await page.screenshot({ path: join(work, `helix-reveal-${view}-${t}.png`) });
      }
    }
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  // The figures of a large rig: the goal is a load under 3 s and 30 frames a second or more; on a
  // loaded machine of two cores only a generous bound is held, and the figures are printed.
  const figures = args.figures ? {} : { skip: 'the figures are measured in the release build' };
  test('loads and plays rigs of 245 and 1,000 segments over 300 times', figures, async () => {
    for (const segments of [245, 1000]) {
      const scene = join(work, `rig-${segments}.json`);
      writeFileSync(scene, execFileSync(args['bench-scene'], ['rig', String(segments)]));
      const built = join(work, `rig-${segments}`);
      toolOk('build', scene, '-o', built, ...clock);
      const file = join(work, `rig-${segments}.html`);
      const started = Date.now();
      toolOk('view', join(built, 'project.json'), '-o', file, '--frames', `0:${segments / 30}:300`);
      const viewSeconds = (Date.now() - started) / 1000;
      const page = await openPage(file);
      const loadMs = await page.evaluate(() => chainrigView.loadMs);
      await page.evaluate(() => chainrigView.play());
      await new Promise((resolve) => setTimeout(resolve, 3000));
      const stats = await page.evaluate(() => chainrigView.frameStats());
      await page.evaluate(() => chainrigView.pause());
      await page.screenshot({ path: join(work, `rig-${segments}.png`) });
      console.log(
        `${segments} segments x 300 times: view ${viewSeconds.toFixed(1)} s, page ` +
          `${(statSync(file).size / 1e6).toFixed(1)} MB, loaded in ${loadMs.toFixed(0)} ms ` +
          `(${page.loadMs} ms to the test), playing at ${stats.fps?.toFixed(1)} frames a second ` +
          `(${stats.frameMs?.toFixed(1)} ms a frame, ${stats.workMs?.toFixed(2)} ms of it the page's ` +
          `own work, at most ${stats.worstWorkMs?.toFixed(1)} ms; ${stats.samples} frames)`,
      );
      assert.ok(loadMs < 30000, `loaded in ${loadMs} ms`);
      assert.ok(stats.samples > 10 && stats.fps > 5, JSON.stringify(stats));
      assert.deepEqual(page.problems, []);
      await page.close();
    }
  });
});

// The page's own functions, in node, on pages the tool wrote: how it reads the rig, which frame a
// time shows, which expressions fail at a frame, and which joints it marks.
describe("the page's reading of the rig", () => {
  // The page's two script elements, as a document gives them to the page.
  function pageDocument(file) {
    const html = readFileSync(file, 'utf8');
    return {
      getElementById: (id) => {
        const found = html.match(new RegExp(`<script[^>]*id="${id}"[^>]*>([\\s\\S]*?)</script>`));
        return found && { textContent: found[1] };
      },
    };
  }

  // Where the browser has no decoder of its own, the page's decodes as node's does, whatever the
  // padding of the last group: the revealed rig's pages of one, two and four times end in none,
  // two and one.
  test('decodes the frames without the browser decoder', () => {
    const native = Object.getOwnPropertyDescriptor(Uint8Array, 'fromBase64');
    if (native) delete Uint8Array.fromBase64;
    try {
      const paddings = new Set();
      for (const times of [['--time', '0'], ['--frames', '0:2:2'], ['--frames', '0:2:4']]) {
        const file = join(work, `decoded-${times[1].replaceAll(':', '-')}.html`);
        toolOk('view', dump('reveal'), '-o', file, ...times);
        const doc = pageDocument(file);
        const text = doc.getElementById('chainrig-frames').textContent.trim();
        paddings.add(text.length - text.replace(/=+$/, '').length);
        const bytes = Buffer.from(text, 'base64');
        const want = new Float32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4);
        assert.deepEqual(readRig(doc).values, want, times.join(' '));
      }
      assert.deepEqual([...paddings].sort(), [0, 1, 2]);
    } finally {
      if (native) Object.defineProperty(Uint8Array, 'fromBase64', native);
    }
  });

  // Segment 2's opacity fails from 1 s to the end, Segment 3's at 0.5 s only.
  test('lists the failing expressions at each frame of their runs, and finds the frame of a time', () => {
    const project = JSON.parse(readFileSync(dump('zigzag'), 'utf8'));
    const main = project.items.find((item) => item.name === 'Main');
    const opacity = (name) => main.layers.find((layer) => layer.name === name).streams.opacity;
    opacity('Segment 2').expression = 'time >= 1 ? noSuchThing : 100';
    opacity('Segment 3').expression = 'time == 0.5 ? noSuchThing : 100';
    writeFileSync(join(work, 'runs.json'), JSON.stringify(project));
    const file = join(work, 'runs.html');
    assert.equal(tool('view', join(work, 'runs.json'), '-o', file, '--frames', '0:2:5').status, 5);
    const rig = readRig(pageDocument(file));
    assert.deepEqual(rig.times, [0, 0.5, 1, 1.5, 2]);
    const failing = rig.times.map((_, f) => rig.failuresAt(f).map((s) => s.name));
    assert.deepEqual(failing, [[], ['Segment 3'], ['Segment 2'], ['Segment 2'], ['Segment 2']]);
    // A time halfway between two frames shows the earlier.
    const frames = [0, 0.25, 0.2500001, 0.75, 1.75, 2, 9].map((t) => rig.frameAt(t));
    assert.deepEqual(frames, [0, 0, 1, 1, 3, 4, 4]);
  });

  // A hexagon's sides, each segment half a Width either side of its stretch; a corner moved, or
  // the segment's left corners given each to the other.
  const width = 10;
  const hexagon = [0, 1, 2, 3, 4, 5].map((k) => {
    const angle = (k * Math.PI) / 3;
    return [100 * Math.cos(angle), 100 * Math.sin(angle), 0];
  });
  function stretch(a, b) {
    const length = Math.hypot(b[0] - a[0], b[1] - a[1]);
    const n = [((a[1] - b[1]) / length) * (width / 2), ((b[0] - a[0]) / length) * (width / 2), 0];
    const off = (p, sign) => p.map((v, i) => v + sign * n[i]);
    return [off(a, -1), off(b, -1), off(a, 1), off(b, 1)];
  }
  const cases = [
    { what: 'a sound open path', sides: 5, closed: false, far: [], crossed: [] },
    { what: 'a sound closed path', sides: 6, closed: true, far: [], crossed: [] },
    { what: 'a corner 2.5 Widths out', sides: 5, closed: false,
      edit: (s) => { s[0][0] = [hexagon[0][0] + 2.5 * width, 0, 0]; }, far: [[0, [0]]], crossed: [] },
    { what: 'a corner 1.5 Widths out', sides: 5, closed: false,
      edit: (s) => { s[0][0] = [hexagon[0][0] + 1.5 * width, 0, 0]; }, far: [], crossed: [] },
    { what: 'the joint that closes the path crossed', sides: 6, closed: true,
      edit: (s) => { [s[0][0], s[0][2]] = [s[0][2], s[0][0]]; }, far: [], crossed: [[5, 0]] },
    { what: 'the same segment on an open path', sides: 6, closed: false,
      edit: (s) => { [s[0][0], s[0][2]] = [s[0][2], s[0][0]]; }, far: [], crossed: [] },
  ];
  for (const c of cases) {
    test(`marks the joints of ${c.what}`, () => {
      const points = c.closed ? hexagon : hexagon.slice(0, c.sides + 1);
      const segments = [...Array(c.sides).keys()].map((k) => stretch(hexagon[k], hexagon[(k + 1) % 6]));
      c.edit?.(segments);
      const marks = jointMarks(segments, points, width, c.closed);
      assert.deepEqual(marks.far.map((m) => [m.point, m.segments]), c.far);
      assert.deepEqual(marks.crossed.map((m) => m.segments), c.crossed);
    });
  }
});
