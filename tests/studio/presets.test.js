// Presets: the settings exported as a file and as a link, and imported from
// either as changes that wait for Apply, each checked as a write is.
const fs = require("node:fs");
const { test, expect } = require("./studio");
const { openPage, loaded, applyWithoutRespring } = require("./helpers");

const waiting = (page) => page.getByRole("region", { name: /wait for Apply/ });

// Restore Defaults, confirmed: the domain emptied.
async function restoreDefaults(page, studio) {
  await page.getByRole("link", { name: "Ardent" }).click();
  await page.getByRole("button", { name: "Restore Defaults" }).click();
  await page.getByRole("dialog", { name: "Restore Defaults?" }).getByRole("button", { name: "Yes" }).click();
  await expect.poll(() => studio.settings()).toEqual({});
}

test.describe("presets", () => {
  test("a preset exported as a file, the settings reset, the preset imported and applied", async ({ page, studio }, info) => {
    await loaded(page, studio);
    await page.getByRole("switch", { name: "Enabled" }).check();
    await openPage(page, "Home Screen", "Layout");
    await page.getByRole("combobox", { name: "Columns", exact: true }).selectOption({ label: "5" });
    await expect(waiting(page)).toHaveAccessibleName("2 changes wait for Apply");
    await applyWithoutRespring(page);
    studio.ardsim("defaults", "write", "com.quillworks.ardent4.prefs", "kARDNoRowOffers", "-int", "3");  // kept out of presets

    const download = page.waitForEvent("download");
    await page.getByRole("button", { name: "Export preset" }).click();
    const file = info.outputPath((await download).suggestedFilename());
    await (await download).saveAs(file);
    expect(JSON.parse(fs.readFileSync(file, "utf8"))).toEqual({
      domain: "com.quillworks.ardent4.prefs", settings: { kARDEnabled: true, kARDIconColumns: 5 },
    });

    await restoreDefaults(page, studio);
    await page.getByLabel("Import preset").setInputFiles(file);
    await expect(waiting(page)).toHaveAccessibleName("2 changes wait for Apply");
    await expect(page.getByRole("switch", { name: "Enabled" })).toBeChecked();
    expect(studio.settings()).toEqual({});  // nothing written before Apply
    await applyWithoutRespring(page);
    expect(studio.settings()).toEqual({
      kARDEnabled: { kind: "boolean", value: true }, kARDIconColumns: { kind: "integer", value: 5 },
    });
  });

  test("a preset passed on as a link is offered for import when the link is opened", async ({ page, context, studio }) => {
    await loaded(page, studio);
    await openPage(page, "Home Screen", "Choose Apps");
    await page.getByRole("switch", { name: "Mail" }).check();
    await page.getByRole("link", { name: "Ardent" }).click();
    await page.getByRole("switch", { name: "Enabled" }).check();
    await page.getByRole("button", { name: "Preset link" }).click();
    const link = await page.getByRole("textbox", { name: "Link to this preset" }).inputValue();
    expect(link).toMatch(new RegExp(`^${studio.url}#preset=[A-Za-z0-9_-]+$`));
    await page.getByRole("button", { name: "Discard" }).click();
    await expect(waiting(page)).toBeHidden();

    const other = await context.newPage();
    await other.goto(link);
    const offer = other.getByRole("dialog", { name: "Import Preset?" });
    await expect(offer).toContainText("The link holds 2 settings. They will wait for Apply.");
    await offer.getByRole("button", { name: "Import" }).click();
    await expect(waiting(other)).toHaveAccessibleName("2 changes wait for Apply");
    expect(studio.pending()).toEqual({ kARDEnabled: true, kARDHiddenApps: ["com.apple.mobilemail"] });
  });

  test("a link made while a change is on its way holds it, and changes made quickly end as the last one", async ({ page, studio }) => {
    await loaded(page, studio);
    let held = 0;
    await page.route("**/api/set", async (route) => {
      if (held++ === 0) await new Promise((resolve) => setTimeout(resolve, 1500));  // the first write arrives late
      await route.continue();
    });
    const enabled = page.getByRole("switch", { name: "Enabled" });
    await enabled.check();
    await page.getByRole("button", { name: "Preset link" }).click();
    const link = await page.getByRole("textbox", { name: "Link to this preset" }).inputValue();
    const preset = JSON.parse(Buffer.from(link.split("#preset=")[1], "base64url").toString());
    expect(preset.settings).toEqual({ kARDEnabled: true });

    let answered = 0;
    page.on("response", (response) => { if (response.url().endsWith("/api/set")) answered++; });
    held = 0;
    await enabled.uncheck();
    await enabled.check();
    await expect.poll(() => answered).toBe(2);
    expect(studio.pending()).toEqual({ kARDEnabled: true });
  });

  test("an import with a setting the pane does not take is refused whole, with the reason", async ({ page, studio }, info) => {
    await loaded(page, studio);
    const refused = [
      [{ settings: { kARDEnabled: true, kARDIconColumns: 11 } }, "“11” is not one of the choices of Columns"],
      [{ settings: { kARDEnabled: true, kARDNoSuchKey: 1 } }, "the preset sets kARDNoSuchKey, which no row of the pane offers"],
      [{ settings: { kARDHiddenApps: ["com.example.none"] } }, "no application com.example.none is installed"],
      [{ domain: "com.example.other", settings: {} }, "this preset holds the settings of another domain than com.quillworks.ardent4.prefs"],
      ["just words", "ardent-preset.json is not a preset: it holds no JSON."],
    ];
    for (const [preset, message] of refused) {
      const file = info.outputPath("ardent-preset.json");
      fs.writeFileSync(file, typeof preset === "string" ? preset : JSON.stringify(preset));
      await page.getByLabel("Import preset").setInputFiles(file);
      await expect(page.getByRole("alert")).toHaveText(message);
      expect(studio.pending()).toEqual({});
    }
    await expect(waiting(page)).toBeHidden();
  });
});
