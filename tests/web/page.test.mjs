// The page as a whole: its inputs kept per run.browser, the end of the program, offline use through the
// service worker, what the browser's accessibility tree and axe-core make of it, its layout on a
// phone, a computer and at 200 % zoom, and that it talks to no other host.
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, test } from "node:test";
import { DESKTOP, PHONE, drawn, errors, fill, focused, lacks, open, ready, serve, servedPage, shotPath, site, slots, violations } from "./support.mjs";

const run = servedPage();

const KEYS = ["Min", "Max", "Stellen", "Sort", "Doppelt"];
const stored = (page) =>
  page.evaluate(() => Object.fromEntries(Object.keys(localStorage).sort().map((key) => [key, localStorage.getItem(key)])));

describe("inputs kept per browser", () => {
  test("what the user set is there after a reload, stored as the desktop stores it", async () => {
    const context = await run.browser.newContext();
    const page = await open(run.browser, run.url, { context });
    await fill(page, "MinZ", "5");
    await fill(page, "MaxZ", "20");
    await fill(page, "STX", "7");
    await page.click("#DPPBox");
    await page.click("#SOC");
    assert.deepEqual(await stored(page), { Doppelt: "1", Max: "20", Min: "5", Sort: "0", Stellen: "7" });
    await page.reload();
    await ready(page);
    assert.deepEqual(
      await page.evaluate(() => ["MinZ", "MaxZ", "STX"].map((id) => document.getElementById(id).value)),
      ["5", "20", "7"],
    );
    assert.equal(await page.isChecked("#DPP"), true);
    assert.equal(await page.isChecked("#SOC"), false);
    assert.equal(await page.isDisabled("#SO"), false);
    await context.close();
  });

  test("a closed tab keeps the last edit", async () => {
    const context = await run.browser.newContext();
    const page = await open(run.browser, run.url, { context });
    await fill(page, "MaxZ", "42");
    await page.close();
    const again = await open(run.browser, run.url, { context });
    assert.equal(await again.inputValue("#MaxZ"), "42");
    await context.close();
  });

  // A damaged or foreign value goes through the field's own rules, as a stored setting does on the
  // desktop: the range fields make a number of it, the count field cuts it to two characters (a
  // count that is no number disables OK). The page always starts.
  const DAMAGED = [
    { name: "words", items: { Min: "abc", Max: "zwanzig", Stellen: "viele" }, shown: ["0", "0", "vi"], ok: false },
    { name: "empty texts", items: { Min: "", Max: "", Stellen: "" }, shown: ["0", "0", ""], ok: false },
    { name: "too large", items: { Min: "1e308", Max: "123", Stellen: "999999" }, shown: ["1", "12", "10"], ok: true },
    { name: "JSON of another program", items: { Min: '{"a":1}', Max: "[7]", Stellen: "null" }, shown: ["0", "0", "nu"], ok: false },
    // The largest double, 1797693134862315708…, begins the text of any larger number.
    { name: "a megabyte", items: { Min: "7".repeat(1 << 20), Max: "-5x", Stellen: " 3" }, shown: ["17", "-5", " 3"], ok: true },
  ];
  for (const damaged of DAMAGED) {
    test(`damaged stored values: ${damaged.name}`, async () => {
      const context = await run.browser.newContext();
      await context.addInitScript((items) => {
        if (sessionStorage.getItem("seeded")) return;
        sessionStorage.setItem("seeded", "1");
        for (const [key, value] of Object.entries(items)) localStorage.setItem(key, value);
        localStorage.setItem("Sort", "ja");
        localStorage.setItem("Doppelt", "");
      }, damaged.items);
      const page = await open(run.browser, run.url, { context });
      assert.deepEqual(
        await page.evaluate(() => ["MinZ", "MaxZ", "STX"].map((id) => document.getElementById(id).value)),
        damaged.shown,
      );
      assert.equal(await page.isDisabled("#OK"), !damaged.ok);
      // Any text but "0" is on, as on the desktop.
      assert.equal(await page.isChecked("#SOC"), true);
      assert.equal(await page.isChecked("#DPP"), true);
      assert.deepEqual(await errors(page), []);
      await context.close();
    });
  }

  test("a browser that refuses storage still runs the page, and says at the end that nothing was kept", async () => {
    const context = await run.browser.newContext();
    await context.addInitScript(() => {
      Object.defineProperty(window, "localStorage", {
        get() {
          throw new DOMException("The operation is insecure.", "SecurityError");
        },
      });
    });
    const page = await open(run.browser, run.url, { context });
    assert.equal(await page.inputValue("#MaxZ"), "99");
    await page.keyboard.press("Enter");
    await drawn(page);
    await page.keyboard.press("Escape");
    await page.locator("#ended").waitFor({ state: "visible" });
    assert.match(await page.textContent("#ended"), /konnten nicht gespeichert werden/);
    // Each refused write is reported on the console, and nothing else goes wrong.
    const reported = /^Kestrune: "\w+" could not be stored: SecurityError/;
    assert.deepEqual((await errors(page)).filter((error) => !reported.test(error)), []);
    await context.close();
  });

  test("Exit and Esc save, end the page in one line, and start again from it", async () => {
    for (const how of ["#EX", "Escape"]) {
      const context = await run.browser.newContext();
      const page = await open(run.browser, run.url, { context });
      await fill(page, "STX", "4");
      if (how === "Escape") await page.keyboard.press("Escape");
      else await page.click(how);
      const ended = page.locator("#ended");
      await ended.waitFor({ state: "visible" });
      assert.equal(await page.textContent("#ended-text"), "Kestrune ist beendet.");
      assert.equal(await page.isVisible("#form"), false);
      assert.equal(await focused(page), "again");
      assert.equal(await page.evaluate(() => localStorage.getItem("Stellen")), "4");
      await page.evaluate(() => (window.endedPage = true));
      await page.click("#again");
      // The new document, once it is there (a reload has none for a moment).
      await page.waitForFunction(() => !window.endedPage && document.documentElement?.hasAttribute("data-ready"));
      assert.equal(await page.inputValue("#STX"), "4");
      await context.close();
    }
  });

  // A draw and an edit: what the page keeps and what it asks for meanwhile.
  async function drawAndEdit(context) {
    const page = await open(run.browser, run.url, { context });
    await page.keyboard.press("Enter");
    await drawn(page);
    await fill(page, "MinZ", "3");
    return page;
  }

  test("nothing is stored but the five inputs", async () => {
    const context = await run.browser.newContext();
    const page = await drawAndEdit(context);
    assert.deepEqual(Object.keys(await stored(page)).sort(), [...KEYS].sort());
    assert.deepEqual(await context.cookies(), []);
    assert.deepEqual(await page.evaluate(() => sessionStorage.length), 0);
    assert.deepEqual(await errors(page), [], "no request refused by the page's content policy either");
    await context.close();
  });

  test("nothing is asked of another host", { skip: lacks("requests") }, async () => {
    const context = await run.browser.newContext();
    const requests = [];
    context.on("request", (request) => requests.push(request.url()));
    const page = await drawAndEdit(context);
    assert.ok(requests.some((url) => url.endsWith("page.js")), `the page's own requests seen: ${requests}`);
    const foreign = requests.filter((url) => !url.startsWith(run.url));
    assert.deepEqual(foreign, []);
    assert.deepEqual(await errors(page), []);
    await context.close();
  });
});

