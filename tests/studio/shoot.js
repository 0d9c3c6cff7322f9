// Takes the README's pictures of the studio, one per group of surfaces:
//   ARDSIM=build/default/bin/ardsim ARD_PACKAGES=build/default/packages/liblumen_1.0.0_amd64.deb:build/default/packages/com.quillworks.ardent4_4.0.0_amd64.deb \
//     node tests/studio/shoot.js docs/studio
// Each starts a studio on a fresh device root, sets a few settings through
// the page as a person would, and photographs the page.
const { chromium } = require("@playwright/test");
const { spawn, execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

// Each picture: switches turned on through the page, the page shown, and
// the device brought to the surface by touches (the device starts locked).
const unlock = { kind: "swipe", x1: 190, y1: 840, x2: 190, y2: 500, duration: 0.3 };
const shots = [
  { file: "home-screen.png", page: ["Home Screen", "Layout"], apply: true, touches: [unlock],
    set: [[[], "Enabled"], [["Home Screen", "Layout"], "Custom Layout"]], choose: ["Columns", "5"] },
  { file: "lock-screen.png", page: ["Lock Screen", "Design"], apply: true, touches: [],
    set: [[[], "Enabled"], [["Lock Screen", "Design"], "Redesigned Clock"]] },
  { file: "system.png", page: ["Power Menu"], apply: true, touches: [unlock, { kind: "button", button: "side", duration: 2.5 }],
    set: [[[], "Enabled"]] },
  { file: "apps.png", page: ["App Options", "Messages"], apply: true, touches: [unlock, { label: "Messages" }],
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

async function main() {
  const out = process.argv[2];
  fs.mkdirSync(out, { recursive: true });
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium" });
  for (const shot of shots) {
    const { root, server, url } = await studio();
    const page = await browser.newPage({ viewport: { width: 1400, height: 940 } });
    for (const [where, name] of shot.set) {
      await page.goto(url + "#/" + where.map(encodeURIComponent).join("/"));
      const control = page.getByRole("switch", { name, exact: true });
      await control.check();
      await page.getByRole("listitem").filter({ has: control }).getByRole("img").waitFor();
    }
    await page.goto(url + "#/" + shot.page.map(encodeURIComponent).join("/"));
    if (shot.choose) {
      await page.getByRole("combobox", { name: shot.choose[0], exact: true }).selectOption({ label: shot.choose[1] });
      await page.getByRole("listitem").filter({ hasText: shot.choose[0] }).getByRole("img").first().waitFor();
    }
    if (shot.apply) {
      await page.getByRole("button", { name: "Apply" }).click();
      await page.getByRole("dialog").getByRole("button", { name: "Yes" }).click();
      await page.getByRole("dialog").waitFor({ state: "hidden" });
      await page.waitForTimeout(1500);
    }
    // A touch given by label taps the middle of the icon the device describes with it.
    for (const touch of shot.touches)
      await page.evaluate(async (t) => {
        if (t.label) {
          const { elements } = await (await fetch("/api/describe")).json();
          const [x, y, w, h] = elements.find((e) => e.label === t.label && e.class === "SBIconView").frame;
          t = { kind: "tap", x: x + w / 2, y: y + h / 3, duration: 0.05 };
        }
        await fetch("/api/touch", { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(t) });
      }, touch);
    await page.getByRole("radio", { name: "Both" }).check();
    await page.evaluate(() => refreshScreen());
    await page.waitForFunction(() => !document.getElementById("screen").hasAttribute("aria-busy"));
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
