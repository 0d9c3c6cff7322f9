// The studio page: the settings pane's pages as the server describes them
// (every title, row, choice and default comes from the pane itself), the
// changes that wait for Apply with a preview of the device after it, and the
// device's screen beside them. All state is the device's: after every change
// the page asks again instead of remembering.
"use strict";

const $ = (id) => document.getElementById(id);

function pagePath() {
  const hash = location.hash.replace(/^#\/?/, "");
  return hash && !hash.startsWith("preset=") ? hash.split("/").map(decodeURIComponent) : [];
}

function pathHash(path) {
  return "#/" + path.map(encodeURIComponent).join("/");
}

// Requests that change something, and frames being fetched: the periodic
// look at the device waits for them rather than putting a frame of its own
// in their way on the device's one channel.
let busy = 0;

// Writes reach the studio one at a time in the order they were made, so a
// quick on-and-off ends off; what reads their outcome whole waits for them.
let writes = Promise.resolve();

async function call(method, url, body) {
  if (method === "GET") return exchange(method, url, body);
  busy++;
  const mine = writes.then(() => exchange(method, url, body));
  writes = mine.catch(() => {});
  try {
    return await mine;
  } finally {
    busy--;
  }
}

async function exchange(method, url, body) {
  const options = { method, headers: {} };
  if (body !== undefined) {
    options.headers["Content-Type"] = "application/json";
    options.body = JSON.stringify(body);
  }
  let response;
  try {
    response = await fetch(url, options);
  } catch {
    throw new Error("The studio is not answering. Is ardsim serve still running?");
  }
  const answer = await response.json().catch(() => ({ error: "The studio gave no answer." }));
  if (!response.ok) throw new Error(answer.error || response.statusText);
  return answer;
}

// The last change to the settings on its way: a page read waits for it,
// so that it shows what the change made.
let lastChange = Promise.resolve();

function changeSettings(url, body) {
  const sent = call("POST", url, body);
  lastChange = sent.catch(() => {});
  return sent;
}

function showStatus(message) {
  $("status").textContent = message || "";
}

// ---- the pane ------------------------------------------------------------

// Loads answered out of order (a change's reload, a link followed meanwhile)
// show only the one asked for last. A load waits for the change on its way,
// and a change drops the loads already on theirs: what they hold is from
// before it, and would put a control the user has just moved back.
let pageGeneration = 0;
let shownPage = null;

async function loadPage() {
  const mine = ++pageGeneration;
  const path = pagePath();
  const query = path.map((p) => "path=" + encodeURIComponent(p)).join("&");
  let page;
  try {
    await lastChange;
    page = await call("GET", "/api/page" + (query ? "?" + query : ""));
  } catch (e) {
    if (mine === pageGeneration) showStatus(e.message);
    return null;
  }
  if (mine !== pageGeneration) return null;
  drawPage(page, path);
  return page;
}

function drawCrumbs(path) {
  const nav = $("crumbs");
  nav.replaceChildren();
  if (path.length === 0) return;
  const home = document.createElement("a");
  home.href = "#/";
  home.textContent = "Ardent";
  nav.append(home, chevron());
  path.slice(0, -1).forEach((step, i) => {
    const a = document.createElement("a");
    a.href = pathHash(path.slice(0, i + 1));
    a.textContent = step;
    nav.append(a, chevron());
  });
}

// The page is drawn anew after every change; the control that had the
// focus gets it back, so a keyboard user keeps their place.
function drawPage(page, path) {
  const focused = document.activeElement?.dataset?.focus;
  shownPage = page;
  // The app picker has no title of its own: the row that opened it names it.
  const title = page.title || path[path.length - 1] || "";
  $("page-title").textContent = title;
  document.title = title + " · Ardent Studio";
  drawCrumbs(path);
  const bar = $("bar-button");
  bar.hidden = !page.barButton;
  bar.textContent = page.barButton || "";
  bar.onclick = () => press(path, page.barButton);
  const groups = $("groups");
  groups.replaceChildren();
  for (const group of page.groups) groups.append(drawGroup(group, page, path));
  const picksApps = page.groups.some((g) => g.rows.some((r) => r.bundleIdentifier !== undefined));
  $("app-search-row").hidden = !picksApps;
  if (picksApps) filterApps();
  if (focused) document.querySelector(`[data-focus="${CSS.escape(focused)}"]`)?.focus({ preventScroll: true });
}

function drawGroup(group, page, path) {
  const section = document.createElement("section");
  section.className = "group";
  if (group.title) {
    const h = document.createElement("h3");
    h.textContent = group.title;
    section.append(h);
    section.setAttribute("aria-label", group.title);
  }
  const list = document.createElement("ul");
  for (const row of group.rows) list.append(drawRow(row, page, path));
  section.append(list);
  if (group.footer) {
    const p = document.createElement("p");
    p.className = "footer";
    p.textContent = group.footer;
    section.append(p);
  }
  return section;
}

function labelSpan(text) {
  const span = document.createElement("span");
  span.className = "label";
  span.textContent = text;
  return span;
}

function chevron() {
  const span = document.createElement("span");
  span.className = "chevron";
  span.setAttribute("aria-hidden", "true");
  span.textContent = "›";
  return span;
}

function mark(className, words, glyph) {
  const span = document.createElement("span");
  span.className = className;
  span.setAttribute("role", "img");
  span.setAttribute("aria-label", words);
  span.title = words;
  span.textContent = glyph;
  return span;
}

// The number a slider's position stands for, on the row's step.
function onStep(value, row) {
  const step = row.step || 1;
  const decimals = Math.max(0, -Math.floor(Math.log10(step)));
  const n = Math.round((value - row.min) / step) * step + row.min;
  return Number(Math.min(Math.max(n, row.min), row.max).toFixed(decimals));
}

function focusable(element, row, kind) {
  element.dataset.focus = `${row.id || row.key || row.label}:${kind}`;
  return element;
}

// Each row's control as its cell type asks.
function drawRow(row, page, path) {
  const li = document.createElement("li");
  const send = (value) => change(path, { key: row.key, value });
  const label = labelSpan(row.label);
  switch (row.cell) {
    case "PSSwitchCell": {
      const input = focusable(document.createElement("input"), row, "switch");
      input.type = "checkbox";
      input.setAttribute("role", "switch");
      input.checked = !!row.value;
      input.setAttribute("aria-label", row.label);
      input.onchange = () =>
        row.bundleIdentifier !== undefined
          ? change(path, { app: row.bundleIdentifier, on: input.checked })
          : send(input.checked);
      li.append(label, input);
      break;
    }
    case "PSLinkListCell":
    case "PSSegmentCell": {
      const select = focusable(document.createElement("select"), row, "list");
      select.setAttribute("aria-label", row.label);
      (row.choices || []).forEach((choice, i) => {
        const option = new Option(choice.title, String(i));
        option.selected = JSON.stringify(choice.value) === JSON.stringify(row.value);
        select.append(option);
      });
      select.onchange = () => send(row.choices[Number(select.value)].value);
      li.append(label, select);
      break;
    }
    case "PSSliderCell": {
      const range = focusable(document.createElement("input"), row, "slider");
      range.type = "range";
      range.min = row.min;
      range.max = row.max;
      range.step = row.step || "any";
      range.value = row.value;
      range.setAttribute("aria-label", row.label);
      const typed = focusable(document.createElement("input"), row, "typed");
      typed.type = "text";
      typed.className = "value";
      typed.inputMode = "decimal";
      typed.value = row.value;
      typed.setAttribute("aria-label", row.label + " value");
      range.oninput = () => { typed.value = onStep(Number(range.value), row); };
      range.onchange = () => send(onStep(Number(range.value), row));
      typed.onchange = () => send(typed.value);
      li.append(label, range, typed);
      break;
    }
    case "PSEditTextCell":
    case "PSSecureEditTextCell": {
      const input = focusable(document.createElement("input"), row, "text");
      input.type = row.cell === "PSSecureEditTextCell" ? "password" : "text";
      input.value = row.value ?? "";
      if (row.placeholder) input.placeholder = row.placeholder;
      input.setAttribute("aria-label", row.label);
      input.onchange = () => send(input.value);
      li.append(label, input);
      if (row.colour) li.append(colourSwatch(input));
      break;
    }
    case "PSButtonCell": {
      const button = focusable(document.createElement("button"), row, "button");
      button.textContent = row.label;
      button.onclick = () => press(path, row.id);
      li.append(button);
      break;
    }
    case "PSLinkCell": {
      if (row.opens) {
        const a = focusable(document.createElement("a"), row, "link");
        a.className = "link";
        a.href = pathHash([...path, row.label]);
        a.append(labelSpan(row.label), chevron());
        li.append(a);
        break;
      }
      li.append(label);
      break;
    }
    default:
      li.append(label);
  }
  if (row.changed) li.append(mark("mark", "differs from its default", "●"));
  if (row.pending) {
    li.classList.add("pending");
    li.append(mark("pending-mark", "waits for Apply", "◆"));
  }
  return li;
}

// A colour field shows its colour beside it, and says when what is typed is no colour.
function colourSwatch(input) {
  const swatch = document.createElement("span");
  swatch.className = "swatch";
  swatch.setAttribute("aria-hidden", "true");
  input.placeholder = input.placeholder || "#RRGGBB";
  input.pattern = "#[0-9A-Fa-f]{6}";
  const show = () => {
    const ok = /^#[0-9A-Fa-f]{6}$/.test(input.value);
    swatch.style.background = ok ? input.value : "transparent";
    swatch.classList.toggle("empty", !ok);
    input.setAttribute("aria-invalid", String(!ok && input.value !== ""));
  };
  input.addEventListener("input", show);
  show();
  return swatch;
}

function filterApps() {
  const words = $("app-search").value.trim().toLowerCase();
  for (const li of $("groups").querySelectorAll("li")) {
    const name = li.querySelector(".label")?.textContent.toLowerCase() || "";
    li.hidden = words !== "" && !name.includes(words);
  }
}

async function change(path, what) {
  pageGeneration++;
  try {
    await changeSettings("/api/set", { path, ...what });
    showStatus("");
  } catch (e) {
    showStatus(e.message);
  }
  await afterChange();
}

async function afterChange() {
  await Promise.all([loadPage(), loadPending()]);
  await refreshPreview();
}

// ---- what waits for Apply --------------------------------------------------

let pendingCount = 0;

function valueWords(value) {
  if (value === true) return "on";
  if (value === false) return "off";
  if (Array.isArray(value)) return value.length === 1 ? "1 app" : `${value.length} apps`;
  return String(value);
}

async function loadPending() {
  let answer;
  try {
    answer = await call("GET", "/api/pending");
  } catch (e) {
    showStatus(e.message);
    return;
  }
  const list = $("pending-list");
  list.replaceChildren();
  for (const c of answer.changes) {
    const li = document.createElement("li");
    const a = document.createElement("a");
    a.href = pathHash(c.page);
    a.textContent = [...c.page, c.label].join(" › ");
    li.append(a, `: ${valueWords(c.value)}`);
    list.append(li);
  }
  pendingCount = answer.changes.length;
  $("pending-title").textContent = pendingCount === 1 ? "1 change waits for Apply" : `${pendingCount} changes wait for Apply`;
  $("pending").hidden = pendingCount === 0;
  $("after").hidden = pendingCount === 0;
}

let previewGeneration = 0;

async function refreshPreview() {
  if (pendingCount === 0) return;
  const mine = ++previewGeneration;
  const surface = shownPage?.surface || "home";
  await showFrame($("preview"), `/api/screen?look=preview&surface=${encodeURIComponent(surface)}`, () => mine === previewGeneration);
}

$("discard").onclick = async () => {
  try {
    await changeSettings("/api/discard", {});
    showStatus("");
  } catch (e) {
    showStatus(e.message);
  }
  await afterChange();
};

// ---- buttons with a confirmation ------------------------------------------

function ask(alert) {
  return new Promise((resolve) => {
    const dialog = $("confirm");
    $("confirm-title").textContent = alert.title;
    $("confirm-message").textContent = alert.message;
    const actions = $("confirm-actions");
    actions.replaceChildren();
    for (const title of alert.actions) {
      const b = document.createElement("button");
      b.textContent = title;
      b.onclick = () => {
        dialog.close();
        resolve(title);
      };
      actions.append(b);
    }
    dialog.oncancel = () => resolve(null);
    dialog.showModal();
  });
}

async function press(path, what) {
  try {
    const first = await changeSettings("/api/press", { path, press: what });
    if (first.alert) {
      const choice = await ask(first.alert);
      if (choice !== null) {
        const done = await changeSettings("/api/press", { path, press: what, choose: choice });
        // a respring brings the device up locked: back to the page's surface
        if ((done.powerRequests || []).length) await follow(shownPage?.surface);
      }
    }
    showStatus("");
  } catch (e) {
    showStatus(e.message);
  }
  await afterChange();
}

// ---- presets -----------------------------------------------------------------

function base64url(text) {
  const bytes = new TextEncoder().encode(text);
  return btoa(String.fromCharCode(...bytes)).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function fromBase64url(text) {
  const bytes = Uint8Array.from(atob(text.replace(/-/g, "+").replace(/_/g, "/")), (c) => c.charCodeAt(0));
  return new TextDecoder().decode(bytes);
}

// An imported preset's settings wait for Apply like any other change.
async function importPreset(preset) {
  try {
    await changeSettings("/api/preset", { preset });
    showStatus("");
  } catch (e) {
    showStatus(e.message);
  }
  await afterChange();
}

$("export-preset").onclick = async () => {
  try {
    await writes;
    const { preset } = await call("GET", "/api/preset");
    const url = URL.createObjectURL(new Blob([JSON.stringify(preset, null, 1) + "\n"], { type: "application/json" }));
    const a = document.createElement("a");
    a.href = url;
    a.download = "ardent-preset.json";
    a.click();
    URL.revokeObjectURL(url);
  } catch (e) {
    showStatus(e.message);
  }
};

$("preset-link").onclick = async () => {
  try {
    await writes;
    const { preset } = await call("GET", "/api/preset");
    const link = `${location.origin}/#preset=${base64url(JSON.stringify(preset))}`;
    $("link-row").hidden = false;
    $("link-text").value = link;
    $("link-text").select();
    navigator.clipboard?.writeText(link).catch(() => {});
  } catch (e) {
    showStatus(e.message);
  }
};

$("import-preset").onchange = async (event) => {
  const file = event.target.files[0];
  event.target.value = "";
  if (!file) return;
  let preset;
  try {
    preset = JSON.parse(await file.text());
  } catch {
    showStatus(`${file.name} is not a preset: it holds no JSON.`);
    return;
  }
  await importPreset(preset);
};

// A preset link opens the page with its settings offered for import.
async function offerLinkedPreset() {
  const found = /^#preset=([A-Za-z0-9_-]+)$/.exec(location.hash);
  if (!found) return;
  history.replaceState(null, "", "#/");
  let preset;
  try {
    preset = JSON.parse(fromBase64url(found[1]));
  } catch {
    showStatus("The link holds no preset the studio can read.");
    return;
  }
  const count = Object.keys(preset?.settings || {}).length;
  const choice = await ask({
    title: "Import Preset?",
    message: `The link holds ${count === 1 ? "1 setting" : `${count} settings`}. They will wait for Apply.`,
    actions: ["Cancel", "Import"],
  });
  if (choice === "Import") await importPreset(preset);
}

// ---- the device ------------------------------------------------------------

// The frame is the tweaked device's, the stock one's, or both side by side
// (stock on the left), this many pixels apart.
const kFrameGap = 24;
let screen = { width: 390, height: 844, scale: 3 };
let screenGeneration = 0;

function look() {
  return document.querySelector("input[name=look]:checked").value;
}

function singleWidth() {
  return screen.width * screen.scale;
}

// The frame at the screen's size in points, narrower where the window is.
function placeFrame(img) {
  if (img.naturalWidth) img.style.width = img.naturalWidth / screen.scale + "px";
}

// Fetches a frame into the picture; fresh() says whether it is still the one wanted.
async function showFrame(img, url, fresh) {
  img.setAttribute("aria-busy", "true");
  busy++;
  let response, frame;
  try {
    response = await fetch(url);
    frame = response.ok ? await response.blob() : await response.json().catch(() => ({}));
  } catch {
    response = { ok: false };
    frame = { error: "The studio is not answering." };
  } finally {
    busy--;
  }
  if (!fresh()) return false;
  if (!response.ok) {
    $("device-status").textContent = frame.error || "The device drew nothing.";
    img.removeAttribute("aria-busy");
    return false;
  }
  const objectURL = URL.createObjectURL(frame);
  img.onload = () => {
    placeFrame(img);
    URL.revokeObjectURL(objectURL);
    if (fresh()) img.removeAttribute("aria-busy");
  };
  img.src = objectURL;
  return true;
}

const kLookWords = { tweaked: "Tweaked", stock: "Stock" };

// A caption over each half of Both; one over the picture otherwise.
function drawCaptions() {
  const captions = $("now-captions");
  captions.replaceChildren();
  const shown = look() === "compare" ? ["Stock", "Tweaked"] : [kLookWords[look()]];
  for (const words of shown) {
    const span = document.createElement("span");
    span.textContent = words;
    captions.append(span);
  }
  captions.classList.toggle("halves", shown.length === 2);
  $("screen").alt = look() === "compare" ? "Device screen, stock and tweaked side by side" : `Device screen, ${shown[0].toLowerCase()}`;
}

async function refreshScreen() {
  const mine = ++screenGeneration;
  drawCaptions();
  const drawn = await showFrame($("screen"), "/api/screen?look=" + look(), () => mine === screenGeneration);
  if (drawn) await describeScreen(mine);
}

// Kinds of element a person would name: by the class the device describes
// it with, else by its traits.
const kKinds = { SBIconView: "app", SBFolderIconView: "folder", UISwitch: "switch", UITextField: "text field" };
const kTraitKinds = { button: "button", header: "heading", adjustable: "slider", link: "link" };

function kindOf(element) {
  if (kKinds[element.class]) return kKinds[element.class];
  const trait = (element.traits || []).find((t) => kTraitKinds[t]);
  return trait ? kTraitKinds[trait] : "";
}

// The text alternative of the picture: what the device says is on its
// screen, each label once, in the order the device gives them, with its kind
// and its value (a switch's on or off, a slider's figure).
async function describeScreen(mine) {
  let elements;
  try {
    ({ elements } = await call("GET", "/api/describe"));
  } catch {
    return;
  }
  if (mine !== screenGeneration) return;
  const lines = new Map();
  for (const e of elements) {
    const label = (e.label || "").trim();
    if (!label || lines.has(label)) continue;
    const kind = kindOf(e);
    const value = typeof e.value === "string" || typeof e.value === "number" ? String(e.value).trim() : "";
    lines.set(label, label + (kind ? ` (${kind})` : "") + (value && value !== label ? `: ${value}` : ""));
  }
  const list = $("screen-elements");
  list.replaceChildren(...[...lines.values()].map((text) => {
    const li = document.createElement("li");
    li.textContent = text;
    return li;
  }));
}

// A point on the picture in the device's points, on whichever device was touched.
function devicePoint(event) {
  const img = $("screen");
  const rect = img.getBoundingClientRect();
  let x = ((event.clientX - rect.left) * img.naturalWidth) / rect.width;
  const y = ((event.clientY - rect.top) * img.naturalHeight) / rect.height;
  if (x >= singleWidth() + kFrameGap) x -= singleWidth() + kFrameGap;
  return { x: Math.min(x, singleWidth() - 1) / screen.scale, y: y / screen.scale };
}

async function touch(what) {
  try {
    await call("POST", "/api/touch", what);
    $("device-status").textContent = "";
  } catch (e) {
    $("device-status").textContent = e.message;
  }
  await refreshScreen();
}

// Click is a tap, press and hold a long press, a drag a swipe.
function followPointer() {
  const img = $("screen");
  let down = null;
  img.addEventListener("pointerdown", (event) => {
    event.preventDefault();
    img.setPointerCapture(event.pointerId);
    down = { ...devicePoint(event), at: performance.now() };
  });
  img.addEventListener("pointerup", (event) => {
    if (!down) return;
    const up = devicePoint(event);
    const seconds = Math.max((performance.now() - down.at) / 1000, 0.05);
    const moved = Math.hypot(up.x - down.x, up.y - down.y);
    const start = down;
    down = null;
    if (moved > 10) touch({ kind: "swipe", x1: start.x, y1: start.y, x2: up.x, y2: up.y, duration: Math.min(seconds, 2) });
    else touch({ kind: "tap", x: start.x, y: start.y, duration: seconds });
  });
}

// A device button, held as long as the page's button is: by the pointer,
// or by Enter or Space from the keyboard.
function followButton(id, button) {
  const element = $(id);
  let pressed = null;
  const hold = () => { pressed ??= performance.now(); };
  const release = () => {
    if (pressed === null) return;
    const seconds = Math.max((performance.now() - pressed) / 1000, 0.05);
    pressed = null;
    touch({ kind: "button", button, duration: seconds });
  };
  const isPressKey = (event) => event.key === "Enter" || event.key === " ";
  element.addEventListener("pointerdown", (event) => {
    element.setPointerCapture(event.pointerId);
    hold();
  });
  element.addEventListener("pointerup", release);
  element.addEventListener("keydown", (event) => {
    if (!isPressKey(event)) return;
    event.preventDefault();
    hold();
  });
  element.addEventListener("keyup", (event) => {
    if (!isPressKey(event)) return;
    event.preventDefault();
    release();
  });
  element.addEventListener("blur", release);
}

const kFactNames = {
  batteryLevel: "Battery level", batteryState: "Battery", bootTime: "Booted", locale: "Locale", profile: "Profile",
  safeMode: "Safe mode", timeZone: "Time zone", weather: "Weather", time: "Clock set to",
};
const kIndicatorNames = {
  wifi: "Wi-Fi", airplaneMode: "Airplane Mode", bluetooth: "Bluetooth", alarm: "Alarm", carPlay: "CarPlay",
  quietMode: "Do Not Disturb", location: "Location", rotationLock: "Rotation Lock", vpn: "VPN",
};

// The facts in words: the status bar's carrier and the indicators that are
// on, the boot time as a date, nothing as "none".
function factRows(answer) {
  const rows = [];
  const facts = { ...answer.facts };
  if (answer.time) facts.time = answer.time;
  for (const [name, value] of Object.entries(facts)) {
    if (name === "statusBar" && value && typeof value === "object") {
      if (value.serviceName !== undefined) rows.push(["Carrier", value.serviceName]);
      const on = Object.keys(kIndicatorNames).filter((k) => value[k] === true).map((k) => kIndicatorNames[k]);
      rows.push(["Status bar shows", on.length ? on.join(", ") : "no indicators"]);
      continue;
    }
    let words;
    if (value === null || value === undefined) words = "none";
    else if (name === "bootTime") words = new Date(value * 1000).toLocaleString();
    else if (name === "batteryLevel") words = `${Math.round(value)} %`;
    else if (typeof value === "boolean") words = value ? "on" : "off";
    else if (typeof value === "object") words = JSON.stringify(value);
    else words = String(value);
    rows.push([kFactNames[name] || name, words]);
  }
  return rows;
}

function showFacts(answer) {
  if (answer.screen) screen = answer.screen;
  const list = $("fact-list");
  list.replaceChildren();
  for (const [name, words] of factRows(answer)) {
    const dt = document.createElement("dt");
    dt.textContent = name;
    const dd = document.createElement("dd");
    dd.textContent = words;
    list.append(dt, dd);
  }
  placeFrame($("screen"));
}

const kFactWords = { battery: "Battery", weather: "Weather", timezone: "Time zone", locale: "Locale", profile: "Profile", time: "Time" };

async function loadDevice() {
  for (const radio of document.querySelectorAll("input[name=look]")) radio.onchange = refreshScreen;
  followPointer();
  followButton("side-button", "side");
  followButton("home-button", "home");
  for (const form of document.querySelectorAll("#facts form")) {
    form.onsubmit = async (event) => {
      event.preventDefault();
      const words = [form.dataset.fact, ...[...form.elements].filter((e) => e.name).map((e) => e.value)];
      try {
        showFacts(await call("POST", "/api/device", { words }));
        $("fact-status").textContent = `${kFactWords[form.dataset.fact]} set.`;
        await refreshScreen();
        await refreshPreview();
      } catch (e) {
        $("fact-status").textContent = e.message;
      }
    };
  }
  try {
    showFacts(await call("GET", "/api/device"));
  } catch (e) {
    $("device-status").textContent = e.message;
  }
  await refreshScreen();
  // The device changes on its own too (its clock, an app coming up): look again now and then.
  setInterval(() => {
    if (!document.hidden && !busy) refreshScreen();
  }, 2000);
}

// The running device brought to a surface, and its new frame.
async function follow(surface) {
  if (surface) {
    try {
      await call("POST", "/api/follow", { surface });
    } catch (e) {
      $("device-status").textContent = e.message;
    }
  }
  await refreshScreen();
}

// A page opened brings the running device to the surface it is about.
async function followPage() {
  const page = await loadPage();
  await loadPending();
  if (page?.surface) await follow(page.surface);
  await refreshPreview();
}

$("app-search").addEventListener("input", filterApps);

// ---- hooks ---------------------------------------------------------------

// Every method hooked in the running home screen, each with the libraries'
// hooks on it in the order placed (the last runs first); asked for each time
// the list is opened.
function loadHooks() {
  const details = $("hooks");
  details.addEventListener("toggle", async () => {
    if (!details.open) return;
    $("hook-status").textContent = "Reading the home screen's load report…";
    try {
      await writes;  // an Apply on its way may respring the home screen whose hooks are asked for
      const { hookedMethods } = await call("GET", "/api/hooks");
      $("hook-list").replaceChildren(...hookedMethods.map(hookedMethodItem));
      const shared = hookedMethods.filter((m) => m.severalLibraries).length;
      const count = hookedMethods.length;
      $("hook-status").textContent = `${count} method${count === 1 ? "" : "s"} hooked, ${shared} by more than one library`;
    } catch (e) {
      $("hook-status").textContent = e.message;
    }
  });
}

function hookedMethodItem(method) {
  const li = document.createElement("li");
  const hooks = method.hooks.map((h) => (h.library ? h.library.split("/").pop() : "outside a load") + (h.module ? " " + h.module : ""));
  li.textContent = `${method.classMethod ? "+" : "-"}[${method.class} ${method.method}]: ${hooks.join(", ")}`;
  if (method.severalLibraries) {
    const mark = document.createElement("span");
    mark.className = "mark";
    mark.textContent = " more than one library";
    li.append(mark);
  }
  return li;
}

window.addEventListener("hashchange", () => {
  if (location.hash.startsWith("#preset=")) return offerLinkedPreset();
  showStatus("");
  followPage();
});
// A second tab may have changed the device meanwhile.
window.addEventListener("focus", () => Promise.all([loadPage(), loadPending()]));
loadDevice().then(offerLinkedPreset);
followPage();
loadHooks();
