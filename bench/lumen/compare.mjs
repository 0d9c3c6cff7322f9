// Sets this library's colour extraction beside the reference extractors from
// npm, all on the same decoded pixels, in one run: each one's colour, its
// CIEDE2000 difference to the colour the fixture was painted with, and how
// many times slower than ours it is. Run by compare.sh.
//
//   node compare.mjs PIXELS-FOLDER BENCH-JSON NPM-FOLDER
//
// The references: colorthief 3.x getColor/getPalette in 'rgb' mode and with
// its defaults (OKLCH), node-vibrant (its Vibrant swatch for an icon, its
// two most populous swatches for a wallpaper) and fast-average-color-node.
// Our times come from bench_lumen_colors (dominantColor: by message on an
// image; primaryColor: plus secondaryColor: for a wallpaper). Every time is
// on one clock, the wall clock: ours the benchmark's real time, theirs the
// time around their promises, so the ratios set like against like.
//
// Each fixture is compared twice. At default sampling every extractor looks
// at as many pixels as it does by default (colorthief every tenth; ours about
// 1,000 of an icon and 16,000 of a wallpaper). At equal sampling colorthief
// is given the quality that makes it look at as many pixels as ours does, so
// the ratio shows the difference in method alone. Both print each colour's
// CIEDE2000 difference to the painted one.
//
// Goals (at default sampling), each measured in this run; exit status 1 when one is missed:
//   - on every 180x180 icon, dominantColor: at least 40x faster than colorthief's default getColor;
//   - on every wallpaper, our two colours at least 50x faster than colorthief's 'rgb' palette;
//   - on every wallpaper, our primary within 3 of colorthief's first 'rgb' colour,
//     and our secondary (where there is one) at least 10 from our primary;
//   - ours within 3 of every painted colour.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';

const [pixelsFolder, benchJson, npmFolder] = process.argv.slice(2);
const require = createRequire(resolve(npmFolder, 'package.json'));
const colorthief = require('colorthief');
const { Vibrant } = require('node-vibrant/node');
const { ImageBase } = require('@vibrant/image');
const { getAverageColor } = require('fast-average-color-node');
const sharp = require('sharp');

const ICON_SPEED_GOAL = 40;
const WALLPAPER_SPEED_GOAL = 50;
const SAME_COLOUR = 3;
const SECONDARY_APART = 10;

// ---- colours ------------------------------------------------------------------------

const hexOf = ([r, g, b]) =>
  '#' + [r, g, b].map((v) => Math.round(v).toString(16).padStart(2, '0')).join('').toUpperCase();
const rgbOf = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));

function toLab(hex) {
  const lin = (c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
  const [r, g, b] = rgbOf(hex).map((v) => lin(v / 255));
  const x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const y = 0.2126729 * r + 0.7151522 * g + 0.072175 * b;
  const z = (0.0193339 * r + 0.119192 * g + 0.9503041 * b) / 1.08883;
  const f = (t) => (t > 216 / 24389 ? Math.cbrt(t) : ((24389 / 27) * t + 16) / 116);
  return [116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))];
}

// CIEDE2000 with kL = kC = kH = 1, as the library's own.
function ciede2000([l1, a1, b1], [l2, a2, b2]) {
  const rad = (d) => (d * Math.PI) / 180;
  const deg = (r) => (r * 180) / Math.PI;
  const p7 = (c) => Math.sqrt(c ** 7 / (c ** 7 + 25 ** 7));
  const meanC = (Math.hypot(a1, b1) + Math.hypot(a2, b2)) / 2;
  const g = 0.5 * (1 - p7(meanC));
  const ap1 = (1 + g) * a1, ap2 = (1 + g) * a2;
  const cp1 = Math.hypot(ap1, b1), cp2 = Math.hypot(ap2, b2);
  const hue = (b, a) => (a === 0 && b === 0 ? 0 : (deg(Math.atan2(b, a)) + 360) % 360);
  const h1 = hue(b1, ap1), h2 = hue(b2, ap2);
  let dh = 0;
  if (cp1 * cp2 !== 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    else if (dh < -180) dh += 360;
  }
  const dL = l2 - l1, dC = cp2 - cp1, dH = 2 * Math.sqrt(cp1 * cp2) * Math.sin(rad(dh / 2));
  const meanL = (l1 + l2) / 2, meanCp = (cp1 + cp2) / 2;
  let meanH = h1 + h2;
  if (cp1 * cp2 !== 0) {
    if (Math.abs(h1 - h2) <= 180) meanH = (h1 + h2) / 2;
    else meanH = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
  }
  const t = 1 - 0.17 * Math.cos(rad(meanH - 30)) + 0.24 * Math.cos(rad(2 * meanH)) +
    0.32 * Math.cos(rad(3 * meanH + 6)) - 0.2 * Math.cos(rad(4 * meanH - 63));
  const dTheta = 30 * Math.exp(-(((meanH - 275) / 25) ** 2));
  const rt = -Math.sin(rad(2 * dTheta)) * 2 * p7(meanCp);
  const sl = 1 + (0.015 * (meanL - 50) ** 2) / Math.sqrt(20 + (meanL - 50) ** 2);
  const sc = 1 + 0.045 * meanCp, sh = 1 + 0.015 * meanCp * t;
  const [x, y, z] = [dL / sl, dC / sc, dH / sh];
  return Math.sqrt(x * x + y * y + z * z + rt * y * z);
}

