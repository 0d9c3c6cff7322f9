// Sets this library's colour extraction beside reference extractors from npm,
// all on the same decoded pixels: how close each comes to the colours the
// fixtures were painted with, and how long each takes. Run by compare.sh.
//
//   node compare.mjs PIXELS-FOLDER BENCH-JSON NPM-FOLDER
//
// Exit status 1 when a goal below is missed.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';

const [pixelsFolder, benchJson, npmFolder] = process.argv.slice(2);
const require = createRequire(resolve(npmFolder, 'package.json'));
const colorthief = require('colorthief');
const { FastAverageColor } = require('fast-average-color');
const { extractColorsFromImageData } = require('extract-colors');

// Ours must be this many times faster than every reference on every fixture,
// and come within the fixture's own tolerance of the painted colours.
const SPEED_GOAL = 10;

// The pixels come as they are: a loader that hands back what it is given.
colorthief.configure({ loader: { load: async (pixels) => pixels } });
const fac = new FastAverageColor();

const hexOf = ([r, g, b]) => '#' + [r, g, b].map((v) => Math.round(v).toString(16).padStart(2, '0')).join('').toUpperCase();
const rgbOf = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));

// The weighted RGB distance the library itself uses, 0 to 255.
function distance(a, b) {
  if (!a || !b) return a === b ? 0 : Infinity;
  const [x, y] = [rgbOf(a), rgbOf(b)];
  const redMean = (x[0] + y[0]) / 2;
  const [dr, dg, db] = [x[0] - y[0], x[1] - y[1], x[2] - y[2]];
  return Math.sqrt((2 + redMean / 256) * dr * dr + 4 * dg * dg + (2 + (255 - redMean) / 256) * db * db) / 3;
}

// Each reference gives its colours most prominent first.
const references = {
  'colorthief': async (image) => {
    const palette = await colorthief.getPalette(image, { colorCount: 5 });
    return (palette ?? []).map((c) => c.hex().toUpperCase());
  },
  'fast-average-color': async (image) => [hexOf(fac.getColorFromArray4(image.data, { algorithm: 'dominant' }))],
  'extract-colors': async (image) =>
    extractColorsFromImageData(image).sort((a, b) => b.area - a.area).map((c) => c.hex.toUpperCase()),
};

async function timePerCall(work) {
  await work();
  const start = process.hrtime.bigint();
  let runs = 0;
  do {
    await work();
    ++runs;
  } while (runs < 3 || process.hrtime.bigint() - start < 300_000_000n);
  return Number(process.hrtime.bigint() - start) / 1e3 / runs;  // microseconds
}

function oursInMicroseconds() {
  const times = {};
  for (const b of JSON.parse(readFileSync(benchJson, 'utf8')).benchmarks) {
    const scale = { ns: 1e-3, us: 1, ms: 1e3, s: 1e6 }[b.time_unit];
    times[b.name] = b.cpu_time * scale;
  }
  return times;
}

const fixtures = JSON.parse(readFileSync(join(pixelsFolder, 'pixels.json'), 'utf8'));
const ours = oursInMicroseconds();
const failures = [];
const rows = [];

for (const f of fixtures) {
  const data = new Uint8ClampedArray(readFileSync(join(pixelsFolder, f.raw)));
  const image = { data, width: f.width, height: f.height };
  const isIcon = f.group === 'icons';
  const wanted = isIcon ? [f.painted.dominant] : [f.painted.primary, f.painted.secondary];
  const mine = isIcon ? [f.ours.dominant] : [f.ours.primary, f.ours.secondary];
  const myTime = ours[(isIcon ? 'BM_Dominant/' : 'BM_Wallpaper/') + f.file];
  const row = { fixture: f.file, ours: { colors: mine, off: mine.map((c, i) => distance(c, wanted[i])), us: myTime } };
  row.ours.off.forEach((off, i) => {
    if (off > (i === 0 ? f.within : 4)) failures.push(`${f.file}: ours is ${off.toFixed(1)} off the painted colour`);
  });
  for (const [name, extract] of Object.entries(references)) {
    const colors = (await extract(image)).slice(0, wanted.length);
    const us = await timePerCall(() => extract(image));
    row[name] = { colors, off: wanted.map((w, i) => distance(colors[i] ?? null, w)), us };
    if (myTime === undefined || us / myTime < SPEED_GOAL)
      failures.push(`${f.file}: ${name} ${us.toFixed(0)} us, ours ${myTime?.toFixed(1)} us: under ${SPEED_GOAL}x`);
  }
  rows.push(row);
}

const names = ['ours', ...Object.keys(references)];
const cell = (r) => `${r.colors.map((c) => c ?? 'none').join(' ')} (off ${r.off.map((o) => (isFinite(o) ? o.toFixed(1) : '-')).join('/')})`;
for (const row of rows) {
  console.log(row.fixture);
  for (const name of names) {
    const r = row[name];
    const ratio = name === 'ours' ? '' : `  ${(r.us / row.ours.us).toFixed(0)}x ours`;
    console.log(`  ${name.padEnd(20)} ${r.us.toFixed(1).padStart(10)} us  ${cell(r)}${ratio}`);
  }
}
console.log(`\nfastest reference / ours, per fixture: goal >= ${SPEED_GOAL}x`);
for (const row of rows) {
  const fastest = Math.min(...Object.keys(references).map((n) => row[n].us));
  console.log(`  ${row.fixture.padEnd(32)} fastest reference ${(fastest / row.ours.us).toFixed(0)}x ours`);
}
if (failures.length) {
  console.log('\nMISSED:\n  ' + failures.join('\n  '));
  process.exit(1);
}
console.log('\nall goals kept');
