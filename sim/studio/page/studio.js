// The studio page: the settings pane's pages as the server describes them
// (every title, row, choice and default comes from the pane itself), and
// the device's screen beside them. All state is the device's: after every
// change the page asks again instead of remembering.
"use strict";

const $ = (id) => document.getElementById(id);

function pagePath() {
  const hash = location.hash.replace(/^#\/?/, "");
  return hash ? hash.split("/").map(decodeURIComponent) : [];
}

function pathHash(path) {
  return "#/" + path.map(encodeURIComponent).join("/");
}

// Requests that change something, and frames being fetched: the periodic
// look at the device waits for them rather than putting a frame of its own
// in their way on the device's one channel.
let busy = 0;

async function call(method, url, body) {
  if (method !== "GET") busy++;
  try {
    return await exchange(method, url, body);
  } finally {
    if (method !== "GET") busy--;
  }
}

async function exchange(method, url, body) {
  const options = { method, headers: {} };
  if (body !== undefined) {
    options.headers["Content-Type"] = "application/json";
    options.body = JSON.stringify(body);
  }
  const response = await fetch(url, options);
  const answer = await response.json().catch(() => ({ error: "the studio gave no answer" }));
  if (!response.ok) throw new Error(answer.error || response.statusText);
  return answer;
}

function showStatus(message) {
  $("status").textContent = message || "";
}

// ---- the pane ------------------------------------------------------------

// Loads answered out of order (a change's reload, a link followed meanwhile)
// show only the one asked for last.
let pageGeneration = 0;

async function loadPage() {
  const mine = ++pageGeneration;
  const path = pagePath();
  const query = path.map((p) => "path=" + encodeURIComponent(p)).join("&");
  let page;
  try {
    page = await call("GET", "/api/page" + (query ? "?" + query : ""));
  } catch (e) {
    if (mine === pageGeneration) showStatus(e.message);
    return;
  }
  if (mine === pageGeneration) drawPage(page, path);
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

function drawPage(page, path) {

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

function changedMark() {
  const mark = document.createElement("span");
  mark.className = "mark";
  mark.setAttribute("role", "img");
  mark.setAttribute("aria-label", "differs from its default");
  mark.title = "differs from its default";
  mark.textContent = "●";
  return mark;
}

// Each row's control as its cell type asks.
function drawRow(row, page, path) {
  const li = document.createElement("li");
  const send = (value) => change(li, path, { key: row.key, value });
  const label = labelSpan(row.label);
  switch (row.cell) {
    case "PSSwitchCell": {
      const input = document.createElement("input");
      input.type = "checkbox";
      input.setAttribute("role", "switch");
      input.checked = !!row.value;
      input.setAttribute("aria-label", row.label);
      input.onchange = () =>
        row.bundleIdentifier !== undefined
          ? change(li, path, { app: row.bundleIdentifier, on: input.checked })
          : send(input.checked);
      li.append(label, input);
      break;
    }
    case "PSLinkListCell":
    case "PSSegmentCell": {
      const select = document.createElement("select");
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
      const range = document.createElement("input");
      range.type = "range";
      range.min = row.min;
      range.max = row.max;
      range.step = "any";
      range.value = row.value;
      range.setAttribute("aria-label", row.label);
      const typed = document.createElement("input");
      typed.type = "text";
      typed.className = "value";
      typed.inputMode = "decimal";
      typed.value = row.value;
      typed.setAttribute("aria-label", row.label + " value");
      range.onchange = () => send(Number(range.value));
      typed.onchange = () => send(typed.value);
      li.append(label, range, typed);
      break;
    }
    case "PSEditTextCell":
    case "PSSecureEditTextCell": {
      const input = document.createElement("input");
      input.type = row.cell === "PSSecureEditTextCell" ? "password" : "text";
      input.value = row.value ?? "";
      if (row.placeholder) input.placeholder = row.placeholder;
      input.setAttribute("aria-label", row.label);
      input.onchange = () => send(input.value);
      li.append(label, input);
      break;
    }
    case "PSButtonCell": {
      const button = document.createElement("button");
      button.textContent = row.label;
      button.onclick = () => press(path, row.id);
      li.append(button);
      break;
    }
    case "PSLinkCell": {
      if (row.opens) {
        const a = document.createElement("a");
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
  if (row.changed) li.append(changedMark());
  return li;
}

async function change(li, path, what) {
  try {
    await call("POST", "/api/set", { path, ...what });
    showStatus("");
  } catch (e) {
    showStatus(e.message);
    await loadPage();
    return;
  }
  await loadPage();
}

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
    const first = await call("POST", "/api/press", { path, press: what });
    if (first.alert) {
      const choice = await ask(first.alert);
      if (choice === null) return;
      const done = await call("POST", "/api/press", { path, press: what, choose: choice });
      if ((done.powerRequests || []).length) await refreshScreen();
    }
    showStatus("");
  } catch (e) {
    showStatus(e.message);
  }
  await loadPage();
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

// The frame at the screen's size in points.
function placeFrame() {
  const img = $("screen");
  if (img.naturalWidth) img.style.width = img.naturalWidth / screen.scale + "px";
}

async function refreshScreen() {
  const mine = ++screenGeneration;
  const img = $("screen");
  img.setAttribute("aria-busy", "true");
  busy++;
  let response, frame;
  try {
    response = await fetch("/api/screen?look=" + look());
    frame = response.ok ? await response.blob() : await response.json().catch(() => ({}));
  } finally {
    busy--;
  }
  if (mine !== screenGeneration) return;
  if (!response.ok) {
    $("device-status").textContent = frame.error || "the device drew nothing";
    img.removeAttribute("aria-busy");
    return;
  }
  const url = URL.createObjectURL(frame);
  img.onload = () => {
    placeFrame();
    URL.revokeObjectURL(url);
    if (mine === screenGeneration) img.removeAttribute("aria-busy");
  };
  img.src = url;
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

// A device button, held as long as the page's button is.
function followButton(id, button) {
  const element = $(id);
  let pressed = 0;
  element.addEventListener("pointerdown", () => { pressed = performance.now(); });
  element.addEventListener("pointerup", () => {
    const seconds = Math.max((performance.now() - pressed) / 1000, 0.05);
    touch({ kind: "button", button, duration: seconds });
  });
}

function showFacts(answer) {
  if (answer.screen) screen = answer.screen;
  const list = $("fact-list");
  list.replaceChildren();
  const facts = { ...answer.facts };
  if (answer.time) facts.time = answer.time;
  for (const [name, value] of Object.entries(facts)) {
    const dt = document.createElement("dt");
    dt.textContent = name;
    const dd = document.createElement("dd");
    dd.textContent = value === null ? "none" : String(value);
    list.append(dt, dd);
  }
  placeFrame();
}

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
        $("fact-status").textContent = `${form.dataset.fact} set`;
        await refreshScreen();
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
  showStatus("");
  loadPage();
});
// A second tab may have changed the device meanwhile.
window.addEventListener("focus", loadPage);
loadPage();
loadDevice();
loadHooks();