// The formula checked against published reference pairs before it judges anything.
for (const [p, q, want] of [
  [[50, 2.6772, -79.7751], [50, 0, -82.7485], 2.0425],
  [[50, 2.5, 0], [56, -27, -3], 31.903],
  [[60.2574, -34.0099, 36.2677], [60.4626, -34.1751, 39.4387], 1.2644],
  [[2.0776, 0.0795, -1.135], [0.9033, -0.0636, -0.5514], 0.9082],
]) {
  if (Math.abs(ciede2000(p, q) - want) > 1e-4) throw new Error(`CIEDE2000 of ${p} and ${q} is not ${want}`);
}

const difference = (a, b) => (a && b ? ciede2000(toLab(a), toLab(b)) : a === b ? 0 : Infinity);

// ---- the references ---------------------------------------------------------------------

// colorthief takes the pixels as they are: a loader that hands back what it is given.
colorthief.configure({ loader: { load: async (pixels) => pixels } });

// node-vibrant's image on the same pixels; its down-scaling (quality 5) picks
// every fifth pixel each way, as its own resize would roughly do.
class RawImage extends ImageBase {
  async load(pixels) {
    this.pixels = pixels;
    return this;
  }
  clear() {}
  update(pixels) {
    this.pixels = pixels;
  }
  getWidth() {
    return this.pixels.width;
  }
  getHeight() {
    return this.pixels.height;
  }
  resize(width, height) {
    const w = Math.max(1, Math.floor(width)), h = Math.max(1, Math.floor(height));
    const { data, width: sw, height: sh } = this.pixels;
    const out = new Uint8ClampedArray(w * h * 4);
    for (let y = 0; y < h; ++y) {
      const from = Math.floor((y * sh) / h) * sw;
      for (let x = 0; x < w; ++x) {
        const s = (from + Math.floor((x * sw) / w)) * 4, d = (y * w + x) * 4;
        out[d] = data[s], out[d + 1] = data[s + 1], out[d + 2] = data[s + 2], out[d + 3] = data[s + 3];
      }
    }
    this.pixels = { data: out, width: w, height: h };
  }
  getPixelCount() {
    return this.pixels.width * this.pixels.height;
  }
  getImageData() {
    return this.pixels;
  }
  remove() {}
}

const swatchesOf = (palette) =>
  Object.entries(palette).filter(([, s]) => s).map(([name, s]) => ({ name, hex: s.hex.toUpperCase(), population: s.population }));

// Each gives, for an icon, its one colour; for a wallpaper, its first two.
const references = {
  'colorthief rgb': async (image, isIcon) =>
    isIcon
      ? [(await colorthief.getColor(image, { colorSpace: 'rgb' })).hex().toUpperCase()]
      : (await colorthief.getPalette(image, { colorSpace: 'rgb', colorCount: 5 })).slice(0, 2).map((c) => c.hex().toUpperCase()),
  'colorthief default': async (image, isIcon) =>
    isIcon
      ? [(await colorthief.getColor(image)).hex().toUpperCase()]
      : (await colorthief.getPalette(image, { colorCount: 5 })).slice(0, 2).map((c) => c.hex().toUpperCase()),
  'node-vibrant': async (image, isIcon) => {
    const swatches = swatchesOf(await Vibrant.from(image).useImageClass(RawImage).build().getPalette());
    const byPopulation = [...swatches].sort((a, b) => b.population - a.population).map((s) => s.hex);
    if (!isIcon) return byPopulation.slice(0, 2);
    const vibrant = swatches.find((s) => s.name === 'Vibrant');
    return [vibrant ? vibrant.hex : byPopulation[0]];
  },
  // The package reads images through sharp, which it gives no raw input: it
  // is handed a lossless PNG of the same pixels, and its time includes decoding that.
  'fast-average-color-node': async (image, isIcon, png) => {
    const color = await getAverageColor(png);
    return isIcon ? [color.hex.toUpperCase()] : [color.hex.toUpperCase(), null];
  },
};

