// The three fields in the page correct what is typed, pasted and deleted exactly as the form state
// does: the text and the caret after every edit, one beep for each cut-back, the kept text told.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";
import { clip, errors, field, listen, open, root, servedPage } from "./support.mjs";

const run = servedPage();

// Each row starts on a fresh page (Min 0, Max 99, count 10), clicks into the field, which selects
// its text, and then does its keys; "paste" pastes the clip from the clipboard into the selection.
const EDITS = [
  { name: "digit replaces the selected text", id: "MinZ", keys: ["5"], text: "5", caret: 1, beeps: 0 },
  { name: "second digit goes after the first", id: "MinZ", keys: ["5", "7"], text: "57", caret: 2, beeps: 0 },
  { name: "third digit is cut back with a beep", id: "MinZ", keys: ["5", "7", "3"], text: "57", caret: 2, beeps: 1, told: "57" },
  { name: "lone minus reads as 0", id: "MinZ", keys: ["-"], text: "0", caret: 1, beeps: 0, told: "0" },
  { name: "minus before a digit makes it negative", id: "MinZ", keys: ["5", "Home", "-"], text: "-5", caret: 1, beeps: 0 },
  { name: "leading zero is dropped", id: "MaxZ", keys: ["0", "7"], text: "7", caret: 1, beeps: 0, told: "7" },
  { name: "letter reads as 0", id: "MaxZ", keys: ["x"], text: "0", caret: 1, beeps: 0, told: "0" },
  { name: "long paste keeps two characters", id: "MaxZ", paste: "123456", text: "12", caret: 2, beeps: 1, told: "12" },
  { name: "paste of a negative number", id: "MaxZ", paste: "-7", text: "-7", caret: 2, beeps: 0 },
  { name: "Backspace at the end", id: "MaxZ", keys: ["End", "Backspace"], text: "9", caret: 1, beeps: 0 },
  { name: "Delete at the start leaves the caret after the digit", id: "MaxZ", keys: ["Home", "Delete"], text: "9", caret: 1, beeps: 0 },
  { name: "deleting everything leaves 0", id: "MaxZ", keys: ["Backspace"], text: "0", caret: 1, beeps: 0, told: "0" },
  { name: "count above 10 becomes 10 with a beep", id: "STX", keys: ["1", "2"], text: "10", caret: 2, beeps: 1, told: "10" },
  { name: "count of 7", id: "STX", keys: ["7"], text: "7", caret: 1, beeps: 0 },
  { name: "count paste cut to two characters", id: "STX", paste: "7abc", text: "7a", caret: 2, beeps: 1, told: "7a" },
  { name: "huge paste into the count", id: "STX", paste: "9".repeat(100000), text: "10", caret: 2, beeps: 1, told: "10" },
];

describe("field edits", () => {
  for (const edit of EDITS) {
    test(edit.name, async () => {
      const context = await run.browser.newContext({ permissions: ["clipboard-read", "clipboard-write"] });
      const page = await open(run.browser, run.url, { context });
      await page.click(`#${edit.id}`);
      await page.keyboard.press("ControlOrMeta+A");
      await listen(page);
      if (edit.paste !== undefined) {
        // A real paste: the clip on the clipboard, then the keys.
        await clip(page, edit.paste);
        await page.keyboard.press("ControlOrMeta+V");
      }
      for (const key of edit.keys ?? []) await page.keyboard.press(key);
      const shown = await field(page, edit.id);
      assert.deepEqual(shown, { text: edit.text, start: edit.caret, end: edit.caret });
      assert.equal(await page.evaluate(() => window.beeps), edit.beeps, "beeps");
      const said = await page.evaluate(() => window.said);
      if (edit.told !== undefined) assert.ok(said.includes(edit.told), `told ${JSON.stringify(said)}`);
      else assert.deepEqual(said, [], "nothing told when the field kept what was typed");
      assert.deepEqual(await errors(page), []);
      await page.context().close();
    });
  }

  // By the keyboard and by a click (in the middle of the text, where WebKit put the caret).
  test("taking the focus selects the whole text", async () => {
    const page = await open(run.browser, run.url);
    await page.keyboard.press("Shift+Tab"); // to the duplicates box
    await page.keyboard.press("Shift+Tab"); // to the count
    assert.deepEqual(await field(page, "STX"), { text: "10", start: 0, end: 2 });
    await page.click("#MaxZ");
    assert.deepEqual(await field(page, "MaxZ"), { text: "99", start: 0, end: 2 });
    await page.keyboard.type("5");
    assert.deepEqual(await field(page, "MaxZ"), { text: "5", start: 1, end: 1 });
    await page.context().close();
  });

  test("a count of 0 disables OK and greys every slot; 3 leaves seven greyed", async () => {
    const page = await open(run.browser, run.url);
    await page.click("#STX");
    await page.keyboard.type("0");
    assert.equal(await page.isDisabled("#OK"), true);
    assert.equal(await page.locator("#Frame1 li.off").count(), 10);
    await page.keyboard.press("ControlOrMeta+A");
    await page.keyboard.type("3");
    assert.equal(await page.isDisabled("#OK"), false);
    assert.deepEqual(
      await page.evaluate(() => [...document.querySelectorAll("#Frame1 .shown")].map((s) => s.textContent)),
      ["00", "00", "00", "__", "__", "__", "__", "__", "__", "__"],
    );
    assert.equal(await page.locator("#Frame1 li.off").count(), 7);
    await page.context().close();
  });
});

