// The three browser engines people use, from Debian's own packages, behind the one small set of
// calls the page's tests make (the names Playwright gives them):
//   chromium  Debian's Chromium through Playwright itself;
//   firefox   Firefox ESR through puppeteer-core over WebDriver BiDi;
//   webkit    WebKitGTK's MiniBrowser through WebKitWebDriver (selenium-webdriver), on the X display
//             in DISPLAY.
// KESTRUNE_ENGINE names the engine; chromium when it is unset. What an engine cannot be asked for is
// listed in LACKS with the reason, and `lacks(what)` gives that reason to a test's `skip`.
import { execFile, spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync, mkdirSync } from "node:fs";
import { createServer, request as httpRequest } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { gunzipSync } from "node:zlib";

export const ENGINE = process.env.KESTRUNE_ENGINE ?? "chromium";
if (!["chromium", "firefox", "webkit"].includes(ENGINE)) throw new Error(`no engine "${ENGINE}"`);

const LACKS = {
  firefox: {
    "accessibility tree": "Firefox shows its accessibility tree to no automation protocol (Orca hears it instead)",
  },
  webkit: {
    "accessibility tree": "WebKitWebDriver shows no accessibility tree",
    "forced colours": "WebKit has no forced colours mode",
    requests: "WebKitWebDriver reports no requests",
  },
};
export const lacks = (what) => LACKS[ENGINE]?.[what] ?? false;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Debian's Chromium, headless, with nothing of its own going to the network.
async function launchChromium() {
  const { chromium } = await import("playwright-core");
  return chromium.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}

export function launch() {
  if (ENGINE === "firefox") return new FirefoxBrowser().start();
  if (ENGINE === "webkit") return Promise.resolve(new WebKitBrowser());
  return launchChromium();
}

// ---- What every page answers the same way in each engine: read through evaluate().

// "ControlOrMeta+A" as the modifiers held and the key pressed (Linux: Control).
function chord(keys) {
  const parts = keys === "+" ? ["+"] : keys.split("+");
  const key = parts.pop();
  const modifiers = parts.map((m) => (m === "ControlOrMeta" ? "Control" : m));
  return { modifiers, key: modifiers.length && /^[A-Z]$/.test(key) ? key.toLowerCase() : key };
}

class Keyboard {
  constructor(page) {
    this.page = page;
  }
  async press(keys) {
    const { modifiers, key } = chord(keys);
    for (const m of modifiers) await this.page.keyDown(m);
    await this.page.keyDown(key);
    await this.page.keyUp(key);
    for (const m of modifiers.reverse()) await this.page.keyUp(m);
  }
  down(key) {
    return this.page.keyDown(key);
  }
  up(key) {
    return this.page.keyUp(key);
  }
  type(text) {
    return this.page.typeText(text);
  }
  insertText(text) {
    return this.page.insertText(text);
  }
}

class Locator {
  constructor(page, selector) {
    this.page = page;
    this.selector = selector;
  }
  waitFor({ state = "visible" } = {}) {
    return this.page.waitForSelector(this.selector, { state });
  }
  count() {
    return this.page.evaluate((s) => document.querySelectorAll(s).length, this.selector);
  }
  isVisible() {
    return this.page.isVisible(this.selector);
  }
  screenshot() {
    return this.page.elementScreenshot(this.selector);
  }
}

// Whether an element is there ("attached"), gone ("detached"), shown as Playwright counts it (a box
// of some size, not hidden: "visible") or not ("hidden").
const inState = ([selector, state]) => {
  const element = document.querySelector(selector);
  if (state === "attached" || state === "detached") return (element !== null) === (state === "attached");
  const box = element?.getBoundingClientRect();
  const visible = element !== null && box.width > 0 && box.height > 0 && getComputedStyle(element).visibility !== "hidden";
  return visible === (state === "visible");
};

