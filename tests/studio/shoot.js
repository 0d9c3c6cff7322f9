// Takes the README's pictures of the studio, one per group of surfaces:
//   ARDSIM=build/default/bin/ardsim ARD_PACKAGES=build/default/packages/liblumen_1.0.0_amd64.deb:build/default/packages/com.quillworks.ardent4_4.0.0_amd64.deb \
//     node tests/studio/shoot.js docs/studio
// Each starts a studio on a fresh device root, turns switches on through the
// page and applies them as a person would, opens the page (the device follows
// it to its surface), and photographs the page; a last choice may be left
// waiting for Apply, to show the preview beside the device.
const { chromium } = require("@playwright/test");
const { spawn, execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const shots = [
  { file: "home-screen.png", page: ["Home Screen", "Layout"], look: "Tweaked",
    set: [[[], "Enabled"], [["Home Screen", "Layout"], "Custom Layout"]], waiting: ["Columns", "5"] },
  { file: "lock-screen.png", page: ["Lock Screen", "Design"], look: "Both",
    set: [[[], "Enabled"], [["Lock Screen", "Design"], "Redesigned Clock"]] },
  { file: "system.png", page: ["Control Center"], look: "Both",
    set: [[[], "Enabled"], [["Control Center"], "Rounded Modules"], [["Control Center"], "Show Slider Percentages"]] },
  { file: "apps.png", page: ["App Options", "Messages"], look: "Both",
    set: [[[], "Enabled"], [["App Options", "Messages"], "Custom Typing Indicator"]] },
];

async function studio() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "ardent-shoot-"));
  execFileSync(process.env.ARDSIM, ["--root", root, "install", ...process.env.ARD_PACKAGES.split(":")]);
  const server = spawn(process.env.ARDSIM, ["--root", root, "serve", "--port", "0"], { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve) => {
    let out = "";
    server.stdout.on("data", (d) => {
      out += d;
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(out);
      if (found) resolve(found[0]);
    });
  });
  return { root, server, url };
}

const hash = (where) => "#/" + where.map(encodeURIComponent).join("/");

async function settled(page, name) {
  const picture = page.getByRole("img", { name });
  await picture.waitFor();
  await page.waitForFunction((n) => [...document.images].some((i) => i.alt.startsWith(n) && i.complete && i.naturalWidth && !i.hasAttribute("aria-busy")), name);
}

async function main() {
  const out = process.argv[2];
  fs.mkdirSync(out, { recursive: true });
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium" });
  for (const shot of shots) {
    const { root, server, url } = await studio();
    const page = await browser.newPage({ viewport: { width: 1400, height: 940 } });
    for (const [where, name] of shot.set) {
      await page.goto(url + hash(where));
      await page.getByRole("switch", { name, exact: true }).check();
      await page.getByRole("listitem").filter({ has: page.getByRole("switch", { name, exact: true }) })
        .getByRole("img", { name: "waits for Apply" }).waitFor();
    }
    await page.goto(url + hash(shot.page));
    await page.getByRole("button", { name: "Apply" }).click();
    await page.getByRole("dialog").getByRole("button", { name: "Yes" }).click();
    await page.getByRole("dialog").waitFor({ state: "hidden" });
    await page.getByRole("region", { name: /wait for Apply/ }).waitFor({ state: "hidden" });
    if (shot.waiting) {
      const [label, choice] = shot.waiting;
      await page.getByRole("combobox", { name: label, exact: true }).selectOption({ label: choice });
      await settled(page, "Preview of the device after Apply");
    }
    await page.getByRole("radio", { name: shot.look }).check();
    await page.waitForTimeout(1500);  // the device settles on the page's surface
    await page.evaluate(() => refreshScreen());
    await settled(page, "Device screen");
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(out, shot.file) });
    await page.close();
    server.kill("SIGTERM");
    fs.rmSync(root, { recursive: true, force: true });
  }
  await browser.close();
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
