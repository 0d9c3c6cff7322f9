// The home screen's hooks in the studio: another maker's tweak beside ours,
// its hook on one of our methods listed with ours in the order placed, and
// the method marked as hooked by more than one library.
const fs = require("node:fs");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { test, expect } = require("./studio");

const libraries = "var/jb/Library/MobileSubstrate/DynamicLibraries";

test("the hooks list shows each library's hook on a method, and marks one hooked by two", async ({ page, studio }) => {
  const folder = path.join(studio.root, libraries);
  fs.copyFileSync(process.env.ARD_SECOND_TWEAK, path.join(folder, "Aardvark.dylib"));
  fs.writeFileSync(path.join(folder, "Aardvark.plist"), "{ Filter = { Executables = ( SpringBoard ); }; }");
  execFileSync(process.env.ARDSIM, ["--root", studio.root, "defaults", "write", "com.quillworks.ardent4.prefs", "kARDEnabled", "-bool", "YES"]);

  await page.goto(studio.url);
  await page.getByText("Hooks", { exact: true }).click();
  // The list comes from a fresh start of the home screen: the status says how it went.
  const hooks = page.getByRole("group").filter({ has: page.getByText("Hooks", { exact: true }) });
  await expect(hooks.getByRole("status")).toContainText(", 1 by more than one library");
  const list = page.getByRole("list", { name: "Hooked methods" });
  const layout = list.getByRole("listitem").filter({ hasText: "-[SBIconView layoutSubviews]:" });
  await expect(layout).toHaveText("-[SBIconView layoutSubviews]: Aardvark.dylib, ardent4.dylib BO, ardent4.dylib LO more than one library");
  await expect(list.getByRole("listitem").filter({ hasText: "-[SBIconView setEditing:animated:]:" }))
    .toHaveText("-[SBIconView setEditing:animated:]: ardent4.dylib BO");
});
