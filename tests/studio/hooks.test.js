// The home screen's hooks in the studio: another maker's tweak installed
// beside ours, the tweak switched on and the home screen resprung from the
// pane; that tweak's hook on one of our methods is listed with ours in the
// order placed, and the method is marked as hooked by more than one library.
const fs = require("node:fs");
const path = require("node:path");
const { test, expect } = require("./studio");

const libraries = "var/jb/Library/MobileSubstrate/DynamicLibraries";

test("the hooks list shows each library's hook on a method, and marks one hooked by two", async ({ page, studio }) => {
  const folder = path.join(studio.root, libraries);
  fs.copyFileSync(process.env.ARD_SECOND_TWEAK, path.join(folder, "Aardvark.dylib"));
  fs.writeFileSync(path.join(folder, "Aardvark.plist"), "{ Filter = { Executables = ( SpringBoard ); }; }");

  await page.goto(studio.url);
  const hooks = page.getByRole("group").filter({ has: page.getByText("Hooks", { exact: true }) });
  await page.getByText("Hooks", { exact: true }).click();
  // With the master switch off only the other tweak hooks: one method, by one library.
  await expect(hooks.getByRole("status")).toHaveText("1 method hooked, 0 by more than one library");
  await expect(hooks.getByRole("listitem")).toHaveText(["-[SBIconView layoutSubviews]: Aardvark.dylib"]);

  await page.getByRole("switch", { name: "Enabled" }).check();
  await page.getByRole("button", { name: "Apply" }).click();
  const dialog = page.getByRole("dialog", { name: "Are You Sure?" });
  await dialog.getByRole("button", { name: "Yes" }).click();
  await expect(dialog).toBeHidden();  // the home screen has started again
  await page.getByText("Hooks", { exact: true }).click();  // closed, and opened again: asked anew
  await page.getByText("Hooks", { exact: true }).click();
  await expect(hooks.getByRole("status")).toContainText(", 1 by more than one library");
  const list = hooks.getByRole("list", { name: "Hooked methods" });
  await expect(list.getByRole("listitem").filter({ hasText: "-[SBIconView layoutSubviews]:" }))
    .toHaveText("-[SBIconView layoutSubviews]: Aardvark.dylib, ardent4.dylib BO, ardent4.dylib LO more than one library");
  await expect(list.getByRole("listitem").filter({ hasText: "-[SBIconView setEditing:animated:]:" }))
    .toHaveText("-[SBIconView setEditing:animated:]: ardent4.dylib BO");
});