describe("offline", () => {
  test("a second visit with the network off works in full", async () => {
    const context = await run.browser.newContext();
    const page = await open(run.browser, run.url, { context });
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve));
      }
    });
    const cached = await page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open(names[0]);
      return (await cache.keys()).map((request) => new URL(request.url).pathname.slice(1)).sort();
    });
    const files = readdirSync(site).filter((name) => name !== "sw.js");
    assert.deepEqual(cached, ["", ...files].sort());
    await context.setOffline(true);
    await page.reload();
    await ready(page);
    await fill(page, "STX", "3");
    await page.keyboard.press("Enter");
    await drawn(page);
    assert.equal(numbersIn(await slots(page)), 3);
    await context.close();
  });

  test("a new version replaces the cache of the one before", async () => {
    // A copy of the site, published anew with other contents: its worker names another cache.
    const copy = mkdtempSync(join(tmpdir(), "kestrune-site-"));
    cpSync(site, copy, { recursive: true });
    const copyServer = await serve(copy);
    try {
      const context = await run.browser.newContext();
      const page = await open(run.browser, copyServer.url, { context });
      const cachesNow = () =>
        page.evaluate(async () => {
          await navigator.serviceWorker.ready;
          return caches.keys();
        });
      const worker = readFileSync(join(copy, "sw.js"), "utf8");
      const first = worker.match(/const CACHE = "(kestrune-\d+\.\d+-[0-9a-f]{16})";/)?.[1];
      assert.ok(first, "the worker names its cache by version and contents");
      assert.deepEqual(await cachesNow(), [first]);
      const second = first.replace(/-[0-9a-f]{16}$/, "-0123456789abcdef");
      writeFileSync(join(copy, "page.js"), `${readFileSync(join(copy, "page.js"), "utf8")}\n// new\n`);
      writeFileSync(join(copy, "sw.js"), worker.replace(first, second));
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
      // The new worker keeps its files, then takes over and deletes the cache before it.
      const names = await page.evaluate(async (name) => {
        for (let i = 0; i < 100 && (await caches.keys()).join() !== name; i += 1) {
          await new Promise((resolve) => setTimeout(resolve, 100));
        }
        return caches.keys();
      }, second);
      assert.deepEqual(names, [second]);
      const kept = await page.evaluate(async (name) => {
        const cache = await caches.open(name);
        const hit = await cache.match(new URL("page.js", location.href).href);
        return hit ? hit.text() : (await cache.keys()).map((request) => request.url).join(" ");
      }, second);
      assert.match(kept, /\/\/ new\n$/, "the new version's files are kept");
      await context.close();
    } finally {
      copyServer.stop();
      rmSync(copy, { recursive: true, force: true });
    }
  });
});

