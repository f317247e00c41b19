// Drawing in the page: the series, the two refusals in a modal dialog the draw waits for, an
// inverted range put in order, sorting, a held Enter, the focus order, and a page that keeps
// painting during the rolling passes.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { clip, drawn, errors, focused, listen, okTakesInput, open, servedPage, slots } from "./support.mjs";

const run = servedPage();

// A page whose inputs were stored before: the core reads them at start.
async function withInputs(inputs) {
  const context = await run.browser.newContext();
  await context.addInitScript((items) => {
    if (sessionStorage.getItem("seeded")) return;
    sessionStorage.setItem("seeded", "1");
    for (const [key, value] of Object.entries(items)) localStorage.setItem(key, value);
  }, inputs);
  return open(run.browser, run.url, { context });
}

// Each rolling pass waits 20 ms longer for the page, and while window.held is set the draw waits
// on its next pass, so that a test's input comes while it runs, however slow the browser's driver.
const slowPasses = () => {
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function postMessage(...args) {
    const send = () => (window.held ? setTimeout(send, 10) : post.apply(this, args));
    setTimeout(send, 20);
  };
};

const numbers = (captions) => captions.filter((c) => c !== "__").map(Number);
const ascending = (list) => list.every((n, i) => i === 0 || list[i - 1] <= n);

