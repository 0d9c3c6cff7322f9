// The settings pane in the studio, driven as a person would: switches,
// lists, sliders and text fields found by their labels, Apply and Restore
// Defaults confirmed in their dialogs, and what reached the device's
// settings file read back from the file itself.
const fs = require("node:fs");
const { test, expect } = require("./studio");
const { openPage, row, loaded, firstRowIcons, screenSettled, onPicture, drag, deviceState, unlock, applyWithoutRespring } = require("./helpers");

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
    // the pane's own choices, and first the "None" that is stored until a font is chosen
    const font = page.getByRole("combobox", { name: "Font" });
    const offered = await font.getByRole("option").allTextContents();
    expect(offered[0]).toBe("None");
    expect(offered.slice(1).sort()).toEqual(["Bold.otf", "Clock.ttf", ...shipped.filter((n) => /\.(otf|ttf)$/.test(n))].sort());
    await expect(font.locator("option:checked")).toHaveText("None");
    await font.selectOption({ label: "Bold.otf" });
    await expect.poll(() => studio.pending().kARDChosenFontLS).toBe("Bold.otf");
    await font.selectOption({ label: "None" });  // back to what is stored: nothing waits any more
    await expect.poll(() => studio.pending()).toEqual({});

    await page.getByRole("link", { name: "Ardent" }).click();
    await openPage(page, "Home Screen", "Choose Apps");
    await page.getByRole("switch", { name: "Mail" }).check();
    await expect.poll(() => studio.pending().kARDHiddenApps?.length).toBe(1);
    await page.getByRole("switch", { name: "Calculator" }).check();
    await expect.poll(() => studio.pending().kARDHiddenApps?.length).toBe(2);
    expect(studio.pending().kARDHiddenApps).toEqual(["com.apple.mobilemail", "com.apple.calculator"]);
    await expect(page.getByRole("switch", { name: "Mail" })).toBeChecked();
    // the picker's search narrows the list to the names that hold what is typed
    await page.getByRole("searchbox", { name: "Search apps" }).fill("cal");
    await expect(page.getByRole("switch")).toHaveCount(2);
    await expect(page.getByRole("switch", { name: "Calculator" })).toBeVisible();
    await expect(page.getByRole("switch", { name: "Calendar" })).toBeVisible();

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
    expect(studio.pending().kARDIconLayout).toBe(true);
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
  test("wait for Apply, which stores each key with the catalogue's type", async ({ page, studio }) => {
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
    expect(studio.settingsBytes()).toBeNull();
    await expect(page.getByRole("region", { name: "3 changes wait for Apply" }).getByRole("listitem")).toHaveText([
      "Home Screen › Layout › Columns: 5", "Home Screen › Layout › Top: 12.5", "Status Bar › Carrier Text: Quill",
    ]);

    await applyWithoutRespring(page);
    await expect(row(page, "Carrier Text").getByRole("img", { name: "waits for Apply" })).toHaveCount(0);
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
    const typed = page.getByRole("textbox", { name: "Top value" });
    await typed.fill("fast");
    await typed.press("Enter");
    await expect(page.getByRole("alert")).toHaveText("Top takes a number, not “fast”");
    await typed.fill("500");
    await typed.press("Enter");
    await expect(page.getByRole("alert")).toHaveText("Top goes from -100 to 200; 500 is outside that");
    expect(studio.settingsBytes()).toBeNull();
    expect(studio.pending()).toEqual({ kARDIconColumns: 5 });
    await expect(typed).toHaveValue("0");
  });

  test("wait in the device: two tabs changing different keys lose neither, and a reload shows both", async ({ page, context, studio }) => {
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
    expect(studio.pending()).toEqual({ kARDEnabled: true, kARDHideIconLabels: true });
    await other.goto(studio.url);
    await expect(other.getByRole("switch", { name: "Enabled" })).toBeChecked();
    await expect(other.getByRole("region", { name: "2 changes wait for Apply" })).toBeVisible();
  });
});

test.describe("confirmations", () => {
  test("Restore Defaults asks, and on Yes empties the domain", async ({ page, studio }) => {
    await loaded(page, studio);
    await page.getByRole("switch", { name: "Enabled" }).check();
    await applyWithoutRespring(page);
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
    let frames = 0, framesDuringPress = null;
    page.on("request", (request) => { if (new URL(request.url()).pathname === "/api/screen") frames++; });
    // a press that takes longer than two periodic looks; only the frames asked
    // for while it is on its way count, not a look that began before the click
    await page.route("**/api/press", async (route) => {
      const before = frames;
      await new Promise((resolve) => setTimeout(resolve, 5000));
      framesDuringPress = frames - before;
      await route.continue();
    });
    await page.getByRole("button", { name: "Restore Defaults" }).click();
    const dialog = page.getByRole("dialog", { name: "Restore Defaults?" });
    await expect(dialog).toBeVisible({ timeout: 15_000 });
    expect(framesDuringPress).toBe(0);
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
