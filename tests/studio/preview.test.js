// Changes wait for Apply: each shows at once on a preview of the device
// beside the device as it is, is marked on its row and listed; Apply writes
// them all and offers the respring, Discard drops them.
const fs = require("node:fs");
const path = require("node:path");
const { test, expect } = require("./studio");
const { openPage, row, loaded, firstRowIcons, screenSettled, unlock, deviceState } = require("./helpers");

const preview = "Preview of the device after Apply";

test.describe("the preview before Apply", () => {
  test("shows five columns beside the device's four before anything is written, and is gone after Discard", async ({ page, studio }) => {
    const wallpaper = studio.file("/var/mobile/Library/SpringBoard/HomeBackground.png");
    await loaded(page, studio);
    await unlock(page);
    await expect(page.getByRole("img", { name: preview })).toBeHidden();
    await page.getByRole("switch", { name: "Enabled" }).check();
    await openPage(page, "Home Screen", "Layout");
    await page.getByRole("switch", { name: "Custom Layout" }).check();
    await page.getByRole("combobox", { name: "Columns", exact: true }).selectOption({ label: "5" });

    const waiting = page.getByRole("region", { name: "3 changes wait for Apply" });
    await expect(waiting.getByRole("listitem")).toHaveText([
      "Enabled: on", "Home Screen › Layout › Custom Layout: on", "Home Screen › Layout › Columns: 5",
    ]);
    for (const label of ["Custom Layout", "Columns"])
      await expect(row(page, label).getByRole("img", { name: "waits for Apply" })).toBeVisible();
    await expect(row(page, "Rows").getByRole("img", { name: "waits for Apply" })).toHaveCount(0);
    await expect.poll(async () => {
      await screenSettled(page, preview);
      return firstRowIcons(page, wallpaper, "preview");
    }, { timeout: 20_000 }).toBe(5);
    await screenSettled(page);
    expect(await firstRowIcons(page, wallpaper)).toBe(4);  // the device as it is
    expect(studio.settingsBytes()).toBeNull();

    // a reload shows the same, from the device root
    await page.reload();
    await expect(page.getByRole("region", { name: "3 changes wait for Apply" })).toBeVisible();
    await expect(page.getByRole("combobox", { name: "Columns", exact: true }).locator("option:checked")).toHaveText("5");

    await page.getByRole("button", { name: "Discard" }).click();
    await expect(page.getByRole("region", { name: /wait for Apply/ })).toBeHidden();
    await expect(page.getByRole("img", { name: preview })).toBeHidden();
    await expect(page.getByRole("switch", { name: "Custom Layout" })).not.toBeChecked();
    await expect(page.getByRole("img", { name: "waits for Apply" })).toHaveCount(0);
    expect(studio.pending()).toEqual({});
    expect(studio.settingsBytes()).toBeNull();
  });

  test("follows each change, and a change back to what is stored waits no more", async ({ page, studio }) => {
    await loaded(page, studio);
    await openPage(page, "Home Screen", "Icons");
    const hide = page.getByRole("switch", { name: "Hide Icon Labels" });
    await hide.check();
    await expect(page.getByRole("img", { name: preview })).toBeVisible();
    await screenSettled(page, preview);
    const first = await page.getByRole("img", { name: preview }).screenshot();
    await page.getByRole("link", { name: "Ardent" }).click();
    await page.getByRole("switch", { name: "Enabled" }).check();  // now the hidden labels take effect
    await expect(page.getByRole("region", { name: "2 changes wait for Apply" })).toBeVisible();
    await expect.poll(async () => {
      await screenSettled(page, preview);
      return (await page.getByRole("img", { name: preview }).screenshot()).equals(first);
    }).toBe(false);
    await page.getByRole("switch", { name: "Enabled" }).uncheck();
    await expect(page.getByRole("region", { name: "1 change waits for Apply" })).toBeVisible();
    expect(studio.pending()).toEqual({ kARDHideIconLabels: true });
  });

  test("Apply writes every change that waits and resprings the device on Yes", async ({ page, studio }) => {
    await loaded(page, studio);
    await page.getByRole("switch", { name: "Enabled" }).check();
    await openPage(page, "Status Bar");
    await page.getByRole("textbox", { name: "Carrier Text" }).fill("Quill");
    await page.getByRole("textbox", { name: "Carrier Text" }).press("Enter");
    await expect(page.getByRole("region", { name: "2 changes wait for Apply" })).toBeVisible();
    const before = (await deviceState(page)).processes[0].pid;
    await page.getByRole("button", { name: "Apply" }).click();
    await page.getByRole("dialog", { name: "Are You Sure?" }).getByRole("button", { name: "Yes" }).click();
    await expect(page.getByRole("region", { name: /wait for Apply/ })).toBeHidden();
    await expect(page.getByRole("img", { name: preview })).toBeHidden();
    expect(studio.settings().kARDEnabled).toEqual({ kind: "boolean", value: true });
    expect(studio.settings().kARDCarrierText).toEqual({ kind: "string", value: "Quill" });
    expect(studio.pending()).toEqual({});
    await expect.poll(async () => (await deviceState(page)).processes[0].pid).not.toBe(before);
  });

  test("is drawn on a copy of the device: what the preview writes never reaches the device's files", async ({ studio }) => {
    // the switcher's road opens two apps, and each leaves its last frame for its card
    const card = studio.file("/var/mobile/Library/SplashBoard/Snapshots/com.apple.MobileSMS/last.png");
    fs.mkdirSync(path.dirname(card), { recursive: true });
    fs.writeFileSync(card, "the device's own card");
    const set = await fetch(studio.url + "api/set", {
      method: "POST", headers: { Origin: studio.origin, "Content-Type": "application/json" },
      body: JSON.stringify({ path: [], key: "kARDEnabled", value: true }),
    });
    expect(set.status).toBe(200);
    const frame = await fetch(studio.url + "api/screen?look=preview&surface=switcher");
    expect(frame.status).toBe(200);
    expect(frame.headers.get("content-type")).toBe("image/png");
    expect(fs.readFileSync(card, "utf8")).toBe("the device's own card");
  });
});