function numbersIn(captions) {
  return captions.filter((caption) => caption !== "__").length;
}

describe("accessibility", () => {
  // The browser's own accessibility tree, as a screen reader gets it.
  async function tree(page) {
    const session = await page.context().newCDPSession(page);
    const { nodes } = await session.send("Accessibility.getFullAXTree");
    await session.detach();
    return nodes
      .filter((node) => !node.ignored)
      .map((node) => ({ role: node.role?.value, name: node.name?.value ?? "" }))
      .filter((node) => node.name !== "" || ["textbox", "checkbox", "button", "listitem"].includes(node.role));
  }
  const has = (nodes, role, name) => nodes.some((node) => node.role === role && node.name === name);

  test("every control by its label and each slot by its number", { skip: lacks("accessibility tree") }, async () => {
    const page = await open(run.browser, run.url);
    assert.equal(await page.evaluate(() => document.querySelector("title").textContent), "Kestrune  v0.01");
    let nodes = await tree(page);
    const expected = [
      ["textbox", "kleinste Zahl (0-xx):"],
      ["textbox", "größte Zahl (xx-99):"],
      ["textbox", "Anzahl der Zahlen:"],
      ["checkbox", "Doppelte Zahlen"],
      ["checkbox", "automatisch sortieren"],
      ["button", "OK"],
      ["button", "Sortieren"],
      ["button", "Exit"],
      ["list", "Gezogen: 00, 00, 00, 00, 00, 00, 00, 00, 00, 00"],
      ["StaticText", "Zahl 1: 00"],
      ["StaticText", "Zahl 10: 00"],
    ];
    for (const [role, name] of expected) {
      assert.ok(has(nodes, role, name), `${role} "${name}" in ${JSON.stringify(nodes)}`);
    }
    assert.equal(nodes.filter((node) => node.role === "listitem").length, 10, "ten slots in the list");
    const controls = nodes.filter((node) => ["textbox", "checkbox", "button"].includes(node.role));
    assert.ok(controls.every((node) => node.name !== ""), "no control without a name");
    assert.deepEqual(
      await page.evaluate(() => ["aria-live", "aria-atomic"].map((a) => document.getElementById("said").getAttribute(a))),
      ["polite", "true"],
    );
    await page.keyboard.press("Enter");
    await drawn(page);
    nodes = await tree(page);
    const captions = await slots(page);
    assert.ok(has(nodes, "list", `Gezogen: ${captions.join(", ")}`));
    assert.ok(has(nodes, "StaticText", `Zahl 4: ${captions[3]}`));
    await page.context().close();
  });

  test("nothing is said during the rolling passes, and the series once at the end", async () => {
    const page = await open(run.browser, run.url);
    const log = await page.evaluate(async () => {
      const changes = [];
      const ok = document.getElementById("OK");
      const observer = new MutationObserver((records) => {
        for (const record of records) {
          const node = record.target.nodeType === 1 ? record.target : record.target.parentElement;
          const what = node.closest("#said") ? "announced" : node.closest(".said") ? "slot name" : record.attributeName === "aria-label" ? "series name" : "";
          // Observed after each task: while OK takes no input, a rolling pass has just run.
          const drawing = ok.disabled || ok.getAttribute("aria-disabled") === "true";
          if (what) changes.push(`${what}${drawing ? " during the draw" : ""}`);
        }
      });
      observer.observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
      ok.click();
      await new Promise((resolve) => {
        const check = () => (!ok.disabled && ok.getAttribute("aria-disabled") !== "true" ? resolve() : setTimeout(check, 5));
        setTimeout(check, 5);
      });
      await new Promise((resolve) => setTimeout(resolve, 50));
      observer.disconnect();
      return changes;
    });
    assert.ok(!log.some((what) => what.endsWith("during the draw")), JSON.stringify(log));
    assert.equal(log.filter((what) => what === "series name").length, 1, JSON.stringify(log));
    assert.equal(log.filter((what) => what === "announced").length, 1, JSON.stringify(log));
    assert.equal(log.at(-1), "announced");
    await page.context().close();
  });

  for (const [name, options] of [["computer", DESKTOP], ["phone", PHONE]]) {
    test(`axe-core finds nothing on the ${name}, nor in the refusal`, async () => {
      const context = await run.browser.newContext(options);
      const page = await open(run.browser, run.url, { context });
      assert.deepEqual(await violations(page), []);
      await fill(page, "MinZ", "95");
      await page.keyboard.press("Enter");
      await page.locator("dialog#message").waitFor({ state: "visible" });
      assert.deepEqual(await violations(page), []);
      await page.keyboard.press("Enter");
      await context.close();
    });
  }
});