describe("draw", () => {
  test("Enter draws the count of different numbers in the range, sorted, and tells the series once", async () => {
    const page = await withInputs({ Min: "5", Max: "20", Stellen: "7", Sort: "1", Doppelt: "0" });
    await listen(page);
    await page.keyboard.press("Enter");
    await drawn(page);
    const shown = await slots(page);
    assert.deepEqual(shown.slice(7), ["__", "__", "__"]);
    const drawnNumbers = numbers(shown);
    assert.equal(drawnNumbers.length, 7);
    assert.ok(drawnNumbers.every((n) => n >= 5 && n <= 20), shown.join(" "));
    assert.equal(new Set(drawnNumbers).size, 7, "no number twice");
    assert.ok(ascending(drawnNumbers), shown.join(" "));
    assert.ok(shown.slice(0, 7).every((c) => c.length === 2), "two characters each");
    const series = `Gezogen: ${shown.slice(0, 7).join(", ")}`;
    assert.equal(await page.getAttribute("#Frame1", "aria-label"), series);
    assert.deepEqual(await page.evaluate(() => window.said), [series], "told once, at the end");
    assert.equal(await page.evaluate(() => document.querySelector("#Z2 .said").textContent), `Zahl 3: ${shown[2]}`);
    assert.equal(await page.evaluate(() => document.querySelector("#Z8 .said").textContent), "Zahl 9: leer");
    assert.deepEqual(await errors(page), []);
    await page.context().close();
  });

  const REFUSALS = [
    {
      name: "too few numbers in the range without duplicates",
      inputs: { Min: "95", Max: "99", Stellen: "10", Doppelt: "0" },
      text: "   Kleinste + 9 muss weniger als Größte sein oder doppelte Zahlen erlauben !   ",
      answer: "Enter",
    },
    {
      name: "an empty range with duplicates",
      inputs: { Min: "5", Max: "5", Stellen: "3", Doppelt: "1" },
      text: "   Kleinste = Größte geht nicht !   ",
      answer: "Escape",
    },
  ];
  for (const refusal of REFUSALS) {
    test(`refused: ${refusal.name}`, async () => {
      const page = await withInputs(refusal.inputs);
      const before = await slots(page);
      await page.keyboard.press("Enter");
      const dialog = page.locator("dialog#message");
      await dialog.waitFor({ state: "visible" });
      assert.equal(await page.textContent("#message-title"), "FEHLER:");
      assert.equal(await page.textContent("#message-text"), refusal.text);
      // The dialog has the focus, named by its title and text together: a screen reader says
      // both once (Orca 48 says a focused dialog's description twice), and nothing else of it.
      assert.equal(await focused(page), "message");
      assert.deepEqual(
        await page.evaluate(() => ["aria-labelledby", "aria-describedby"].map((a) => document.getElementById("message").getAttribute(a))),
        ["message-title message-text", null],
      );
      assert.equal(await page.evaluate(() => document.getElementById("message").matches(":modal")), true);
      // The draw waits for the dialog: OK stays disabled, and a click on the form reaches nothing.
      assert.equal(await okTakesInput(page), false);
      await page.keyboard.press(refusal.answer);
      await drawn(page);
      assert.equal(await dialog.isVisible(), false);
      assert.deepEqual(await slots(page), before, "nothing drawn");
      assert.equal(await page.isVisible("#ended"), false, `${refusal.answer} answered the message, it did not end the page`);
      await page.context().close();
    });
  }

  test("with duplicates an inverted range is put in order and drawn from", async () => {
    const page = await withInputs({ Min: "20", Max: "3", Stellen: "10", Doppelt: "1", Sort: "0" });
    await page.click("#OK");
    await drawn(page);
    assert.equal(await page.inputValue("#MinZ"), "3");
    assert.equal(await page.inputValue("#MaxZ"), "20");
    const drawnNumbers = numbers(await slots(page));
    assert.equal(drawnNumbers.length, 10);
    assert.ok(drawnNumbers.every((n) => n >= 3 && n <= 20), drawnNumbers.join(" "));
    await page.context().close();
  });

  test("without auto-sort the sort button is enabled and sorts the series", async () => {
    const page = await withInputs({ Min: "0", Max: "99", Stellen: "10", Sort: "0" });
    assert.equal(await page.isDisabled("#SO"), false);
    // Unsorted draws come out in order now and then: draw until one does not.
    let shown = [];
    for (let i = 0; i < 20 && ascending(numbers(shown)); i += 1) {
      await page.click("#OK");
      await drawn(page);
      shown = await slots(page);
    }
    assert.ok(!ascending(numbers(shown)), "an unsorted series");
    await page.click("#SO");
    const sorted = numbers(await slots(page));
    assert.deepEqual(sorted, [...numbers(shown)].sort((a, b) => a - b));
    // The auto-sort box lies on the sort button: a click on it toggles auto-sort, not the button.
    await page.click("#SOC");
    assert.equal(await page.isChecked("#SOC"), true);
    assert.equal(await page.isDisabled("#SO"), true);
    await page.context().close();
  });

  test("a held Enter draws once, and again when pressed anew", async () => {
    const page = await open(run.browser, run.url);
    await listen(page);
    await page.keyboard.down("Enter");
    for (let i = 0; i < 8; i += 1) {
      await page.keyboard.down("Enter"); // the key's repeats
      await page.waitForTimeout(30);
    }
    await page.keyboard.up("Enter");
    await drawn(page);
    await page.waitForTimeout(200);
    assert.equal((await page.evaluate(() => window.said)).length, 1);
    await page.keyboard.press("Enter");
    await drawn(page);
    await page.waitForTimeout(200);
    assert.equal((await page.evaluate(() => window.said)).length, 2);
    await page.context().close();
  });

  test("Enter draws from every control; access keys press their buttons", async () => {
    const page = await withInputs({ Sort: "0" });
    await listen(page);
    for (const id of ["MinZ", "MaxZ", "STX", "DPP", "SOC", "SO", "EX", "OK"]) {
      await page.focus(`#${id}`);
      await page.keyboard.press("Enter");
      await drawn(page);
    }
    await page.waitForTimeout(200);
    assert.equal((await page.evaluate(() => window.said)).length, 8);
    await page.keyboard.press("Alt+O");
    await drawn(page);
    await page.waitForTimeout(200);
    assert.equal((await page.evaluate(() => window.said)).length, 9);
    await page.keyboard.press("Alt+S");
    assert.ok(ascending(numbers(await slots(page))), "Alt+S sorted");
    await page.keyboard.press("Alt+X");
    await page.locator("#ended").waitFor({ state: "visible" });
    await page.context().close();
  });

  test("Tab and Shift+Tab follow the window's focus order and pass over what is disabled", async () => {
    const page = await withInputs({ Sort: "0" });
    assert.equal(await focused(page), "OK");
    const forward = [];
    for (let i = 0; i < 8; i += 1) {
      await page.keyboard.press("Tab");
      forward.push(await focused(page));
    }
    assert.deepEqual(forward, ["SOC", "SO", "EX", "MinZ", "MaxZ", "STX", "DPP", "OK"]);
    await page.keyboard.press("Shift+Tab");
    assert.equal(await focused(page), "DPP");
    // Auto-sort on: the sort button is passed over.
    await page.focus("#SOC");
    await page.keyboard.press("Space");
    await page.keyboard.press("Tab");
    assert.equal(await focused(page), "EX");
    await page.context().close();
  });

  test("a stored count of 0 starts with OK disabled and the focus on the auto-sort box", async () => {
    const page = await withInputs({ Stellen: "0" });
    assert.equal(await page.isDisabled("#OK"), true);
    assert.equal(await focused(page), "SOC");
    await listen(page);
    await page.keyboard.press("Enter");
    await page.waitForTimeout(200);
    assert.deepEqual(await page.evaluate(() => window.said), []);
    await page.context().close();
  });

  test("OK keeps the focus for the whole draw and takes nothing meanwhile", async () => {
    const page = await withInputs({ Min: "0", Max: "99", Stellen: "10" });
    assert.equal(await focused(page), "OK");
    const seen = await page.evaluate(async () => {
      const ok = document.getElementById("OK");
      const frames = [];
      let running = true;
      const sample = () => {
        frames.push([document.activeElement?.id ?? "", ok.disabled, ok.getAttribute("aria-disabled")]);
        if (running) requestAnimationFrame(sample);
      };
      ok.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
      requestAnimationFrame(sample);
      await new Promise((resolve) => {
        const check = () => (ok.getAttribute("aria-disabled") !== "true" ? resolve() : setTimeout(check, 5));
        setTimeout(check, 5);
      });
      running = false;
      return frames;
    });
    const during = seen.filter(([, , aria]) => aria === "true");
    assert.ok(during.length >= 1, `frames during the draw: ${JSON.stringify(seen)}`);
    assert.ok(seen.every(([id, disabled]) => id === "OK" && !disabled), JSON.stringify(seen));
    await drawn(page);
    await page.context().close();
  });

  test("while a draw runs nothing reaches a control: typing, a paste, text put in, a click on a box", async () => {
    const context = await run.browser.newContext({ permissions: ["clipboard-read", "clipboard-write"] });
    await context.addInitScript(slowPasses);
    const page = await open(run.browser, run.url, { context });
    await clip(page, "42");
    const boxes = async () => [await page.isChecked("#DPP"), await page.isChecked("#SOC")];
    const before = await boxes();
    await page.evaluate(() => (window.held = true));
    await page.keyboard.press("Enter");
    assert.equal(await okTakesInput(page), false, "the draw runs");
    await page.click("#MinZ");
    await page.keyboard.type("5");
    await page.keyboard.press("ControlOrMeta+V");
    await page.keyboard.insertText("7");
    await page.click("#DPPBox");
    await page.click("#SOC");
    assert.equal(await okTakesInput(page), false, "all of it came while the draw ran");
    await page.evaluate(() => (window.held = false));
    await drawn(page);
    assert.equal(await page.inputValue("#MinZ"), "0");
    assert.deepEqual(await boxes(), before, "neither box changed");
    assert.deepEqual(
      await page.evaluate(() => ["Min", "Doppelt", "Sort"].map((key) => localStorage.getItem(key))),
      ["0", before[0] ? "1" : "0", before[1] ? "1" : "0"],
      "what the form holds",
    );
    // The page and the form agree afterwards: the field takes a digit as it always does.
    await page.click("#MinZ");
    await page.keyboard.type("5");
    assert.equal(await page.inputValue("#MinZ"), "5");
    assert.deepEqual(await errors(page), []);
    await context.close();
  });

  test("the page paints and stays alive during the rolling passes", async () => {
    // Range 0..99: about a hundred passes, half a second.
    const page = await withInputs({ Min: "0", Max: "99", Stellen: "10", Sort: "0" });
    const seen = await page.evaluate(async () => {
      const frames = [];
      let ticks = 0;
      let running = true;
      const timer = setInterval(() => (ticks += 1), 10);
      const sample = () => {
        frames.push([...document.querySelectorAll("#Frame1 .shown")].map((s) => s.textContent).join(" "));
        if (running) requestAnimationFrame(sample);
      };
      requestAnimationFrame(sample);
      // Seeded random draws vary in length: draw until one takes several frames.
      for (let i = 0; i < 10 && frames.length < 6; i += 1) {
        frames.length = 0;
        ticks = 0;
        document.getElementById("OK").click();
        await new Promise((resolve) => {
          const check = () =>
            !document.getElementById("OK").disabled && document.getElementById("OK").getAttribute("aria-disabled") !== "true" ? resolve() : setTimeout(check, 5);
          setTimeout(check, 5);
        });
      }
      running = false;
      clearInterval(timer);
      return { frames: new Set(frames).size, ticks };
    });
    assert.ok(seen.frames >= 3, `${seen.frames} different series painted during a draw`);
    assert.ok(seen.ticks >= 2, `${seen.ticks} timer ticks during a draw`);
    await page.context().close();
  });
});
