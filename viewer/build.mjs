// Bundles the page's script with three.js into one file for the tool to embed:
//   node build.mjs OUT.js
import { build } from 'esbuild';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const out = process.argv[2];
if (!out) {
  console.error('usage: node build.mjs OUT.js');
  process.exit(2);
}
await build({
  entryPoints: [fileURLToPath(new URL('src/main.js', import.meta.url))],
  outfile: out,
  bundle: true,
  format: 'iife',
  minify: true,
  target: 'es2022',
  legalComments: 'eof',
  logLevel: 'warning',
});
// The script goes inside a <script> element, which the first "</script" would end.
if (/<\/script/i.test(readFileSync(out, 'utf8'))) {
  console.error(`${out}: the bundle holds "</script", which would end the page's script early`);
  process.exit(1);
}