class Page {
  constructor(context) {
    this.owner = context;
    this.errors = [];
    this.keyboard = new Keyboard(this);
  }
  context() {
    return this.owner;
  }
  inputValue(selector) {
    return this.evaluate((s) => document.querySelector(s).value, selector);
  }
  isDisabled(selector) {
    return this.evaluate((s) => document.querySelector(s).disabled, selector);
  }
  isChecked(selector) {
    return this.evaluate((s) => document.querySelector(s).checked, selector);
  }
  textContent(selector) {
    return this.evaluate((s) => document.querySelector(s).textContent, selector);
  }
  getAttribute(selector, name) {
    return this.evaluate(([s, n]) => document.querySelector(s).getAttribute(n), [selector, name]);
  }
  isVisible(selector) {
    return this.evaluate(inState, [selector, "visible"]);
  }
  focus(selector) {
    return this.evaluate((s) => document.querySelector(s).focus(), selector);
  }
  locator(selector) {
    return new Locator(this, selector);
  }
  waitForTimeout(ms) {
    return sleep(ms);
  }
  // As Playwright's: a page that is being replaced (a reload) has no document to ask for a
  // moment, and an evaluation that lands then is asked again, until the new document answers.
  async waitForFunction(fn, arg, { timeout = 30000 } = {}) {
    const end = Date.now() + timeout;
    let failed;
    for (;;) {
      try {
        if (await this.evaluate(fn, arg)) return;
      } catch (error) {
        failed = error;
      }
      if (Date.now() > end) throw new Error(`waited ${timeout} ms in vain for ${fn}${failed ? `: ${failed}` : ""}`);
      await sleep(10);
    }
  }
  waitForSelector(selector, { state = "visible" } = {}) {
    return this.waitForFunction(inState, [selector, state]);
  }
}

// ---- Firefox ESR over WebDriver BiDi.

// Display settings are preferences of the whole browser: a context that asks for any gets a
// browser of its own.
function firefoxPrefs({ colorScheme, reducedMotion, forcedColors } = {}) {
  const prefs = {
    // The tests' clipboard (Ctrl+V pastes what a test put there).
    "dom.events.testing.asyncClipboard": true,
    "dom.events.asyncClipboard.readText": true,
  };
  if (colorScheme) prefs["layout.css.prefers-color-scheme.content-override"] = colorScheme === "dark" ? 0 : 1;
  if (colorScheme) prefs["ui.systemUsesDarkTheme"] = colorScheme === "dark" ? 1 : 0;
  if (reducedMotion) prefs["ui.prefersReducedMotion"] = reducedMotion === "reduce" ? 1 : 0;
  if (forcedColors === "active") {
    const dark = colorScheme === "dark";
    Object.assign(prefs, {
      "browser.display.document_color_use": 2,
      "browser.display.use_system_colors": false,
      "browser.display.foreground_color": dark ? "#ffffff" : "#000000",
      "browser.display.background_color": dark ? "#000000" : "#ffffff",
    });
  }
  return prefs;
}

class FirefoxBrowser {
  own = new Set(); // the browsers of contexts with display settings, ended with this one
  async start(options = {}) {
    const puppeteer = (await import("puppeteer-core")).default;
    this.browser = await puppeteer.launch({
      browser: "firefox",
      executablePath: process.env.FIREFOX ?? "/usr/bin/firefox-esr",
      headless: true,
      extraPrefsFirefox: firefoxPrefs(options),
    });
    return this;
  }
  async newContext(options = {}) {
    const own = options.colorScheme || options.reducedMotion || options.forcedColors;
    const browser = own ? await new FirefoxBrowser().start(options) : this;
    if (own) this.own.add(browser);
    const context = new FirefoxContext(await browser.browser.createBrowserContext(), options, own ? browser : null);
    context.ended = () => this.own.delete(browser);
    return context;
  }
  async close() {
    for (const browser of this.own) await browser.close();
    this.own.clear();
    await this.browser.close();
  }
}

