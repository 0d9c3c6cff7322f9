// A change still on its way to the studio, over a slow connection, is held
// by what is clicked after it: a preset made then holds it, an Apply writes it.
const { test, expect } = require("./studio");
const { openPage, loaded } = require("./helpers");

// Every change held back for a while before it reaches the studio.
async function slowChanges(page) {
  await page.route("**/api/set", async (route) => {
    await new Promise((resolve) => setTimeout(resolve, 1500));
    await route.continue();
  });
}

function presetOfLink(link) {
  const [, encoded] = /#preset=([A-Za-z0-9_-]+)$/.exec(link);
  return JSON.parse(Buffer.from(encoded, "base64url").toString("utf8"));
}

test.describe("a change on its way", () => {
  test("is in the preset link and the Apply clicked right after it", async ({ page, studio }) => {
    await loaded(page, studio);
    await slowChanges(page);
    await page.getByRole("switch", { name: "Enabled" }).check();
    await page.getByRole("button", { name: "Preset link" }).click();
    const link = await page.getByRole("textbox", { name: "Link to this preset" }).inputValue();
    expect(presetOfLink(link).settings).toEqual({ kARDEnabled: true });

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
});
