// The studio's browser tests: Debian's Chromium, headless, driven by
// Playwright; every test starts its own device root and server on a free
// loopback port, so several runs can share the machine.
const { defineConfig } = require("@playwright/test");
const os = require("node:os");

module.exports = defineConfig({
  testDir: ".",
  testMatch: /.*\.test\.js$/,
  timeout: 60_000,
  // A test that times out on a loaded machine gets one more try; the report
  // still names it as flaky.
  retries: 1,
  expect: { timeout: 15_000 },
  // Each test stands alone, so tests of one file spread over the workers too:
  // the suite ends with its longest test, not its longest file.
  fullyParallel: true,
  workers: Math.max(4, Math.ceil(os.availableParallelism() / 2)),
  reporter: [["list"]],
  outputDir: process.env.STUDIO_TEST_OUTPUT || "test-results",
  use: {
    browserName: "chromium",
    headless: true,
    launchOptions: { executablePath: process.env.CHROMIUM || "/usr/bin/chromium" },
    viewport: { width: 1400, height: 1000 },
    screenshot: "only-on-failure",
  },
});