// The desktop's own typing cases (the table its form-state and window tests run), read from their
// header: the page must give each the same text, caret and beeps.
const header = readFileSync(join(root, "tests", "support", "typing_cases.h"), "utf8");
const table = (name) => header.slice(header.indexOf(name), header.indexOf("};", header.indexOf(name)));
const RANGE_TYPING = [
  ...table("kRangeTyping[]").matchAll(/\{"(\w+)",\s*"([^"]*)",\s*(\d+),\s*(\d+),\s*"([^"]*)",\s*"([^"]*)",\s*(\d+),\s*(\d+)\}/g),
].map(([, name, before, start, length, input, after, caret, beeps]) => ({ name, before, start: +start, length: +length, input, after, caret: +caret, beeps: +beeps }));
const COUNT_PASTES = [
  ...table("kCountPastes[]").matchAll(/\{"(\w+)",\s*"([^"]*)",\s*"([^"]*)",\s*(\d+),\s*(\d+),\s*(true|false)\}/g),
].map(([, name, pasted, after, beeps, inside, ok]) => ({ name, pasted, after, beeps: +beeps, inside: +inside, ok: ok === "true" }));

// As the desktop's window tests do it: the selection set, then Delete for no input, a key for one
// character, a paste for more. A character outside the Basic Multilingual Plane comes pasted, as
// from a character picker (Firefox's WebDriver input types one as two other characters).
async function typeInto(page, id, start, length, input) {
  await page.evaluate(({ id, start, length }) => document.getElementById(id).setSelectionRange(start, start + length), { id, start, length });
  if (input === "") await page.keyboard.press("Delete");
  else if (input.length === 1) await page.keyboard.type(input);
  else {
    await clip(page, input);
    await page.keyboard.press("ControlOrMeta+V");
  }
}

// Puts a text into a field as a user can: pasted over all of it (each text here is one the field keeps).
async function setText(page, id, text) {
  await page.focus(`#${id}`);
  await typeInto(page, id, 0, (await page.inputValue(`#${id}`)).length, text);
  assert.equal(await page.inputValue(`#${id}`), text);
  await page.evaluate(() => (window.beeps = 0));
}

describe("the desktop's typing cases", () => {
  test("range fields", async () => {
    assert.ok(RANGE_TYPING.length >= 20, `${RANGE_TYPING.length} cases read`);
    const context = await run.browser.newContext({ permissions: ["clipboard-read", "clipboard-write"] });
    const page = await open(run.browser, run.url, { context });
    for (const c of RANGE_TYPING) {
      for (const id of ["MinZ", "MaxZ"]) {
        await setText(page, id, c.before);
        await typeInto(page, id, c.start, c.length, c.input);
        assert.deepEqual(await field(page, id), { text: c.after, start: c.caret, end: c.caret }, `${c.name} in ${id}`);
        assert.equal(await page.evaluate(() => window.beeps), c.beeps, `${c.name} in ${id}: beeps`);
      }
    }
    await context.close();
  });

  test("count field", async () => {
    assert.ok(COUNT_PASTES.length >= 12, `${COUNT_PASTES.length} cases read`);
    const context = await run.browser.newContext({ permissions: ["clipboard-read", "clipboard-write"] });
    const page = await open(run.browser, run.url, { context });
    for (const c of COUNT_PASTES) {
      await setText(page, "STX", "7");
      await typeInto(page, "STX", 0, 1, c.pasted);
      assert.equal(await page.inputValue("#STX"), c.after, c.name);
      assert.equal(await page.evaluate(() => window.beeps), c.beeps, `${c.name}: beeps`);
      const slots = await page.evaluate(() =>
        [...document.querySelectorAll("#Frame1 li")].map((slot) => [slot.lastElementChild.textContent, !slot.classList.contains("off")]),
      );
      assert.deepEqual(slots, [...Array(10).keys()].map((i) => (i < c.inside ? ["00", true] : ["__", false])), c.name);
      assert.equal(await page.isDisabled("#OK"), !c.ok, `${c.name}: OK`);
    }
    await context.close();
  });
});

// The core counts a field's positions in characters, the page in UTF-16 units: a character outside
// the Basic Multilingual Plane (an emoji, pasted) is one of the first and two of the second. The
// count field keeps such a text as it is (two characters at most), so the caret shows which was used.
const WIDE_CHARACTERS = [
  { name: "an emoji before the digit: the caret stays after the emoji", before: "7", start: 0, length: 0, input: "😀", text: "😀7", caret: 1, beeps: 0 },
  { name: "a digit after an emoji: the caret after the digit", before: "😀", start: 2, length: 0, input: "4", text: "😀4", caret: 2, beeps: 0 },
  { name: "a long paste with an emoji is cut to two characters", before: "7", start: 0, length: 1, input: "😀9abc", text: "😀9", caret: 2, beeps: 1 },
  { name: "a paste of two emoji is kept whole", before: "7", start: 0, length: 1, input: "😀🎲", text: "😀🎲", caret: 2, beeps: 0 },
];

describe("characters outside the Basic Multilingual Plane", () => {
  test("the caret is counted in characters in both directions", async () => {
    const context = await run.browser.newContext({ permissions: ["clipboard-read", "clipboard-write"] });
    const page = await open(run.browser, run.url, { context });
    for (const c of WIDE_CHARACTERS) {
      await setText(page, "STX", c.before);
      await typeInto(page, "STX", c.start, c.length, c.input);
      assert.deepEqual(await field(page, "STX"), { text: c.text, start: c.caret, end: c.caret }, c.name);
      assert.equal(await page.evaluate(() => window.beeps), c.beeps, `${c.name}: beeps`);
    }
    assert.deepEqual(await errors(page), []);
    await context.close();
  });
});
