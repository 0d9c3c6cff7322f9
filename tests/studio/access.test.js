// The studio for every user: the keyboard keeps its place and presses the
// device's buttons, each picture says what it shows, a phone-sized window
// needs no sideways scrolling, and the rows take only what they can hold,
// saying why in plain words.
const { test, expect } = require("./studio");
const { openPage, row, loaded, screenSettled, deviceState } = require("./helpers");

test.describe("the keyboard", () => {
  test("keeps the focus on the control that changed", async ({ page, studio }) => {
    await loaded(page, studio);
    const enabled = page.getByRole("switch", { name: "Enabled" });
    await enabled.focus();
    await page.keyboard.press("Space");
    await expect(row(page, "Enabled").getByRole("img", { name: "waits for Apply" })).toBeVisible();
    await expect(enabled).toBeFocused();
    await page.keyboard.press("Space");  // and the next key acts on it again
    await expect(enabled).not.toBeChecked();
    await expect(enabled).toBeFocused();

    await openPage(page, "Home Screen", "Layout");
    const top = page.getByRole("slider", { name: "Top", exact: true });
    await top.focus();
    await page.keyboard.press("ArrowRight");
    await expect.poll(() => studio.pending().kARDTopInset).toBe(1);  // one step of the slider
    await expect(top).toBeFocused();
    await page.keyboard.press("ArrowRight");
    await expect.poll(() => studio.pending().kARDTopInset).toBe(2);
    await expect(top).toBeFocused();
  });

  test("presses the device's buttons with Enter and Space, held as long as the key is", async ({ page, studio }) => {
    await loaded(page, studio);
    await expect.poll(async () => (await deviceState(page)).locked).toBe(false);  // the root page is about the home screen
    const side = page.getByRole("button", { name: "Side button" });
    await side.focus();
    await page.keyboard.press("Enter");
    await expect.poll(async () => (await deviceState(page)).locked).toBe(true);
    await page.keyboard.down(" ");
    await page.waitForTimeout(2500);
    await page.keyboard.up(" ");
    await expect.poll(async () => (await deviceState(page)).powerDown).toBe(true);

    await page.goto(studio.url + "#/App%20Options/Messages");  // a page about Messages opens it
    await expect.poll(async () => (await deviceState(page)).foreground).toBe("MobileSMS");
    await page.getByRole("button", { name: "Home" }).focus();
    await page.keyboard.press("Enter");
    await expect.poll(async () => (await deviceState(page)).foreground).toBe("SpringBoard");
  });
});

test.describe("the pictures", () => {
  test("carry a caption over each half of Both and the screen as text behind them", async ({ page, studio }) => {
    await loaded(page, studio);
    await screenSettled(page);
    const picture = page.getByRole("img", { name: "Device screen" });
    await expect(page.getByRole("figure").filter({ has: picture })).toContainText("Tweaked");
    await page.getByRole("radio", { name: "Both" }).check();
    await expect.poll(async () => (await picture.boundingBox()).width).toBeGreaterThan(700);
    const box = await picture.boundingBox();
    const middle = box.x + box.width / 2;
    const stock = await page.getByText("Stock", { exact: true }).last().boundingBox();
    const tweaked = await page.getByText("Tweaked", { exact: true }).last().boundingBox();
    expect(stock.x + stock.width / 2).toBeLessThan(middle);
    expect(stock.x).toBeGreaterThanOrEqual(box.x - 1);
    expect(tweaked.x + tweaked.width / 2).toBeGreaterThan(middle);
    expect(tweaked.x + tweaked.width).toBeLessThanOrEqual(box.x + box.width + 1);
    await expect(picture).toHaveAccessibleName("Device screen, stock and tweaked side by side");

    // what the device describes on its home screen, as a list behind the picture
    await page.getByText("What the screen shows").click();
    const described = page.getByRole("group", { name: "What the screen shows" });
    await expect(described.getByRole("listitem").filter({ hasText: /^Mail \(app\): 12$/ })).toHaveCount(1);  // its badge as its value
    await expect(picture).toHaveAccessibleDescription(/Mail \(app\).*Safari \(app\)/);
  });
});

