// A studio of a test's own: a fresh device root, `ardsim serve` on a free
// loopback port, and what the device's files hold afterwards.
const { test: base, expect } = require("@playwright/test");
const { spawn, execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const ardsim = process.env.ARDSIM;
if (!ardsim) throw new Error("ARDSIM names the ardsim binary to test");
const builtPackages = (process.env.ARD_PACKAGES || "").split(":").filter(Boolean);
if (!builtPackages.length) throw new Error("ARD_PACKAGES names the packages the build made, separated by ':'");

const settingsFile = "var/mobile/Library/Preferences/com.quillworks.ardent4.prefs.plist";
const pendingFile = ".ardsim/studio-pending.json";

// Reads a binary property list: dictionaries, arrays, texts, integers,
// reals and Booleans, each kept as the kind it was stored as. Of XML ones
// (restoring defaults writes one) only the empty dictionary is read.
function readPlist(bytes) {
  if (/^<\?xml[^]*<plist[^>]*>\s*(<dict\/>|<dict>\s*<\/dict>)\s*<\/plist>\s*$/.test(bytes.toString("utf8")))
    return { kind: "dictionary", value: {} };
  if (bytes.subarray(0, 8).toString("latin1") !== "bplist00") throw new Error("not a binary property list");
  const trailer = bytes.subarray(bytes.length - 32);
  const offsetSize = trailer[6], refSize = trailer[7];
  const count = Number(trailer.readBigUInt64BE(8)), top = Number(trailer.readBigUInt64BE(16));
  const table = Number(trailer.readBigUInt64BE(24));
  const uint = (at, size) => { let n = 0; for (let i = 0; i < size; i++) n = n * 256 + bytes[at + i]; return n; };
  const offsets = Array.from({ length: count }, (_, i) => uint(table + i * offsetSize, offsetSize));
  const object = (index) => {
    const at = offsets[index], marker = bytes[at], kind = marker >> 4;
    let length = marker & 0xf, start = at + 1;
    if (length === 0xf && [4, 5, 6, 10, 13].includes(kind)) {
      const size = 1 << (bytes[at + 1] & 0xf);
      length = uint(at + 2, size);
      start = at + 2 + size;
    }
    switch (kind) {
      case 0: return { kind: "boolean", value: marker === 0x09 };
      case 1: {
        const size = 1 << length;
        return { kind: "integer", value: size === 8 ? Number(bytes.readBigInt64BE(at + 1)) : uint(at + 1, size) };
      }
      case 2: return { kind: "real", value: length === 3 ? bytes.readDoubleBE(at + 1) : bytes.readFloatBE(at + 1) };
      case 5: return { kind: "string", value: bytes.subarray(start, start + length).toString("latin1") };
      case 6: return { kind: "string", value: bytes.subarray(start, start + 2 * length).swap16().toString("utf16le") };
      case 10: return { kind: "array", value: Array.from({ length }, (_, i) => object(uint(start + i * refSize, refSize))) };
      case 13: {
        const dict = {};
        for (let i = 0; i < length; i++) {
          const key = object(uint(start + i * refSize, refSize)).value;
          dict[key] = object(uint(start + (length + i) * refSize, refSize));
        }
        return { kind: "dictionary", value: dict };
      }
      default: throw new Error(`property-list object of kind ${kind} not read here`);
    }
  };
  return object(top);
}

class Studio {
  constructor(root, server, url) {
    this.root = root;
    this.server = server;
    this.url = url;
    this.origin = new URL(url).origin;
    this.port = Number(new URL(url).port);
  }
  file(devicePath) { return path.join(this.root, devicePath.replace(/^\//, "")); }
  settingsBytes() {
    const file = this.file(settingsFile);
    return fs.existsSync(file) ? fs.readFileSync(file) : null;
  }
  // The settings file's dictionary, each value with its stored kind; null when there is no file.
  settings() {
    const bytes = this.settingsBytes();
    return bytes ? readPlist(bytes).value : null;
  }
  // The changes waiting for Apply as the device root keeps them, by key; {} when none wait.
  pending() {
    const file = this.file(pendingFile);
    const changes = fs.existsSync(file) ? JSON.parse(fs.readFileSync(file, "utf8")).changes : [];
    return Object.fromEntries(changes.map((c) => [c.key, c.value]));
  }
  ardsim(...args) { return execFileSync(ardsim, ["--root", this.root, ...args], { encoding: "utf8" }); }
}

async function startStudio() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "ardent-studio-"));
  execFileSync(ardsim, ["--root", root, "install", ...builtPackages]);  // the products, as a user installs them
  const server = spawn(ardsim, ["--root", root, "serve", "--port", "0"], { stdio: ["ignore", "pipe", "pipe"] });
  const url = await new Promise((resolve, reject) => {
    let out = "", err = "";
    const timer = setTimeout(() => reject(new Error("the studio did not start: " + err)), 30_000);
    server.stdout.on("data", (d) => {
      out += d;
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(out);
      if (found) { clearTimeout(timer); resolve(found[0]); }
    });
    server.stderr.on("data", (d) => { err += d; });
    server.on("exit", (code) => { clearTimeout(timer); reject(new Error(`the studio ended (${code}): ${err}`)); });
  });
  return new Studio(root, server, url);
}

async function stopStudio(studio) {
  const ended = new Promise((resolve) => studio.server.on("exit", resolve));
  studio.server.kill("SIGTERM");
  await ended;
  fs.rmSync(studio.root, { recursive: true, force: true });
}

const test = base.extend({
  studio: async ({}, use) => {
    const studio = await startStudio();
    await use(studio);
    await stopStudio(studio);
  },
});

module.exports = { test, expect };