async function timePerCall(work) {
  await work();
  const start = process.hrtime.bigint();
  let runs = 0;
  do {
    await work();
    ++runs;
  } while (runs < 3 || process.hrtime.bigint() - start < 400_000_000n);
  return Number(process.hrtime.bigint() - start) / 1e3 / runs; // microseconds
}

function oursInMicroseconds() {
  const times = {};
  for (const b of JSON.parse(readFileSync(benchJson, 'utf8')).benchmarks) {
    if (b.run_type && b.run_type !== 'iteration') continue;
    times[b.name] = b.real_time * { ns: 1e-3, us: 1, ms: 1e3, s: 1e6 }[b.time_unit];
  }
  return times;
}

// ---- the run ---------------------------------------------------------------------

const fixtures = JSON.parse(readFileSync(join(pixelsFolder, 'pixels.json'), 'utf8'));
const ours = oursInMicroseconds();
const failures = [];
const goals = [];
const equalSampling = [];
const COLORTHIEF_QUALITY = 10; // its default: every tenth pixel
const fmt = (v, digits = 1) => (isFinite(v) ? v.toFixed(digits) : '-');

for (const f of fixtures) {
  const data = new Uint8ClampedArray(readFileSync(join(pixelsFolder, f.raw)));
  const image = { data, width: f.width, height: f.height };
  const png = await sharp(Buffer.from(data.buffer), { raw: { width: f.width, height: f.height, channels: 4 } })
    .png({ compressionLevel: 1 })
    .toBuffer();
  const isIcon = f.group === 'icons';
  const wanted = isIcon ? [f.painted.dominant] : [f.painted.primary, f.painted.secondary];
  const mine = isIcon ? [f.ours.dominant] : [f.ours.primary, f.ours.secondary];
  const myTime = ours[(isIcon ? 'BM_DominantColor/' : 'BM_WallpaperColors/') + f.file];
  if (myTime === undefined) failures.push(`${f.file}: no time of ours in ${benchJson}`);

  console.log(`${f.file}  ${f.width}x${f.height}  (${f.kind})  painted ${wanted.map((c) => c ?? 'none').join(' ')}`);
  const show = (name, colors, us, ratio) => {
    const cells = colors.map((c, i) => `${(c ?? 'none').padEnd(7)} ΔE00 ${fmt(difference(c ?? null, wanted[i] ?? null)).padStart(5)}`);
    console.log(`  ${name.padEnd(24)} ${cells.join('   ')}   ${fmt(us).padStart(9)} us${ratio}`);
  };
  show('ours', mine, myTime, '');
  mine.forEach((c, i) => {
    const off = difference(c ?? null, wanted[i] ?? null);
    if (off > SAME_COLOUR) failures.push(`${f.file}: ours ${c ?? 'none'} is ${fmt(off)} from the painted ${wanted[i] ?? 'none'}`);
  });

  const pixelCount = f.width * f.height;
  console.log(`  default sampling: colorthief looks at ${Math.ceil(pixelCount / COLORTHIEF_QUALITY)} pixels, ours at ${f.samples}`);
  const found = {};
  for (const [name, extract] of Object.entries(references)) {
    const colors = (await extract(image, isIcon, png)).slice(0, wanted.length);
    const us = await timePerCall(() => extract(image, isIcon, png));
    found[name] = { colors, us };
    show(name, colors, us, `   ${fmt(us / myTime, 0).padStart(6)}x ours`);
  }

  // colorthief as the goal below compares it, looking at as many pixels as ours.
  const quality = Math.max(1, Math.round(pixelCount / f.samples));
  const equalName = isIcon ? 'colorthief default' : 'colorthief rgb';
  const equal = isIcon
    ? async () => [(await colorthief.getColor(image, { quality })).hex().toUpperCase()]
    : async () =>
        (await colorthief.getPalette(image, { colorSpace: 'rgb', colorCount: 5, quality })).slice(0, 2).map((c) => c.hex().toUpperCase());
  console.log(`  equal sampling: colorthief at quality ${quality} looks at ${Math.ceil(pixelCount / quality)} pixels, ours at ${f.samples}`);
  const equalColors = (await equal()).slice(0, wanted.length);
  const equalUs = await timePerCall(equal);
  show(equalName, equalColors, equalUs, `   ${fmt(equalUs / myTime, 0).padStart(6)}x ours`);
  equalSampling.push([f.file, isIcon, `${equalName} at quality ${quality} / ours`, equalUs / myTime]);

  if (isIcon) {
    const ratio = found['colorthief default'].us / myTime;
    const counted = f.width === 180 && f.height === 180;
    goals.push([f.file, "colorthief default getColor / dominantColor:", ratio, counted ? ICON_SPEED_GOAL : null]);
    if (counted && !(ratio >= ICON_SPEED_GOAL))
      failures.push(`${f.file}: colorthief's default getColor is ${fmt(ratio)}x ours, under ${ICON_SPEED_GOAL}x`);
  } else {
    const ratio = found['colorthief rgb'].us / myTime;
    goals.push([f.file, "colorthief 'rgb' palette / primary + secondary", ratio, WALLPAPER_SPEED_GOAL]);
    if (!(ratio >= WALLPAPER_SPEED_GOAL))
      failures.push(`${f.file}: colorthief's 'rgb' palette is ${fmt(ratio)}x ours, under ${WALLPAPER_SPEED_GOAL}x`);
    const first = found['colorthief rgb'].colors[0];
    const toFirst = difference(mine[0], first);
    console.log(`  check: our primary is ${fmt(toFirst)} from colorthief's first 'rgb' colour ${first} (goal <= ${SAME_COLOUR})`);
    if (!(toFirst <= SAME_COLOUR)) failures.push(`${f.file}: our primary ${mine[0]} is ${fmt(toFirst)} from colorthief's ${first}`);
    if (mine[1]) {
      const apart = difference(mine[0], mine[1]);
      console.log(`  check: our secondary is ${fmt(apart)} from our primary (goal >= ${SECONDARY_APART})`);
      if (!(apart >= SECONDARY_APART)) failures.push(`${f.file}: our secondary is only ${fmt(apart)} from our primary`);
    } else {
      console.log('  check: no secondary (the wallpaper has no second colour)');
    }
  }
}

