// Takes a picture of a page `chainrig view` wrote, in Debian's Chromium, headless:
//   node screenshot.mjs PAGE.html OUT.png [--size WxH] [--time T] [--drag DX,DY] [--joints]
// --drag turns the view as a mouse drag of that many pixels would.
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

const { values, positionals } = parseArgs({
  allowPositionals: true,
  options: {
    size: { type: 'string', default: '1200x700' },
    time: { type: 'string', default: '0' },
    drag: { type: 'string' },
    joints: { type: 'boolean', default: false },
  },
});
const [page, out] = positionals;
if (!page || !out) {
  console.error('usage: node screenshot.mjs PAGE.html OUT.png [--size WxH] [--time T] [--drag DX,DY] [--joints]');
  process.exit(2);
}
const puppeteer = createRequire(import.meta.url)('puppeteer-core');
const [width, height] = values.size.split('x').map(Number);
const browser = await puppeteer.launch({
  executablePath: process.env.CHAINRIG_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: [
    ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
  ],
});
try {
  const tab = await browser.newPage();
  await tab.setViewport({ width, height, deviceScaleFactor: 1 });
  await tab.setRequestInterception(true);
  tab.on('request', (r) => (r.url().startsWith('file:') ? r.continue() : r.abort('blockedbyclient')));
  await tab.goto(pathToFileURL(page).href);
  await tab.waitForSelector('body[data-ready]');
  await tab.evaluate((t) => chainrigView.setTime(t), Number(values.time));
  if (values.drag) {
    const [dx, dy] = values.drag.split(',').map(Number);
    await tab.mouse.move(width / 2, height / 2);
    await tab.mouse.down();
    await tab.mouse.move(width / 2 + dx, height / 2 + dy, { steps: 20 });
    await tab.mouse.up();
  }
  if (values.joints) await tab.evaluate(() => chainrigView.toggleJoints());
  await tab.evaluate(() => chainrigView.render());
  await tab.screenshot({ path: out });
} finally {
  await browser.close();
}
