// The studio is safe by default: it listens on loopback only (read from the
// listening socket's own address), takes changes only from its own page,
// bounds bodies whatever their coding, refuses malformed requests and fields
// with a message, keeps slow clients from holding up others, and no request
// path reaches the disk. Every request here goes to 127.0.0.1.
const fs = require("node:fs");
const net = require("node:net");
const path = require("node:path");
const { test, expect } = require("./studio");

function parsedAnswer(answer) {
  const status = Number(/^HTTP\/1\.1 (\d+)/.exec(answer)?.[1]);
  return { status, body: answer.slice(answer.indexOf("\r\n\r\n") + 4) };
}

// Sends one raw request, exactly as written, and gives the status and body.
function rawRequest(port, text) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, "127.0.0.1");
    let answer = "";
    socket.on("connect", () => socket.write(text));
    socket.on("data", (d) => { answer += d; });
    socket.on("end", () => resolve(parsedAnswer(answer)));
    socket.on("error", reject);
  });
}

// Sends the head, then body chunks of `size` bytes, `count` of them, for as
// long as the server reads them; gives what it answered and how many chunks
// had gone when the answer came.
function chunkedFlood(studio, size, count) {
  return new Promise((resolve) => {
    const socket = net.connect(studio.port, "127.0.0.1");
    let answer = "", sent = 0, sentWhenAnswered;
    const chunk = Buffer.concat([Buffer.from(size.toString(16) + "\r\n"), Buffer.alloc(size, "x"), Buffer.from("\r\n")]);
    const more = () => {
      while (sent < count) {
        sent++;
        if (!socket.write(chunk)) return socket.once("drain", more);
      }
      socket.write("0\r\n\r\n");
    };
    socket.on("connect", () => {
      socket.write(`POST /api/set HTTP/1.1\r\nHost: 127.0.0.1:${studio.port}\r\nOrigin: ${studio.origin}\r\n` +
        "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
      more();
    });
    socket.on("data", (d) => { answer += d; sentWhenAnswered ??= sent; });
    socket.on("error", () => {});
    socket.on("close", () => resolve({ ...parsedAnswer(answer), sentWhenAnswered }));
  });
}

function residentKiB(pid) {
  return Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"))[1]);
}

// A connection that sends a request's head one header line every two
// seconds and never ends it; `closed` tells whether the server has closed it.
function slowClient(studio) {
  const socket = net.connect(studio.port, "127.0.0.1");
  const client = { closed: false, answer: "" };
  socket.on("connect", () => socket.write(`GET / HTTP/1.1\r\nHost: 127.0.0.1:${studio.port}\r\n`));
  const timer = setInterval(() => socket.write("X-Slow: still here\r\n"), 2000);
  socket.on("data", (d) => { client.answer += d; });
  socket.on("error", () => {});
  socket.on("close", () => { client.closed = true; clearInterval(timer); });
  client.end = () => { clearInterval(timer); socket.destroy(); };
  return client;
}

function get(studio, target, host = `127.0.0.1:${studio.port}`) {
  return rawRequest(studio.port, `GET ${target} HTTP/1.1\r\nHost: ${host}\r\nConnection: close\r\n\r\n`);
}

function post(studio, target, body, headers = {}) {
  const lines = Object.entries({ Host: `127.0.0.1:${studio.port}`, "Content-Type": "application/json", ...headers })
    .map(([k, v]) => `${k}: ${v}\r\n`).join("");
  return rawRequest(studio.port, `POST ${target} HTTP/1.1\r\n${lines}Content-Length: ${Buffer.byteLength(body)}\r\nConnection: close\r\n\r\n${body}`);
}

// Neither the settings nor the changes waiting for Apply took anything.
function expectNothingKept(studio) {
  expect(studio.settingsBytes()).toBeNull();
  expect(studio.pending()).toEqual({});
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
    expectNothingKept(studio);
    // a form post from elsewhere cannot pass as JSON either
    expect((await post(studio, "/api/set", "key=kARDEnabled", { Origin: studio.origin, "Content-Type": "application/x-www-form-urlencoded" })).status).toBe(415);
    expectNothingKept(studio);
    const accepted = await post(studio, "/api/set", enable, { Origin: studio.origin });
    expect(accepted.status).toBe(200);
    expect(studio.pending()).toEqual({ kARDEnabled: true });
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
      [{ path: ["Home Screen", "Layout"], key: "kARDIconColumns", value: "five" }, 422, /^Columns takes a whole number, not “five”$/],
      [{ path: ["Home Screen", "Layout"], key: "kARDTopInset", value: "inf" }, 422, /^Top takes a number, not “inf”$/],
      [{ path: ["Home Screen", "Layout"], key: "kARDTopInset", value: 250 }, 422, /^Top goes from -100 to 200; 250 is outside that$/],
      [{ path: [], key: "kARDEnabled", value: "maybe" }, 422, /^Enabled is on or off, not “maybe”$/],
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
    expectNothingKept(studio);
  });

  test("the body cap holds for every transfer coding, and nothing is written", async ({ studio }) => {
    const big = JSON.stringify({ path: [], key: "kARDEnabled", value: true, padding: "x".repeat(64 * 1024) });
    expect((await post(studio, "/api/set", big, { Origin: studio.origin })).status).toBe(413);
    // the same change chunked, with a megabyte of padding after it
    const head = `POST /api/set HTTP/1.1\r\nHost: 127.0.0.1:${studio.port}\r\nOrigin: ${studio.origin}\r\n` +
      "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    const change = big.slice(0, -1) + " ".repeat(1 << 20) + "}";
    const padded = await rawRequest(studio.port, head + `${Buffer.byteLength(change).toString(16)}\r\n${change}\r\n0\r\n\r\n`);
    expect(padded.status).toBe(413);
    expect(JSON.parse(padded.body).error).toMatch(/at most 16 KiB/);
    // 64 MiB of chunks: refused early, and the server never holds them
    const before = residentKiB(studio.server.pid);
    const flood = await chunkedFlood(studio, 1 << 20, 64);
    expect(flood.status).toBe(413);
    expect(flood.sentWhenAnswered).toBeLessThan(64);
    expect(residentKiB(studio.server.pid) - before).toBeLessThan(8 * 1024);
    expectNothingKept(studio);
    // a small chunked change is taken like any other
    const small = JSON.stringify({ path: [], key: "kARDEnabled", value: true });
    const chunked = await rawRequest(studio.port, head + `5\r\n${small.slice(0, 5)}\r\n${(small.length - 5).toString(16)}\r\n${small.slice(5)}\r\n0\r\n\r\n`);
    expect(chunked.status).toBe(200);
    expect(studio.pending()).toEqual({ kARDEnabled: true });
  });

  test("a malformed request is refused with a status and a message, and nothing is written", async ({ studio }) => {
    const body = JSON.stringify({ path: [], key: "kARDEnabled", value: true });
    const start = `POST /api/set HTTP/1.1\r\nHost: 127.0.0.1:${studio.port}\r\nOrigin: ${studio.origin}\r\nContent-Type: application/json\r\n`;
    const refused = [
      [`Content-Length: ${body.length}\r\nContent-Length: 2\r\n\r\n${body}`, 400, /one Content-Length/],
      [`Content-Length: ${body.length}\r\nContent-Length: ${body.length}\r\n\r\n${body}`, 400, /one Content-Length/],
      [`Content-Length: ${body.length}\r\nTransfer-Encoding: chunked\r\n\r\n${body}`, 400, /a length or a transfer coding/],
      [`Transfer-Encoding: gzip\r\n\r\n${body}`, 501, /chunked/],
      [`Content-Length: twelve\r\n\r\n${body}`, 400, /Content-Length is a number/],
      [`Transfer-Encoding: chunked\r\n\r\nzz\r\n${body}\r\n0\r\n\r\n`, 400, /hexadecimal/],
      [`X-Note: one\r\n  folded\r\nContent-Length: ${body.length}\r\n\r\n${body}`, 400, /folded/],
      [`X-Note: a\x00b\r\nContent-Length: ${body.length}\r\n\r\n${body}`, 400, /control character/],
      [`Expect: magic\r\nContent-Length: ${body.length}\r\n\r\n${body}`, 417, /100-continue/],
    ];
    for (const [rest, status, message] of refused) {
      const answer = await rawRequest(studio.port, start + rest);
      expect(answer.status, rest).toBe(status);
      expect(JSON.parse(answer.body).error, rest).toMatch(message);
    }
    expect((await rawRequest(studio.port, `GET /a b HTTP/1.1\r\nHost: 127.0.0.1:${studio.port}\r\n\r\n`)).status).toBe(400);
    expectNothingKept(studio);
  });

  test("a field of the wrong kind or holding a control character gets a 4xx with a message, and nothing is written", async ({ studio }) => {
    const refused = [
      ["/api/set", '{"path":[],"key":5,"value":true}', 400, /"key" is a text/],
      ["/api/set", '{"path":[],"key":"kARDEnabled"}', 400, /needs the field "value"/],
      ["/api/set", '{"path":[],"key":"kARDEnabled","value":"\\u0000"}', 400, /control character/],
      ["/api/set", '{"path":[],"key":"kARDEnabled\\u0007","value":true}', 400, /control character/],
      ["/api/set", '{"path":["Home Screen\\u0000"],"key":"kARDEnabled","value":true}', 400, /control character/],
      ["/api/set", '{"path":["Home Screen", "Choose Apps"],"app":"com.apple.mobilemail","on":"yes"}', 400, /"on" is true or false/],
      ["/api/set", '{"path":[],"key":"kARDEnabled","value":[[[[[[[[true]]]]]]]]}', 400, /nests too deeply/],
      ["/api/set", '[1, 2]', 400, /not a JSON object/],
      ["/api/set", '{"path":[],', 400, /not a JSON object/],
      ["/api/press", '{"path":[],"press":7}', 400, /"press" is a text/],
      ["/api/press", '{"path":[],"press":"Apply","choose":false}', 400, /"choose" is a text/],
      ["/api/touch", '{"kind":"tap","x":"10","y":10,"duration":0.05}', 400, /"x" is a number/],
      ["/api/touch", '{"kind":3}', 400, /"kind" is a text/],
      ["/api/device", '{"words":"battery"}', 400, /a few words/],
      ["/api/device", '{"words":["weather","sunny\\u0000"]}', 400, /control character/],
    ];
    for (const [target, body, status, message] of refused) {
      const answer = await post(studio, target, body, { Origin: studio.origin });
      expect(answer.status, body).toBe(status);
      expect(JSON.parse(answer.body).error, body).toMatch(message);
    }
    expect((await get(studio, "/api/page?path=Home%00Screen")).status).toBe(400);
    expectNothingKept(studio);
  });

  test("slow and idle connections are closed in time and hold up no other client", async ({ studio }) => {
    const slow = Array.from({ length: 200 }, () => slowClient(studio));
    try {
      await new Promise((resolve) => setTimeout(resolve, 2500));  // each has sent a header line since
      const other = await get(studio, "/api/page");
      expect(other.status).toBe(200);
      expect(JSON.parse(other.body).title).toBe("Ardent");
      expect(slow.filter((c) => c.closed)).toHaveLength(0);  // answered while every slow one was still open
      // the slow ones are cut off once their requests have taken too long
      await expect.poll(() => slow.filter((c) => c.closed).length, { timeout: 20_000 }).toBe(200);
      expect(parsedAnswer(slow[0].answer).status).toBe(408);
    } finally {
      for (const c of slow) c.end();
    }
    // a connection that sends nothing is closed without an answer
    const idle = net.connect(studio.port, "127.0.0.1");
    const closed = await new Promise((resolve) => {
      let said = "";
      idle.on("data", (d) => { said += d; });
      idle.on("close", () => resolve(said));
    });
    expect(closed).toBe("");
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
