// Takes the README's pictures of the studio, one per group of surfaces:
//   ARDSIM=build/default/bin/ardsim node tests/studio/shoot.js docs/studio
// Each starts a studio on a fresh device root, sets a few settings through
// the page as a person would, and photographs the page.
const { chromium } = require("@playwright/test");
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const shots = [
  { file: "home-screen.png", surface: "home", page: ["Home Screen", "Layout"],
    set: [[[], "Enabled"], [["Home Screen", "Layout"], "Custom Layout"]], choose: ["Columns", "5"] },
  { file: "lock-screen.png", surface: "lock", page: ["Lock Screen", "Design"], set: [[[], "Enabled"], [["Lock Screen", "Design"], "Redesigned Clock"]] },
  { file: "system.png", surface: "cc", page: ["Control Center"], set: [[[], "Enabled"], [["Control Center"], "Rounded Modules"]] },
  { file: "apps.png", surface: "messages", page: ["App Options", "Messages"], set: [[[], "Enabled"], [["App Options", "Messages"], "Custom Typing Indicator"]] },
];

async function studio() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "ardent-shoot-"));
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
    const page = await browser.newPage({ viewport: { width: 1100, height: 920 } });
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
    await page.getByRole("combobox", { name: "Surface" }).selectOption(shot.surface);
    await page.waitForFunction(() => !document.getElementById("screen").hasAttribute("aria-busy"));
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(out, shot.file), fullPage: true });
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
