// The three fields in the page correct what is typed, pasted and deleted exactly as the form state
// does: the text and the caret after every edit, one beep for each cut-back, the kept text told.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { field, listen, open, servedPage } from "./support.mjs";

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
        await page.evaluate((clip) => navigator.clipboard.writeText(clip), edit.paste);
        await page.keyboard.press("ControlOrMeta+V");
      }
      for (const key of edit.keys ?? []) await page.keyboard.press(key);
      const shown = await field(page, edit.id);
      assert.deepEqual(shown, { text: edit.text, start: edit.caret, end: edit.caret });
      assert.equal(await page.evaluate(() => window.beeps), edit.beeps, "beeps");
      const said = await page.evaluate(() => window.said);
      if (edit.told !== undefined) assert.ok(said.includes(edit.told), `told ${JSON.stringify(said)}`);
      else assert.deepEqual(said, [], "nothing told when the field kept what was typed");
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  test("taking the focus selects the whole text", async () => {
    const page = await open(run.browser, run.url);
    await page.keyboard.press("Shift+Tab"); // to the duplicates box
    await page.keyboard.press("Shift+Tab"); // to the count
    assert.deepEqual(await field(page, "STX"), { text: "10", start: 0, end: 2 });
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