describe("layout", () => {
  const VIEWS = [
    { name: "phone-360x740", options: PHONE, target: 44 },
    { name: "computer-1280x800", options: DESKTOP },
    { name: "computer-1280x800-zoom-200", options: { viewport: { width: 640, height: 400 }, deviceScaleFactor: 2 } },
    { name: "computer-smallest-window", options: { viewport: { width: 300, height: 300 } } },
    // Reflow (WCAG 1.4.10): 320 CSS pixels wide, as 1280 at 400 % zoom.
    { name: "reflow-320", options: { viewport: { width: 320, height: 256 } } },
  ];
  for (const view of VIEWS) {
    test(`nothing cut, nothing scrolled sideways: ${view.name}`, async () => {
      const context = await run.browser.newContext(view.options);
      const page = await open(run.browser, run.url, { context });
      await page.keyboard.press("Enter");
      await drawn(page);
      const report = await page.evaluate(() => {
        const form = document.getElementById("form").getBoundingClientRect();
        const ids = ["Frame1", "Frame2", "Frame3", "Label1", "Label2", "Label3", "MinZ", "MaxZ", "STX", "DPPBox", "OK", "SO", "SOC", "EX"];
        const boxes = Object.fromEntries(
          [...ids, ...[...Array(10).keys()].map((i) => `Z${i}`)].map((id) => {
            const element = document.getElementById(id);
            const box = element.getBoundingClientRect();
            return [id, { left: box.left, right: box.right, top: box.top, bottom: box.bottom, width: box.width, height: box.height,
              cut: element.scrollWidth > element.clientWidth + 1 || element.scrollHeight > element.clientHeight + 1 }];
          }),
        );
        return { scroll: document.documentElement.scrollWidth, width: window.innerWidth, form: { left: form.left, right: form.right, top: form.top, bottom: form.bottom, width: form.width }, boxes };
      });
      await page.screenshot({ path: shotPath(view.name), fullPage: true });
      assert.ok(report.scroll <= report.width, `page ${report.scroll} px wide in a ${report.width} px viewport`);
      // At least the desktop's size (281 pixels) wherever the viewport holds it, the full width of a phone.
      assert.ok(report.form.width >= Math.min(281, report.width) - 1, `form ${report.form.width} px wide`);
      if (view.target) assert.ok(report.form.width >= report.width - 1, "the full width of the phone");
      for (const [id, box] of Object.entries(report.boxes)) {
        if (id.startsWith("Frame")) continue;
        assert.ok(!box.cut, `${id}: its text does not fit`);
        // Frame1 starts above the client area, as on the desktop; every control lies inside it.
        assert.ok(box.left >= report.form.left - 1 && box.right <= report.form.right + 1, `${id} inside across`);
        assert.ok(box.top >= report.form.top - 1 && box.bottom <= report.form.bottom + 1, `${id} inside down`);
      }
      const b = report.boxes;
      // The same places relative to each other: slots in one row left to right, fields below them,
      // buttons below the fields, in their order.
      for (let i = 1; i < 10; i += 1) {
        assert.ok(Math.abs(b[`Z${i}`].top - b.Z0.top) < 1 && b[`Z${i}`].left > b[`Z${i - 1}`].right, `Z${i} in the row`);
      }
      assert.ok(b.Z0.bottom <= b.MinZ.top && b.MinZ.bottom <= b.MaxZ.top && b.MaxZ.bottom <= b.OK.top);
      assert.ok(b.Label1.right <= b.MinZ.left && b.MinZ.right <= b.Label3.left && b.Label3.right <= b.STX.left);
      assert.ok(b.OK.right <= b.SO.left && b.SO.right <= b.EX.left && b.SOC.left >= b.OK.right);
      if (view.target) {
        for (const id of ["OK", "SO", "EX", "SOC", "DPPBox"]) {
          assert.ok(b[id].width >= view.target - 0.5 && b[id].height >= view.target - 0.5, `${id} ${b[id].width} x ${b[id].height}`);
        }
        for (const id of ["MinZ", "MaxZ", "STX"]) assert.ok(b[id].height >= view.target - 0.5, `${id} ${b[id].height} high`);
        // A phone zooms into a field whose text is smaller than 16 pixels.
        const sizes = await page.evaluate(() => ["MinZ", "MaxZ", "STX"].map((id) => parseFloat(getComputedStyle(document.getElementById(id)).fontSize)));
        assert.ok(sizes.every((size) => size >= 16), `field text ${sizes}`);
        assert.deepEqual(
          await page.evaluate(() => ["MinZ", "MaxZ", "STX"].map((id) => document.getElementById(id).inputMode)),
          ["tel", "tel", "numeric"],
        );
      }
      await context.close();
    });
  }
});