console.log('\nspeed goals, as ratios of this run:');
for (const [file, what, ratio, goal] of goals) {
  const verdict = goal === null ? '(not a 180x180 icon: no goal)' : ratio >= goal ? `goal >= ${goal}x  kept` : `goal >= ${goal}x  MISSED`;
  console.log(`  ${file.padEnd(28)} ${what.padEnd(48)} ${fmt(ratio, 0).padStart(6)}x  ${verdict}`);
}
console.log('\nat equal sampling, as ratios of this run (no goal: the difference in method alone):');
for (const [file, , what, ratio] of equalSampling) console.log(`  ${file.padEnd(28)} ${what.padEnd(48)} ${fmt(ratio, 0).padStart(6)}x`);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length % 2 ? sorted[(sorted.length - 1) / 2] : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2;
};
for (const [label, icons] of [['icons', true], ['wallpapers', false]]) {
  const ratios = equalSampling.filter(([, isIcon]) => isIcon === icons).map(([, , , r]) => r);
  const defaults = goals.filter(([file]) => fixtures.find((f) => f.file === file).group === label).map(([, , r]) => r);
  if (!ratios.length) continue;
  const quote = (values) => `median ${fmt(median(values), 0)}x (range ${fmt(Math.min(...values), 0)}x to ${fmt(Math.max(...values), 0)}x)`;
  console.log(`  ${label}: default sampling ${quote(defaults)}; equal sampling ${quote(ratios)}`);
}
if (failures.length) {
  console.log('\nMISSED:\n  ' + failures.join('\n  '));
  process.exit(1);
}
console.log('\nall goals kept');
