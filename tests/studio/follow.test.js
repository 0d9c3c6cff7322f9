// The studio follows the page: opening a page of the pane brings the running
// device to the surface the page is about, by its own taps, swipes and
// buttons, so that what a row changes is on screen beside it.
const { test, expect } = require("./studio");
const { loaded, deviceState } = require("./helpers");

const surfaces = [
  [["Lock Screen"], (s) => s.locked && !s.powerDown],
  [["Control Center"], (s) => s.controlCenter],
  [["Status Bar"], (s) => !s.locked && s.foreground === "SpringBoard" && !s.switcher && !s.controlCenter],
  [["App Switcher"], (s) => s.switcher],
  [["App Options", "Messages"], (s) => s.foreground === "MobileSMS"],
  [["Power Menu"], (s) => s.powerDown],
  [["Home Screen", "Folders"], (s) => s.openFolder],
  [["Home Screen", "Icon Menu"], (s) => s.contextMenu],
  [["App Options", "Settings"], (s) => s.foreground === "Preferences"],
  [["Lock Screen", "Design", "Time"], (s) => s.locked && !s.powerDown],
];

test.describe("the device follows the page", () => {
  test("to the surface each page is about, from wherever the last page left it", async ({ page, studio }) => {
    await loaded(page, studio);
    for (const [links, shows] of surfaces) {
      await page.goto(studio.url + "#/" + links.map(encodeURIComponent).join("/"));
      await expect.poll(async () => shows(await deviceState(page)), { message: links.join(" › ") }).toBe(true);
    }
  });
});
