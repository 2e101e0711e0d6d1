// The 3-D page that `chainrig view` writes, in Debian's Chromium, headless, driven by
// puppeteer-core: it loads from a file with every other request blocked, starts with preview's
// picture, draws what `eval` says, selects what is clicked, lists failing expressions, says when
// there is no rig, and plays a rig of 1,000 segments (its figures printed, a generous bound
// asserted). Exit 77 where Chromium is missing.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

const { values: args } = parseArgs({
  options: {
    tool: { type: 'string' },
    examples: { type: 'string' },
    'bench-scene': { type: 'string' },
    cases: { type: 'string' },
    modules: { type: 'string' },
    work: { type: 'string' },
  },
});

const chromium = process.env.CHAINRIG_CHROMIUM || '/usr/bin/chromium';
if (!existsSync(chromium)) {
  console.log(`SKIP: no Chromium at ${chromium} (install Debian's chromium: scripts/install-deps.sh)`);
  process.exit(77);
}
const puppeteer = createRequire(join(args.modules, 'package.json'))('puppeteer-core');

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
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
