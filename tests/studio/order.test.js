// Over a slow connection requests and answers cross: a change still on its
// way is written by an Apply clicked after it, and a page answered from
// before a change never puts the control that changed back.
const { test, expect } = require("./studio");
const { openPage, loaded } = require("./helpers");

// Every change held back for a while before it reaches the studio.
async function slowChanges(page) {
  await page.route("**/api/set", async (route) => {
    await new Promise((resolve) => setTimeout(resolve, 1500));
    await route.continue();
  });
}

// Requests held back before they reach the studio, each sent when let go.
async function holdRequests(page, pattern) {
  const held = [];
  await page.route(pattern, (route) => { held.push(() => route.continue()); });
  return held;
}

// Answers read from the studio at once and held back, each given to the page when let go.
async function holdAnswers(page, pattern) {
  const held = [];
  await page.route(pattern, async (route) => {
    const answer = await route.fetch();
    held.push(async () => {
      const finished = page.waitForEvent("requestfinished", (r) => r === route.request());
      await route.fulfill({ response: answer });
      await finished;
    });
  });
  return held;
}

test.describe("a change on its way", () => {
  test("is written by the Apply clicked right after it", async ({ page, studio }) => {
    await loaded(page, studio);
    await slowChanges(page);
    await page.getByRole("switch", { name: "Enabled" }).check();
    await openPage(page, "Status Bar");
    await page.getByRole("textbox", { name: "Carrier Text" }).fill("Quill");
    await page.getByRole("textbox", { name: "Carrier Text" }).press("Enter");
    await page.getByRole("button", { name: "Apply" }).click();
    await page.getByRole("dialog", { name: "Are You Sure?" }).getByRole("button", { name: "No" }).click();
    await expect(page.getByRole("region", { name: /wait for Apply/ })).toBeHidden();
    expect(studio.pending()).toEqual({});
    expect(studio.settings()).toEqual({
      kARDEnabled: { kind: "boolean", value: true }, kARDCarrierText: { kind: "string", value: "Quill" },
    });
  });

  test("never has a control put back by a page answered from before it", async ({ page, studio }) => {
    await loaded(page, studio);
    await openPage(page, "Home Screen", "Layout");
    const pages = await holdAnswers(page, /\/api\/page/);
    const top = page.getByRole("slider", { name: "Top", exact: true });
    await top.focus();
    await page.keyboard.press("ArrowRight");
    await expect.poll(() => pages.length).toBe(1);  // the page as it is after the first step, on its way
    const changes = await holdRequests(page, "**/api/set");
    await page.keyboard.press("ArrowRight");
    await expect.poll(() => changes.length).toBe(1);
    await pages[0]();  // answered while the second step is still on its way
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 100)));
    await changes[0]();
    await expect.poll(() => studio.pending().kARDTopInset).toBe(2);
    await page.unrouteAll({ behavior: "ignoreErrors" });
    await page.keyboard.press("ArrowRight");
    await expect.poll(() => studio.pending().kARDTopInset).toBe(3);
    await expect(top).toBeFocused();
  });
});