class FirefoxContext {
  constructor(context, options, ownBrowser) {
    this.inner = context;
    this.options = options;
    this.ownBrowser = ownBrowser;
    this.scripts = [];
    this.pages = [];
    this.listeners = [];
  }
  // Only in the site's documents: Firefox runs them in the blank document it makes on the way too.
  async addInitScript(fn, arg) {
    const script = `if (location.protocol === "http:") (${fn})(${arg === undefined ? "" : JSON.stringify(arg)});`;
    this.scripts.push(script);
    for (const page of this.pages) await page.inner.evaluateOnNewDocument(script);
  }
  async newPage() {
    const inner = await this.inner.newPage();
    // Firefox lets a script close a tab that has seen one page only (Exit would close it): the
    // tests' tabs come from a page before, as a person's do. What the tab records starts after it.
    await inner.goto("data:text/html,");
    const { viewport = { width: 1280, height: 720 }, deviceScaleFactor = 1 } = this.options;
    await inner.setViewport({ ...viewport, deviceScaleFactor });
    for (const script of this.scripts) await inner.evaluateOnNewDocument(script);
    const page = new FirefoxPage(this, inner);
    for (const [event, listener] of this.listeners) page.on(event, listener);
    this.pages.push(page);
    return page;
  }
  on(event, listener) {
    if (event !== "request") throw new Error(`no context event "${event}" here`);
    this.listeners.push([event, listener]);
    for (const page of this.pages) page.on(event, listener);
  }
  cookies() {
    return this.inner.cookies();
  }
  async setOffline(offline) {
    for (const page of this.pages) await page.inner.setOfflineMode(offline);
  }
  async close() {
    await this.inner.close();
    if (this.ownBrowser) {
      this.ended();
      await this.ownBrowser.close();
    }
  }
}

class FirefoxPage extends Page {
  constructor(context, inner) {
    super(context);
    this.inner = inner;
    inner.on("pageerror", (error) => this.errors.push(error.message));
    inner.on("console", (message) => {
      if (message.type() === "error") this.errors.push(message.text());
    });
  }
  on(event, listener) {
    if (event === "pageerror") this.inner.on("pageerror", listener);
    else if (event === "request") this.inner.on("request", (request) => listener({ url: () => request.url() }));
    else throw new Error(`no page event "${event}" here`);
  }
  evaluate(fn, arg) {
    return this.inner.evaluate(fn, arg);
  }
  async goto(url) {
    await this.inner.goto(url);
  }
  async reload() {
    await this.inner.reload();
  }
  click(selector) {
    return this.inner.click(selector);
  }
  keyDown(key) {
    return this.inner.keyboard.down(key === "Space" ? " " : key);
  }
  keyUp(key) {
    return this.inner.keyboard.up(key === "Space" ? " " : key);
  }
  typeText(text) {
    return this.inner.keyboard.type(text);
  }
  // Text put in as an input method would: BiDi has no such input (puppeteer's sendCharacter is a
  // script's edit, which no user makes), so it comes as keys.
  insertText(text) {
    return this.inner.keyboard.type(text);
  }
  screenshot({ path, fullPage } = {}) {
    return this.inner.screenshot({ path, fullPage });
  }
  async elementScreenshot(selector) {
    return Buffer.from(await (await this.inner.$(selector)).screenshot());
  }
  setClipboard(text) {
    return this.evaluate((clip) => navigator.clipboard.writeText(clip), text);
  }
  close() {
    this.owner.pages = this.owner.pages.filter((page) => page !== this);
    return this.inner.close();
  }
}

// ---- WebKitGTK's MiniBrowser over WebDriver.

const MINIBROWSER = process.env.MINIBROWSER ?? "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

// The drivers started here end with this process, also when the test runner ends it (a test that
// hangs): a driver left behind would keep its browser running.
const drivers = new Set();
process.on("exit", () => drivers.forEach((driver) => driver.kill()));
for (const signal of ["SIGTERM", "SIGINT"]) {
  process.once(signal, () => {
    drivers.forEach((driver) => driver.kill());
    process.kill(process.pid, signal);
  });
}

