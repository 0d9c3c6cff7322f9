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

// Where the first row of icons stands in a home-screen picture: the middle
// of the first band of lines crossing four or more icon-wide stretches that
// are not the wallpaper, counted there.
async function firstRowIcons(page, wallpaperFile) {
  const wallpaper = fs.readFileSync(wallpaperFile).toString("base64");
  return page.evaluate(async (wallpaperPNG) => {
    const screen = document.getElementById("screen");
    const bytes = Uint8Array.from(atob(wallpaperPNG), (c) => c.charCodeAt(0));
    const wall = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const w = screen.naturalWidth, h = screen.naturalHeight;
    const pixels = (img) => {
      const canvas = new OffscreenCanvas(w, h);
      const context = canvas.getContext("2d");
      context.drawImage(img, 0, 0, w, h);
      return context.getImageData(0, 0, w, h).data;
    };
    const a = pixels(screen), b = pixels(wall);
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
    await expect(page.getByRole("alert")).toHaveText(/^-float takes a .*number, not 'fast'$/);
    await typed.fill("500");
    await typed.press("Enter");
    await expect(page.getByRole("alert")).toHaveText("500 is outside the range of Top, -100.0 to 200.0");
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

  test("Enabled, the icon layout and five columns, applied, show five columns on the device's picture", async ({ page, studio }) => {
    const wallpaper = studio.file("/var/mobile/Library/SpringBoard/HomeBackground.png");
    await loaded(page, studio);
    await screenSettled(page);
    expect(await firstRowIcons(page, wallpaper)).toBe(4);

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
    await dialog.getByRole("button", { name: "Yes" }).click();
    await expect.poll(async () => {
      await screenSettled(page);
      return firstRowIcons(page, wallpaper);
    }, { timeout: 20_000 }).toBe(5);
  });
});
