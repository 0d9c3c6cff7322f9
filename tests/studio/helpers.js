// What the browser tests share: pages opened by their links, rows found by
// their labels, the device's picture read and touched as a person would.
const fs = require("node:fs");
const { expect } = require("./studio");

// Opens a page of the pane by the links a person follows from the root.
async function openPage(page, ...links) {
  for (const name of links) {
    await page.getByRole("link", { name, exact: true }).click();
    await expect(page.getByRole("heading", { level: 2 })).toHaveText(name);
  }
}

function row(page, label) {
  return page.getByRole("listitem").filter({ has: page.getByText(label, { exact: true }) });
}

async function loaded(page, studio) {
  await page.goto(studio.url);
  await expect(page.getByRole("switch", { name: "Enabled" })).toBeVisible();
}

// Where the first row of icons stands on the tweaked device's picture: the
// middle of the first band of lines crossing four or more icon-wide
// stretches that are not the wallpaper, counted there.
async function firstRowIcons(page, wallpaperFile, pictureId = "screen") {
  const wallpaper = fs.readFileSync(wallpaperFile).toString("base64");
  return page.evaluate(async ([wallpaperPNG, id]) => {
    const { screen: size } = await (await fetch("/api/device")).json();
    const frame = document.getElementById(id);
    const bytes = Uint8Array.from(atob(wallpaperPNG), (c) => c.charCodeAt(0));
    const wall = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const w = size.width * size.scale, h = frame.naturalHeight;
    const left = frame.naturalWidth > w ? frame.naturalWidth - w : 0;  // the tweaked device is on the right
    const pixels = (img, x) => {
      const canvas = new OffscreenCanvas(w, h);
      const context = canvas.getContext("2d");
      if (x === undefined) context.drawImage(img, 0, 0, w, h);
      else context.drawImage(img, x, 0, w, h, 0, 0, w, h);
      return context.getImageData(0, 0, w, h).data;
    };
    const a = pixels(frame, left), b = pixels(wall);
    const iconWide = Math.floor(w / 12);
    const stretches = (y) => {
      const found = [];
      let start = -1;
      for (let x = 0; x <= w; x++) {
        const i = (y * w + x) * 4;
        const icon = x < w && Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) >= 60;
        if (icon && start < 0) start = x;
        if (!icon && start >= 0) {
          if (x - start >= iconWide) found.push([start, x]);
          start = -1;
        }
      }
      return found;
    };
    let band = -1;
    for (let y = 0; y < h / 2; y++) {
      const crosses = stretches(y).length >= 4;
      if (crosses && band < 0) band = y;
      if (!crosses && band >= 0) return stretches(Math.floor((band + y) / 2)).length;
    }
    return 0;
  }, [wallpaper, pictureId]);
}

async function screenSettled(page, picture = "Device screen") {
  const screen = page.getByRole("img", { name: picture });
  await expect(screen).not.toHaveAttribute("aria-busy", "true", { timeout: 20_000 });
  await expect.poll(() => screen.evaluate((img) => img.complete && img.naturalWidth)).toBeGreaterThan(0);
}

// A finger on the tweaked device's picture, at a point in screen points.
async function onPicture(page, x, y) {
  const box = await page.getByRole("img", { name: "Device screen" }).boundingBox();
  const shown = await page.evaluate(async () => (await (await fetch("/api/device")).json()).screen);
  const wrap = await page.locator("#screen-wrap").boundingBox();
  return { x: wrap.x + (x / shown.width) * wrap.width, y: box.y + (y / shown.height) * box.height };
}

async function drag(page, from, to) {
  const a = await onPicture(page, ...from), b = await onPicture(page, ...to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 8 });
  await page.mouse.up();
}

async function deviceState(page) {
  return page.evaluate(async () => (await fetch("/api/state")).json());
}

// Up from the bottom edge, as a finger unlocks the device.
async function unlock(page) {
  await screenSettled(page);
  await drag(page, [195, 835], [195, 400]);
  await expect.poll(async () => (await deviceState(page)).locked).toBe(false);
}

// Applies what waits, answering the respring offer with No.
async function applyWithoutRespring(page) {
  await page.getByRole("button", { name: "Apply" }).click();
  await page.getByRole("dialog", { name: "Are You Sure?" }).getByRole("button", { name: "No" }).click();
  await expect(page.getByRole("region", { name: /wait for Apply/ })).toBeHidden();
}

module.exports = { openPage, row, loaded, firstRowIcons, screenSettled, onPicture, drag, deviceState, unlock, applyWithoutRespring };