function freePort() {
  return new Promise((resolve) => {
    const server = createServer().listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Recorded in every page of the WebKit engine, which reports neither a page's errors nor its
// console: what the others report as the page's errors.
const recordErrors = () => {
  window.__errors = [];
  addEventListener("error", (event) => window.__errors.push(event.message));
  addEventListener("unhandledrejection", (event) => window.__errors.push(String(event.reason)));
  addEventListener("securitypolicyviolation", (event) => window.__errors.push(`refused: ${event.blockedURI}`));
  const error = console.error;
  console.error = (...args) => {
    window.__errors.push(args.join(" "));
    error.apply(console, args);
  };
};

// WebDriver has no scripts that run before a page's own, so each WebKit context reaches the site
// through a proxy of its own, which puts its init scripts at the head of every HTML page (served
// from the same origin, as the page's content policy asks). Going offline, it answers nothing.
class InitProxy {
  constructor(target) {
    this.target = new URL(target);
    this.scripts = [[recordErrors]];
    this.offline = false;
  }
  async start() {
    this.server = createServer((request, response) => this.handle(request, response));
    this.server.on("connection", (socket) => this.offline && socket.destroy());
    await new Promise((resolve) => this.server.listen(0, "127.0.0.1", resolve));
    this.origin = `http://127.0.0.1:${this.server.address().port}`;
    return this;
  }
  handle(request, response) {
    if (this.offline) return request.socket.destroy();
    if (request.url === "/__init.js") {
      const body = this.scripts.map(([fn, arg]) => `(${fn})(${arg === undefined ? "" : JSON.stringify(arg)});\n`).join("");
      response.writeHead(200, { "Content-Type": "text/javascript; charset=utf-8", "Cache-Control": "no-store" });
      return response.end(body);
    }
    const headers = { ...request.headers, host: this.target.host };
    const upstream = httpRequest({ host: this.target.hostname, port: this.target.port, path: request.url, method: request.method, headers }, (answer) => {
      if (!/^text\/html/.test(answer.headers["content-type"] ?? "")) {
        response.writeHead(answer.statusCode, answer.headers);
        return answer.pipe(response);
      }
      const chunks = [];
      answer.on("data", (chunk) => chunks.push(chunk));
      answer.on("end", () => {
        let body = Buffer.concat(chunks);
        if (answer.headers["content-encoding"] === "gzip") body = gunzipSync(body);
        const html = body.toString("utf8").replace(/<head[^>]*>/i, (head) => `${head}<script src="/__init.js"></script>`);
        const out = { ...answer.headers };
        delete out["content-encoding"];
        out["content-length"] = Buffer.byteLength(html);
        response.writeHead(answer.statusCode, out);
        response.end(request.method === "HEAD" ? undefined : html);
      });
    });
    upstream.on("error", () => response.destroy());
    request.pipe(upstream);
  }
  close() {
    this.server.closeAllConnections();
    return new Promise((resolve) => this.server.close(resolve));
  }
}

// Each context is a driver and browser of its own: whatever a failed test left open ends here.
class WebKitBrowser {
  contexts = new Set();
  async newContext(options = {}) {
    const context = new WebKitContext(options, this.contexts);
    this.contexts.add(context);
    return context.start();
  }
  async close() {
    for (const context of this.contexts) await context.close();
  }
}

class WebKitContext {
  constructor(options, open) {
    this.options = options;
    this.open = open;
    this.scripts = [];
    this.pages = [];
  }
  // A WebKitWebDriver and MiniBrowser of its own: its own storage, and the display settings as
  // GTK settings (a dark theme; no animations for reduced motion; GDK_SCALE for a scale factor).
  async start() {
    const { Builder } = await import("selenium-webdriver");
    this.config = mkdtempSync(join(tmpdir(), "kestrune-webkit-"));
    mkdirSync(join(this.config, "gtk-3.0"));
    const { colorScheme, reducedMotion, deviceScaleFactor = 1 } = this.options;
    writeFileSync(
      join(this.config, "gtk-3.0", "settings.ini"),
      `[Settings]\ngtk-theme-name=${colorScheme === "dark" ? "Adwaita-dark" : "Adwaita"}\n` +
        `gtk-enable-animations=${reducedMotion === "reduce" ? 0 : 1}\n`,
    );
    const port = await freePort();
    this.driverProcess = spawn(process.env.WEBKIT_DRIVER ?? "WebKitWebDriver", [`--port=${port}`], {
      stdio: "ignore",
      env: { ...process.env, XDG_CONFIG_HOME: this.config, GDK_SCALE: String(Math.round(deviceScaleFactor)) },
    });
    drivers.add(this.driverProcess);
    this.driverProcess.on("exit", () => drivers.delete(this.driverProcess));
    const server = `http://127.0.0.1:${port}`;
    for (let i = 0; ; i += 1) {
      try {
        if ((await fetch(`${server}/status`)).ok) break;
      } catch (error) {
        if (i > 200) throw error;
      }
      await sleep(25);
    }
    this.driver = await new Builder()
      .usingServer(server)
      .withCapabilities({ browserName: "MiniBrowser", "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] } })
      .build();
    this.firstWindow = await this.driver.getWindowHandle();
    return this;
  }
  async addInitScript(fn, arg) {
    this.scripts.push([fn, arg]);
    if (this.proxy) this.proxy.scripts.push([fn, arg]);
  }
  async newPage() {
    let handle = this.firstWindow;
    this.firstWindow = null;
    if (!handle) {
      await this.driver.switchTo().newWindow("window");
      handle = await this.driver.getWindowHandle();
    }
    this.current = handle;
    const page = new WebKitPage(this, handle);
    this.pages.push(page);
    return page;
  }
  async local(url) {
    const target = new URL(url);
    if (!this.proxy) {
      this.proxy = await new InitProxy(target.origin).start();
      this.proxy.scripts.push(...this.scripts);
    }
    if (this.proxy.target.origin !== target.origin) throw new Error(`one site per WebKit context: ${url}`);
    return `${this.proxy.origin}${target.pathname}${target.search}`;
  }
  async cookies() {
    return this.driver.manage().getCookies();
  }
  async setOffline(offline) {
    this.proxy.offline = offline;
  }
  on(event) {
    throw new Error(`no context event "${event}" here: ${LACKS.webkit.requests}`);
  }
  async close() {
    this.open.delete(this);
    await this.driver?.quit().catch(() => {});
    this.driverProcess?.kill();
    await this.proxy?.close();
    rmSync(this.config, { recursive: true, force: true });
  }
}

const WEBDRIVER_KEYS = {
  Enter: "\uE007",
  Escape: "\uE00C",
  Tab: "\uE004",
  Backspace: "\uE003",
  Delete: "\uE017",
  Home: "\uE011",
  End: "\uE010",
  ArrowLeft: "\uE012",
  ArrowUp: "\uE013",
  ArrowRight: "\uE014",
  ArrowDown: "\uE015",
  Space: " ",
  Shift: "\uE008",
  Control: "\uE009",
  Alt: "\uE00A",
  Meta: "\uE03D",
};

class WebKitPage extends Page {
  constructor(context, handle) {
    super(context);
    this.handle = handle;
    this.driver = context.driver;
  }
  async select() {
    if (this.owner.current !== this.handle) {
      await this.driver.switchTo().window(this.handle);
      this.owner.current = this.handle;
    }
    return this.driver;
  }
  on(event) {
    throw new Error(`no page event "${event}" here`);
  }
  // Whatever the page's script gives, a promise awaited; an exception thrown here as well.
  async evaluate(fn, arg) {
    const driver = await this.select();
    // A script's text runs as WebDriver's own function body (the page's content policy forbids eval).
    if (typeof fn === "string") return driver.executeScript(fn);
    const call = typeof fn === "function" ? `(${fn})(arguments.length > 1 ? arguments[0] : undefined)` : `(0, eval)(${JSON.stringify(fn)})`;
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => ${call}).then(
        (value) => done({ value: value === undefined ? null : value }),
        (error) => done({ error: String(error && error.stack ? error.message + "\\n" + error.stack : error) }));`;
    const result = await (arg === undefined ? driver.executeAsyncScript(script) : driver.executeAsyncScript(script, arg));
    if (result.error !== undefined) throw new Error(result.error);
    return result.value;
  }
  async collectErrors() {
    return (await this.evaluate(() => window.__errors ?? [])).concat(this.errors);
  }
  async fitViewport() {
    const { viewport = { width: 1280, height: 720 } } = this.owner.options;
    const window = this.driver.manage().window();
    await window.setRect({ width: viewport.width, height: viewport.height });
    const [width, height] = await this.evaluate(() => [innerWidth, innerHeight]);
    if (width !== viewport.width || height !== viewport.height) {
      await window.setRect({ width: 2 * viewport.width - width, height: 2 * viewport.height - height });
    }
  }
  async goto(url) {
    const driver = await this.select();
    await driver.get(await this.owner.local(url));
    if (!this.fitted) {
      this.fitted = true;
      await this.fitViewport();
    }
  }
  async reload() {
    await (await this.select()).navigate().refresh();
  }
  // A pointer's press and release on the element's middle (WebDriver's own element click focuses
  // the element first, which no click of a person's mouse does).
  async click(selector) {
    const driver = await this.select();
    const { By } = await import("selenium-webdriver");
    const element = await driver.findElement(By.css(selector));
    await this.evaluate((s) => document.querySelector(s).scrollIntoView({ block: "nearest", inline: "nearest" }), selector);
    await driver.actions().move({ origin: element }).press().release().perform();
  }
  async keyDown(key) {
    await (await this.select()).actions().keyDown(WEBDRIVER_KEYS[key] ?? key).perform();
  }
  async keyUp(key) {
    await (await this.select()).actions().keyUp(WEBDRIVER_KEYS[key] ?? key).perform();
  }
  async typeText(text) {
    await (await this.select()).actions().sendKeys(text).perform();
  }
  insertText(text) {
    return this.typeText(text);
  }
  async screenshot({ path } = {}) {
    const picture = Buffer.from(await (await this.select()).takeScreenshot(), "base64");
    if (path) writeFileSync(path, picture);
    return picture;
  }
  async elementScreenshot(selector) {
    const driver = await this.select();
    const { By } = await import("selenium-webdriver");
    return Buffer.from(await (await driver.findElement(By.css(selector))).takeScreenshot(), "base64");
  }
  // WebKit lets no script write the clipboard: the text goes there as another program puts it.
  // xclip serves it from the background, and may take it over only after it has ended: it is read
  // back until it is there.
  async setClipboard(text) {
    await new Promise((resolve, reject) => {
      const xclip = spawn("xclip", ["-selection", "clipboard"], { stdio: ["pipe", "ignore", "ignore"] });
      xclip.on("error", reject);
      xclip.on("exit", (status) => (status === 0 ? resolve() : reject(new Error(`xclip ended with status ${status}`))));
      xclip.stdin.end(text);
    });
    const read = () =>
      new Promise((resolve) =>
        execFile("xclip", ["-selection", "clipboard", "-o"], { maxBuffer: 1 << 24 }, (error, out) => resolve(error ? null : out)),
      );
    for (let i = 0; (await read()) !== text; i += 1) {
      if (i === 200) throw new Error("the clipboard does not take the text");
      await sleep(10);
    }
  }
  // WebDriver opens a window only from another one: the last page of a context leaves a blank
  // window behind, for the next.
  async close() {
    const driver = await this.select();
    let spare = null;
    if (this.owner.pages.length === 1) {
      await driver.switchTo().newWindow("window");
      spare = await driver.getWindowHandle();
      await driver.switchTo().window(this.handle);
    }
    await driver.close();
    this.owner.pages = this.owner.pages.filter((page) => page !== this);
    this.owner.firstWindow = spare;
    this.owner.current = null;
    if (spare) {
      await driver.switchTo().window(spare);
      this.owner.current = spare;
    }
  }
}
