// The settings pane in the studio, driven as a person would: switches,
// lists, sliders and text fields found by their labels, Apply and Restore
// Defaults confirmed in their dialogs, and what reached the device's
// settings file read back from the file itself.
const fs = require("node:fs");
const { test, expect } = require("./studio");

// Opens a page of the pane by the links a person follows from the root.
async function openPage(page, ...links) {
  for (const name of links) {
    await page.getByRole("link", { name, exact: true }).click();
    await expect(page.getByRole("heading", { level: 2 })).not.toHaveText("Ardent");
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
async function firstRowIcons(page, wallpaperFile) {
  const wallpaper = fs.readFileSync(wallpaperFile).toString("base64");
  return page.evaluate(async (wallpaperPNG) => {
    const { screen: size } = await (await fetch("/api/device")).json();
    const frame = document.getElementById("screen");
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
  }, wallpaper);
}

async function screenSettled(page) {
  const screen = page.getByRole("img", { name: "Device screen" });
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

test.describe("the pane's pages", () => {
  test("are the pane's own: titles, groups, footers and each row's control", async ({ page, studio }) => {
    await loaded(page, studio);
    await expect(page.getByRole("heading", { level: 2 })).toHaveText("Ardent");
    await expect(page.getByText("Turns the whole suite on or off. Changes take effect after Apply.")).toBeVisible();
    await expect(page.getByRole("button", { name: "Apply" })).toBeVisible();
    await openPage(page, "Home Screen", "Layout");
    await expect(page.getByRole("heading", { level: 2 })).toHaveText("Layout");
    await expect(page.getByRole("switch", { name: "Custom Layout" })).not.toBeChecked();
    const columns = page.getByRole("combobox", { name: "Columns", exact: true });
    await expect(columns.getByRole("option")).toHaveText(["Default", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"]);
    const top = page.getByRole("slider", { name: "Top", exact: true });
    await expect(top).toHaveAttribute("min", "-100");
    await expect(top).toHaveAttribute("max", "200");
    // back up one page through the trail
    await page.getByRole("navigation", { name: "Pages" }).getByRole("link", { name: "Home Screen" }).click();
    await expect(page.getByRole("heading", { level: 2 })).toHaveText("Home Screen");
  });

  test("list the device's fonts and installed apps, and mark rows that differ from their defaults", async ({ page, studio }) => {
    const fonts = studio.file("/var/jb/Library/Tweak Support/Tarnwick/Ardent 4/Fonts");
    const shipped = fs.readdirSync(fonts);
    for (const name of ["Clock.ttf", "Clock.TTF", "readme.txt", "Bold.otf"]) fs.writeFileSync(`${fonts}/${name}`, "");
    await loaded(page, studio);
    await openPage(page, "Lock Screen");
    const offered = await page.getByRole("combobox", { name: "Font" }).getByRole("option").allTextContents();
    expect(offered.sort()).toEqual(["Bold.otf", "Clock.ttf", ...shipped.filter((n) => /\.(otf|ttf)$/.test(n))].sort());

    await page.getByRole("link", { name: "Ardent" }).click();
    await openPage(page, "Home Screen", "Choose Apps");
    await page.getByRole("switch", { name: "Mail" }).check();
    await expect.poll(() => studio.settings()?.kARDHiddenApps?.value.length).toBe(1);
    await page.getByRole("switch", { name: "Calculator" }).check();
    await expect.poll(() => studio.settings()?.kARDHiddenApps?.value.length).toBe(2);
    expect(studio.settings().kARDHiddenApps.value.map((v) => v.value)).toEqual(["com.apple.mobilemail", "com.apple.calculator"]);

    await page.getByRole("navigation", { name: "Pages" }).getByRole("link", { name: "Home Screen" }).click();
    await expect(row(page, "Choose Apps").getByRole("img", { name: "differs from its default" })).toBeVisible();
    await expect(row(page, "Hide Apps").getByRole("img", { name: "differs from its default" })).toHaveCount(0);
  });

  test("a page left while its reload is on the way stays left when that reload comes back", async ({ page, studio }) => {
    await loaded(page, studio);
    await openPage(page, "Home Screen", "Layout");
    const layout = /\/api\/page\?.*Layout/;
    let asked;
    const reloadAsked = new Promise((resolve) => { asked = resolve; });
    await page.route(layout, async (route) => {
      asked();
      await new Promise((resolve) => setTimeout(resolve, 1500));
      await route.continue();
    });
    const reload = page.waitForResponse(layout);
    await page.getByRole("switch", { name: "Custom Layout" }).check();  // the write, then the page asked for again
    await reloadAsked;  // leave only once the reload is on its way
    await page.getByRole("navigation", { name: "Pages" }).getByRole("link", { name: "Home Screen" }).click();
    await expect(page.getByRole("heading", { level: 2 })).toHaveText("Home Screen");
    await reload;
    await page.waitForTimeout(500);
    await expect(page.getByRole("heading", { level: 2 })).toHaveText("Home Screen");
    expect(studio.settings().kARDIconLayout.value).toBe(true);
  });

  test("follow the device's files while the studio runs: a font added and a page definition edited show on the next load", async ({ page, studio }) => {
    await loaded(page, studio);
    await openPage(page, "Lock Screen");
    const font = page.getByRole("combobox", { name: "Font" }).getByRole("option", { name: "Later.ttf" });
    await expect(font).toHaveCount(0);
    const footer = "Default keeps the columns or rows the platform gives each page.";
    const definition = studio.file("/var/jb/Library/PreferenceBundles/ArdentPrefs.bundle/LayoutOptions.plist");
    const text = fs.readFileSync(definition, "utf8");
    expect(text).toContain(footer);
    fs.writeFileSync(definition, text.replace(footer, "Edited while the studio runs."));
    fs.writeFileSync(studio.file("/var/jb/Library/Tweak Support/Tarnwick/Ardent 4/Fonts/Later.ttf"), "");

    await page.reload();
    await expect(font).toHaveCount(1);
    await page.getByRole("link", { name: "Ardent" }).click();
    await openPage(page, "Home Screen", "Layout");
    await expect(page.getByText("Edited while the studio runs.")).toBeVisible();
  });
});

test.describe("writes", () => {
  test("store each key with the catalogue's type", async ({ page, studio }) => {
    await loaded(page, studio);
    await openPage(page, "Home Screen", "Layout");
    await page.getByRole("combobox", { name: "Columns", exact: true }).selectOption({ label: "5" });
    await expect(row(page, "Columns").getByRole("img", { name: "differs from its default" })).toBeVisible();
    await page.getByRole("textbox", { name: "Top value" }).fill("12.5");
    await page.getByRole("textbox", { name: "Top value" }).press("Enter");
    await expect(row(page, "Top").getByRole("img", { name: "differs from its default" })).toBeVisible();
    await page.getByRole("link", { name: "Ardent" }).click();
    await openPage(page, "Status Bar");
    await page.getByRole("textbox", { name: "Carrier Text" }).fill("Quill");
    await page.getByRole("textbox", { name: "Carrier Text" }).press("Enter");
    await expect(row(page, "Carrier Text").getByRole("img", { name: "differs from its default" })).toBeVisible();

    const stored = studio.settings();
    expect(stored.kARDIconColumns).toEqual({ kind: "integer", value: 5 });
    expect(stored.kARDTopInset).toEqual({ kind: "real", value: 12.5 });
    expect(stored.kARDCarrierText).toEqual({ kind: "string", value: "Quill" });
  });

  test("refuse a text where a number goes, with a message, and write nothing", async ({ page, studio }) => {
    await loaded(page, studio);
    await openPage(page, "Home Screen", "Layout");
    await page.getByRole("combobox", { name: "Columns", exact: true }).selectOption({ label: "5" });
    await expect(row(page, "Columns").getByRole("img", { name: "differs from its default" })).toBeVisible();
    const before = studio.settingsBytes();
    const typed = page.getByRole("textbox", { name: "Top value" });
    await typed.fill("fast");
    await typed.press("Enter");
    await expect(page.getByRole("alert")).toHaveText("Top takes a number, not “fast”");
    await typed.fill("500");
    await typed.press("Enter");
    await expect(page.getByRole("alert")).toHaveText("Top goes from -100 to 200; 500 is outside that");
    expect(studio.settingsBytes().equals(before)).toBe(true);
    await expect(typed).toHaveValue("0");
  });

  test("live in the device: two tabs changing different keys lose neither, and a reload shows both", async ({ page, context, studio }) => {
    const other = await context.newPage();
    await loaded(page, studio);
    await loaded(other, studio);
    await openPage(other, "Home Screen", "Icons");
    await Promise.all([
      page.getByRole("switch", { name: "Enabled" }).check(),
      other.getByRole("switch", { name: "Hide Icon Labels" }).check(),
    ]);
    await expect(row(page, "Enabled").getByRole("img", { name: "differs from its default" })).toBeVisible();
    await expect(row(other, "Hide Icon Labels").getByRole("img", { name: "differs from its default" })).toBeVisible();
    const stored = studio.settings();
    expect(stored.kARDEnabled).toEqual({ kind: "boolean", value: true });
    expect(stored.kARDHideIconLabels).toEqual({ kind: "boolean", value: true });
    await other.goto(studio.url);
    await expect(other.getByRole("switch", { name: "Enabled" })).toBeChecked();
  });
});

test.describe("confirmations", () => {
  test("Restore Defaults asks, and on Yes empties the domain", async ({ page, studio }) => {
    await loaded(page, studio);
    await page.getByRole("switch", { name: "Enabled" }).check();
    await expect(row(page, "Enabled").getByRole("img", { name: "differs from its default" })).toBeVisible();
    await page.getByRole("button", { name: "Restore Defaults" }).click();
    const dialog = page.getByRole("dialog", { name: "Restore Defaults?" });
    await expect(dialog).toContainText("Are you sure you want to restore defaults?");
    await dialog.getByRole("button", { name: "No" }).click();
    await expect(dialog).toBeHidden();
    expect(studio.settings().kARDEnabled.value).toBe(true);

    await page.getByRole("button", { name: "Restore Defaults" }).click();
    await page.getByRole("dialog", { name: "Restore Defaults?" }).getByRole("button", { name: "Yes" }).click();
    await expect(row(page, "Enabled").getByRole("img", { name: "differs from its default" })).toHaveCount(0);
    await expect(page.getByRole("switch", { name: "Enabled" })).not.toBeChecked();
    expect(studio.settings()).toEqual({});
  });

  test("while a press is carried out the page's periodic look at the device asks for no frame in its way", async ({ page, studio }) => {
    await loaded(page, studio);
    await screenSettled(page);
    let frames = 0;
    page.on("request", (request) => { if (new URL(request.url()).pathname === "/api/screen") frames++; });
    // a press that takes longer than two periodic looks
    await page.route("**/api/press", async (route) => {
      await new Promise((resolve) => setTimeout(resolve, 5000));
      await route.continue();
    });
    await page.getByRole("button", { name: "Restore Defaults" }).click();
    const dialog = page.getByRole("dialog", { name: "Restore Defaults?" });
    await expect(dialog).toBeVisible({ timeout: 15_000 });
    expect(frames).toBe(0);
    await dialog.getByRole("button", { name: "No" }).click();
    await expect.poll(() => frames, { timeout: 10_000 }).toBeGreaterThan(0);
  });

  test("Enabled, the icon layout and five columns, applied, show five columns on the device's picture", async ({ page, studio }) => {
    const wallpaper = studio.file("/var/mobile/Library/SpringBoard/HomeBackground.png");
    await loaded(page, studio);
    await unlock(page);
    await expect.poll(async () => {
      await screenSettled(page);
      return firstRowIcons(page, wallpaper);
    }).toBe(4);

    await page.getByRole("switch", { name: "Enabled" }).check();
    await expect(row(page, "Enabled").getByRole("img", { name: "differs from its default" })).toBeVisible();
    await openPage(page, "Home Screen", "Layout");
    await page.getByRole("switch", { name: "Custom Layout" }).check();
    await expect(row(page, "Custom Layout").getByRole("img", { name: "differs from its default" })).toBeVisible();
    await page.getByRole("combobox", { name: "Columns", exact: true }).selectOption({ label: "5" });
    await expect(row(page, "Columns").getByRole("img", { name: "differs from its default" })).toBeVisible();
    await page.getByRole("button", { name: "Apply" }).click();
    const dialog = page.getByRole("dialog", { name: "Are You Sure?" });
    await expect(dialog).toContainText("Are you sure you want to respring?");
    const before = (await deviceState(page)).processes[0].pid;
    await dialog.getByRole("button", { name: "Yes" }).click();
    await expect(dialog).toBeHidden();
    // a new home-screen process, which comes up locked
    await expect.poll(async () => (await deviceState(page)).processes[0].pid).not.toBe(before);
    await unlock(page);
    await expect.poll(async () => {
      await screenSettled(page);
      return firstRowIcons(page, wallpaper);
    }, { timeout: 20_000 }).toBe(5);
  });
});

test.describe("the device beside the pane", () => {
  test("a long press on an icon of the picture shows its context menu there", async ({ page, studio }) => {
    await loaded(page, studio);
    await unlock(page);
    const { elements } = await page.evaluate(async () => (await fetch("/api/describe")).json());
    const mail = elements.find((e) => e.label === "Mail" && e.class === "SBIconView");
    const [x, y, w, h] = mail.frame;
    await screenSettled(page);
    const before = await page.getByRole("img", { name: "Device screen" }).screenshot();
    const at = await onPicture(page, x + w / 2, y + h / 3);
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    await page.waitForTimeout(800);
    await page.mouse.up();
    await expect.poll(async () => (await deviceState(page)).contextMenu).toBe(true);
    const shown = await page.evaluate(async () => (await (await fetch("/api/describe")).json()).elements.map((e) => e.label));
    expect(shown).toContain("Edit Home Screen");
    await screenSettled(page);
    expect((await page.getByRole("img", { name: "Device screen" }).screenshot()).equals(before)).toBe(false);
  });

  test("facts set from the page reach the running device, and the look shows stock and tweaked side by side", async ({ page, studio }) => {
    await loaded(page, studio);
    await page.getByRole("spinbutton", { name: "Battery level" }).fill("42");
    await page.getByRole("combobox", { name: "State" }).selectOption("Charging");
    await page.getByRole("button", { name: "Set battery" }).click();
    await expect(page.getByRole("status").filter({ hasText: "battery set" })).toBeVisible();
    const state = await deviceState(page);
    expect(state.device.batteryLevel).toBe(42);
    expect(state.device.batteryState).toBe("Charging");
    await page.getByRole("textbox", { name: "Time zone" }).fill("Nowhere/Atlantis");
    await page.getByRole("button", { name: "Set time zone" }).click();
    await expect(page.getByRole("status").filter({ hasText: "time zone" })).toContainText("Nowhere/Atlantis");

    await screenSettled(page);
    const picture = page.getByRole("img", { name: "Device screen" });
    const width = async () => (await picture.boundingBox()).width;
    const one = await width();
    expect(one).toBe(390);  // the profile's width in points
    await page.getByRole("radio", { name: "Both" }).check();
    await expect.poll(width).toBeGreaterThan(2 * one);
    await page.getByRole("radio", { name: "Stock" }).check();
    await expect.poll(width).toBe(one);
  });
});
