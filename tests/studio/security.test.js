// The studio is safe by default: it listens on loopback only (read from the
// listening socket's own address), takes changes only from its own page,
// bounds bodies, and no request path reaches the disk. Every request here
// goes to 127.0.0.1.
const fs = require("node:fs");
const net = require("node:net");
const path = require("node:path");
const { test, expect } = require("./studio");

// Sends one raw request, exactly as written, and gives the status and body.
function rawRequest(port, text) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, "127.0.0.1");
    let answer = "";
    socket.on("connect", () => socket.write(text));
    socket.on("data", (d) => { answer += d; });
    socket.on("end", () => {
      const status = Number(/^HTTP\/1\.1 (\d+)/.exec(answer)?.[1]);
      resolve({ status, body: answer.slice(answer.indexOf("\r\n\r\n") + 4) });
    });
    socket.on("error", reject);
  });
}

function get(studio, target, host = `127.0.0.1:${studio.port}`) {
  return rawRequest(studio.port, `GET ${target} HTTP/1.1\r\nHost: ${host}\r\nConnection: close\r\n\r\n`);
}

function post(studio, target, body, headers = {}) {
  const lines = Object.entries({ Host: `127.0.0.1:${studio.port}`, "Content-Type": "application/json", ...headers })
    .map(([k, v]) => `${k}: ${v}\r\n`).join("");
  return rawRequest(studio.port, `POST ${target} HTTP/1.1\r\n${lines}Content-Length: ${Buffer.byteLength(body)}\r\nConnection: close\r\n\r\n${body}`);
}

const enable = JSON.stringify({ path: [], key: "kARDEnabled", value: true });

test.describe("the studio's safety", () => {
  test("writes come only from its own page", async ({ studio }) => {
    const refused = [
      { Origin: "http://evil.example" },
      { Origin: `http://127.0.0.1:${studio.port + 1}` },
      { Origin: "null" },
      {},
      { Origin: studio.origin, Host: `evil.example:${studio.port}` },  // a rebound name
    ];
    for (const headers of refused) {
      const answer = await post(studio, "/api/set", enable, headers);
      expect(answer.status, JSON.stringify(headers)).toBe(403);
    }
    expect(studio.settingsBytes()).toBeNull();
    // a form post from elsewhere cannot pass as JSON either
    expect((await post(studio, "/api/set", "key=kARDEnabled", { Origin: studio.origin, "Content-Type": "application/x-www-form-urlencoded" })).status).toBe(415);
    expect(studio.settingsBytes()).toBeNull();
    const accepted = await post(studio, "/api/set", enable, { Origin: studio.origin });
    expect(accepted.status).toBe(200);
    expect(studio.settings().kARDEnabled.value).toBe(true);
  });

  test("reads answer only under the studio's own address", async ({ studio }) => {
    expect((await get(studio, "/api/page", `evil.example:${studio.port}`)).status).toBe(403);
    expect((await get(studio, "/", `localhost:${studio.port}`)).status).toBe(200);
  });

  test("a path naming ../ gets nothing from disk", async ({ studio }) => {
    const secret = "the contents of a file beside the device root";
    const beside = path.join(path.dirname(studio.root), path.basename(studio.root) + "-secret.txt");
    fs.writeFileSync(beside, secret);
    try {
      const name = path.basename(beside);
      const targets = [
        `/../${name}`, `/../../../../etc/passwd`, `/%2e%2e/%2e%2e/etc/passwd`, `/..%2f..%2fetc%2fpasswd`,
        `/studio.js/../../${name}`, `/api/../../${name}`, `/api/page?path=..&path=..&path=etc&path=passwd`,
        `/api/touch/../../${name}`, `//etc/passwd`, `/index.html`,
      ];
      for (const target of targets) {
        const answer = await get(studio, target);
        expect(answer.status, target).toBeGreaterThanOrEqual(400);
        expect(answer.body, target).not.toContain(secret);
        expect(answer.body, target).not.toContain("root:x:0:0");
      }
    } finally {
      fs.rmSync(beside);
    }
  });

  test("a write the page's rows do not offer is refused with a message and changes nothing", async ({ studio }) => {
    const refused = [
      [{ path: [], key: "kARDIconColumns", value: 5 }, 404, /no row of Ardent sets "kARDIconColumns"/],
      [{ path: ["Home Screen", "Layout"], key: "kARDIconColumns", value: 11 }, 422, /not one of the choices of Columns/],
      [{ path: ["Home Screen", "Layout"], key: "kARDIconColumns", value: "five" }, 422, /not one of the choices/],
      [{ path: ["Home Screen", "Layout"], key: "kARDTopInset", value: "inf" }, 422, /outside the range of Top/],
      [{ path: [], key: "kARDEnabled", value: "maybe" }, 422, /-bool takes YES or NO/],
      [{ path: [], key: "kARDEnabled", value: { nested: true } }, 400, /a value is a text, a number or a Boolean/],
      [{ path: ["Home Screen"], key: "kARDHiddenApps", value: "com.example.any" }, 422, /one application at a time/],
      [{ path: ["Home Screen", "Choose Apps"], app: "com.example.notinstalled", on: true }, 404, /no application/],
      [{ path: ["Nowhere"], key: "kARDEnabled", value: true }, 404, /no page "Nowhere"/],
      [{ path: "Home Screen", key: "kARDEnabled", value: true }, 400, /a page path is a list/],
    ];
    for (const [body, status, message] of refused) {
      const answer = await post(studio, "/api/set", JSON.stringify(body), { Origin: studio.origin });
      expect(answer.status, JSON.stringify(body)).toBe(status);
      expect(JSON.parse(answer.body).error, JSON.stringify(body)).toMatch(message);
    }
    expect(studio.settingsBytes()).toBeNull();
  });

  test("an oversized body is refused and nothing is written", async ({ studio }) => {
    const big = JSON.stringify({ path: [], key: "kARDEnabled", value: true, padding: "x".repeat(64 * 1024) });
    const answer = await post(studio, "/api/set", big, { Origin: studio.origin });
    expect(answer.status).toBe(413);
    expect(studio.settingsBytes()).toBeNull();
  });

  test("the listening socket is bound to loopback only", async ({ studio }) => {
    // The server's own sockets, by inode, and the kernel's table of listening TCP sockets.
    const fds = fs.readdirSync(`/proc/${studio.server.pid}/fd`);
    const inodes = new Set(fds.map((fd) => {
      try { return /^socket:\[(\d+)\]$/.exec(fs.readlinkSync(`/proc/${studio.server.pid}/fd/${fd}`))?.[1]; } catch { return undefined; }
    }).filter(Boolean));
    const listening = [];
    for (const table of ["tcp", "tcp6"]) {
      const lines = fs.readFileSync(`/proc/${studio.server.pid}/net/${table}`, "utf8").trim().split("\n").slice(1);
      for (const line of lines) {
        const f = line.trim().split(/\s+/);
        if (f[3] === "0A" && inodes.has(f[9])) listening.push({ table, local: f[1] });
      }
    }
    const port = studio.port.toString(16).toUpperCase().padStart(4, "0");
    expect(listening).toEqual([{ table: "tcp", local: `0100007F:${port}` }]);
  });
});