test.describe("a narrow window", () => {
  test.use({ viewport: { width: 360, height: 760 } });

  test("scrolls only down, the pictures and every page as wide as the window", async ({ page, studio }) => {
    await loaded(page, studio);
    const sideways = () => page.evaluate(() => document.documentElement.scrollWidth);
    await screenSettled(page);
    expect(await sideways()).toBeLessThanOrEqual(360);
    await page.getByRole("radio", { name: "Both" }).check();
    await screenSettled(page);
    expect(await sideways()).toBeLessThanOrEqual(360);
    for (const links of [["Home Screen", "Layout"], ["Lock Screen", "Design"], ["Home Screen", "Choose Apps"]]) {
      await page.goto(studio.url);
      await openPage(page, ...links);
      await page.getByRole("switch").first().check();  // the pending list and the preview beside the pane
      await expect(page.getByRole("img", { name: "Preview of the device after Apply" })).toBeVisible();
      await screenSettled(page, "Preview of the device after Apply");
      expect(await sideways(), links.join(" › ")).toBeLessThanOrEqual(360);
      await page.getByRole("button", { name: "Discard" }).click();
    }
  });
});

test.describe("rows", () => {
  test("round a slider's drag to its step, and a colour field takes only #RRGGBB, shown beside it", async ({ page, studio }) => {
    await loaded(page, studio);
    await openPage(page, "Home Screen", "Layout");
    await screenSettled(page);  // the page laid out around the device's picture, so the slider stays put
    const top = page.getByRole("slider", { name: "Top", exact: true });
    const box = await top.boundingBox();
    await page.mouse.move(box.x + box.width * 0.5, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.8373, box.y + box.height / 2, { steps: 5 });
    await page.mouse.up();
    await expect.poll(() => studio.pending().kARDTopInset).toBeDefined();
    const dragged = studio.pending().kARDTopInset;
    expect(Number.isInteger(dragged)).toBe(true);
    expect(dragged).toBeGreaterThan(100);
    await expect(page.getByRole("textbox", { name: "Top value" })).toHaveValue(String(dragged));

    await page.getByRole("link", { name: "Ardent" }).click();
    await openPage(page, "Lock Screen", "Design", "Time");
    const colour = page.getByRole("textbox", { name: "Custom Colour" });
    await colour.fill("#12AB9Z");
    await expect(colour).toHaveAttribute("aria-invalid", "true");
    await colour.press("Enter");
    await expect(page.getByRole("alert")).toHaveText("Custom Colour is a colour written #RRGGBB, like #FF6900, not “#12AB9Z”");
    await expect(colour).toHaveValue("#FFFFFF");  // the row drawn again as it is
    expect(studio.pending().kARDTimeColor).toBeUndefined();
    await page.getByRole("textbox", { name: "Custom Colour" }).fill("#12AB9F");
    await page.getByRole("textbox", { name: "Custom Colour" }).press("Enter");
    await expect.poll(() => studio.pending().kARDTimeColor).toBe("#12AB9F");
    const swatch = row(page, "Custom Colour").locator(".swatch");
    await expect(swatch).toHaveCSS("background-color", "rgb(18, 171, 159)");
  });
});

test.describe("the facts and the page itself", () => {
  test("read as words, with no request of the page refused", async ({ page, studio }) => {
    const refused = [];
    page.on("response", (r) => { if (r.status() >= 400) refused.push(`${r.status()} ${r.url()}`); });
    await loaded(page, studio);
    const facts = page.getByRole("definition");
    await expect(facts.first()).toBeVisible();
    await expect(page.getByLabel("Facts")).not.toContainText("[object Object]");
    const booted = page.getByRole("term").filter({ hasText: /^Booted$/ });
    await expect(booted).toHaveCount(1);
    const bootText = await page.locator("#fact-list dt:text-is('Booted') + dd").textContent();
    expect(bootText).not.toMatch(/^\d+(\.\d+)?$/);
    expect(Number.isNaN(Date.parse(bootText.replace(",", "")))).toBe(false);
    await expect(page.locator("#fact-list dt:text-is('Carrier') + dd")).toHaveText("Carrier");
    await expect(page.locator("#fact-list dt:text-is('Status bar shows') + dd")).toHaveText("Wi-Fi");
    await page.getByRole("textbox", { name: "Time", exact: true }).fill("tomorrow");
    await page.getByRole("button", { name: "Set time", exact: true }).click();
    await expect(page.getByRole("status").filter({ hasText: "tomorrow" }))
      .toHaveText("a time is a date and a time of day like 2026-12-18T15:45:00, not “tomorrow”");
    await screenSettled(page);
    const icon = await page.evaluate(async () => (await fetch(document.querySelector("link[rel=icon]").href)).headers.get("content-type"));
    expect(icon).toBe("image/svg+xml");
    expect(refused.filter((r) => !r.includes("/api/device"))).toEqual([]);
  });
});
