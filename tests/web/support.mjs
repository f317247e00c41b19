// What the page's tests share: the site served on 127.0.0.1 by the project's own static server,
// the browser engine under test (engines.mjs), and small helpers that read the page as a user
// meets it.
import { spawn } from "node:child_process";
import { mkdirSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { createInterface } from "node:readline";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before } from "node:test";
import { ENGINE, launch } from "./engines.mjs";

export { ENGINE, lacks, launch } from "./engines.mjs";

const here = dirname(fileURLToPath(import.meta.url));
export const root = join(here, "..", "..");
export const site = process.env.KESTRUNE_SITE ?? join(root, "build", "web");
export const shots = join(process.env.KESTRUNE_SHOTS ?? join(root, "build", "web-test"), ENGINE);

// Serves the site until stop(); resolves with its address once it listens.
export async function serve(folder = site) {
  const server = spawn("python3", [join(root, "scripts", "lib", "serve-web"), folder], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const lines = createInterface({ input: server.stdout });
  const url = await new Promise((resolve, reject) => {
    lines.once("line", resolve);
    server.once("exit", (code) => reject(new Error(`the server ended with status ${code}`)));
  });
  return { url, stop: () => server.kill() };
}

// For the tests of one file: the site served and the browser started before them, both ended
// after them. Read `url` and `browser` inside the tests.
export function servedPage() {
  const shared = {};
  before(async () => {
    shared.server = await serve();
    shared.url = shared.server.url;
    shared.browser = await launch();
  });
  after(async () => {
    await shared.browser?.close();
    shared.server?.stop();
  });
  return shared;
}

export const DESKTOP = { viewport: { width: 1280, height: 800 } };
export const PHONE = { viewport: { width: 360, height: 740 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

// Counts the page's beeps (each one a new tone of Web Audio) in window.beeps.
const countBeeps = () => {
  window.beeps = 0;
  const make = AudioContext.prototype.createOscillator;
  AudioContext.prototype.createOscillator = function createOscillator() {
    window.beeps += 1;
    return make.call(this);
  };
};

// A new page in a context of its own (its own storage) unless one is given; resolves once the core
// has started. Errors of the page fail the test that made it.
export async function open(browser, url, { context, options = DESKTOP } = {}) {
  const ctx = context ?? (await browser.newContext(options));
  await ctx.addInitScript(countBeeps);
  const page = await ctx.newPage();
  if (!page.errors) {
    page.errors = [];
    page.on("pageerror", (error) => page.errors.push(error.message));
    page.on("console", (message) => {
      if (message.type() === "error") page.errors.push(message.text());
    });
  }
  await page.goto(url);
  await ready(page);
  return page;
}

export async function ready(page) {
  await page.waitForSelector("html[data-ready]", { state: "attached" });
}

// The page's errors and the console's so far (WebKit's are read from the page).
export async function errors(page) {
  return page.collectErrors ? page.collectErrors() : page.errors;
}

// Puts a text on the clipboard, for a real paste (Ctrl+V) to come.
export function clip(page, text) {
  if (page.setClipboard) return page.setClipboard(text);
  return page.evaluate((clip) => navigator.clipboard.writeText(clip), text);
}

// What axe-core finds on the page as it is: "rule: element reason" for each violation, with only
// the rules given when any are.
const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
export async function violations(page, rules) {
  if (!(await page.evaluate(() => typeof window.axe === "object"))) await page.evaluate(axeSource);
  return page.evaluate(async (rules) => {
    const options = rules ? { runOnly: { type: "rule", values: rules } } : {};
    const results = await window.axe.run(document, options);
    return results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => `${n.target} ${n.failureSummary}`).join("; ")}`);
  }, rules);
}

export function shotPath(name) {
  mkdirSync(shots, { recursive: true });
  return join(shots, `${name}.png`);
}

// The field's text and its selection, in characters.
export function field(page, id) {
  return page.evaluate((id) => {
    const box = document.getElementById(id);
    const chars = (units) => [...box.value.slice(0, units)].length;
    return { text: box.value, start: chars(box.selectionStart), end: chars(box.selectionEnd) };
  }, id);
}

export const slots = (page) =>
  page.evaluate(() => [...document.querySelectorAll("#Frame1 .shown")].map((slot) => slot.textContent));

export const focused = (page) => page.evaluate(() => document.activeElement?.id ?? "");

// Counts what the polite live region says from now on, in window.said.
export function listen(page) {
  return page.evaluate(() => {
    window.said = [];
    // (An emptied region says nothing.)
    new MutationObserver(() => {
      const text = document.getElementById("said").textContent.trim();
      if (text) window.said.push(text);
    }).observe(
      document.getElementById("said"),
      { childList: true, characterData: true, subtree: true },
    );
  });
}

// OK takes input: neither disabled nor, while a draw keeps the focus on it, aria-disabled.
export const okTakesInput = (page) =>
  page.evaluate(() => {
    const ok = document.getElementById("OK");
    return !ok.disabled && ok.getAttribute("aria-disabled") !== "true";
  });

// Waits until a draw has ended: OK takes input and has the focus again.
export async function drawn(page) {
  await page.waitForFunction(() => {
    const ok = document.getElementById("OK");
    return !ok.disabled && ok.getAttribute("aria-disabled") !== "true" && document.activeElement === ok;
  });
}

// Sets a field as a user does: into it, everything selected, the text typed.
export async function fill(page, id, text) {
  await page.click(`#${id}`);
  await page.keyboard.press("ControlOrMeta+A");
  await page.keyboard.type(text);
}
