// The display settings a person sets for themselves hold on the page: the dark scheme, forced
// colours (a high-contrast theme) and reduced motion. Screenshots of each are kept.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { DESKTOP, drawn, errors, fill, lacks, listen, open, servedPage, shotPath, slots, violations } from "./support.mjs";

const run = servedPage();

// The relative luminance of a computed colour ("rgb(r, g, b)").
const luminance = (rgb) => {
  const [r, g, b] = rgb.match(/\d+(\.\d+)?/g).slice(0, 3).map((c) => {
    const s = Number(c) / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
const background = (page, selector) =>
  page.evaluate((selector) => getComputedStyle(document.querySelector(selector)).backgroundColor, selector);

describe("colour schemes", () => {
  for (const scheme of ["light", "dark"]) {
    test(`${scheme}: every text and control at AA contrast, also in the refusal`, async () => {
      const context = await run.browser.newContext({ ...DESKTOP, colorScheme: scheme });
      const page = await open(run.browser, run.url, { context });
      const face = luminance(await background(page, "body"));
      if (scheme === "dark") assert.ok(face < 0.05, `a dark form (luminance ${face})`);
      else assert.ok(face > 0.5, `the light form as it was (luminance ${face})`);
      const field = luminance(await background(page, "#MinZ"));
      assert.ok(scheme === "dark" ? field < 0.05 : field > 0.9, `the fields follow the scheme (${field})`);
      await page.click("#DPPBox"); // both boxes checked in the picture
      await page.keyboard.press("Enter");
      await drawn(page);
      assert.deepEqual(await violations(page, ["color-contrast", "link-in-text-block"]), []);
      await page.screenshot({ path: shotPath(`scheme-${scheme}`), fullPage: true });
      await fill(page, "MinZ", "99"); // the same as the largest: refused, duplicates or not
      await page.keyboard.press("Enter");
      await page.locator("dialog#message").waitFor({ state: "visible" });
      assert.deepEqual(await violations(page, ["color-contrast"]), []);
      await page.screenshot({ path: shotPath(`scheme-${scheme}-refusal`), fullPage: true });
      await page.keyboard.press("Enter");
      assert.deepEqual(await errors(page), []);
      await context.close();
    });
  }
});

describe("forced colours", () => {
  // A light theme (dark text on white) and a dark one (light text on black).
  for (const scheme of ["light", "dark"]) test(`${scheme} theme: both boxes look different checked and unchecked, and the focus is seen`, { skip: lacks("forced colours") }, async () => {
    const context = await run.browser.newContext({ ...DESKTOP, forcedColors: "active", colorScheme: scheme });
    const page = await open(run.browser, run.url, { context });
    assert.equal(await page.evaluate(() => matchMedia("(forced-colors: active)").matches), true);
    // The pictures are taken with the focus elsewhere, so that only the box's own state differs.
    const picture = async (id) => {
      await page.focus("#MinZ");
      return page.locator(id).screenshot();
    };
    for (const [box, clicked] of [["#SOC", "#SOC"], ["#DPP", "#DPPBox"]]) {
      const before = await picture(box);
      await page.click(clicked);
      const after = await picture(box);
      assert.notDeepEqual(after, before, `${box} checked looks as unchecked`);
      await page.click(clicked);
      assert.deepEqual(await picture(box), before, `${box} unchecked again looks as it did`);
    }
    // Every control keeps a visible border in the system's colours, and the focus an outline.
    const borders = await page.evaluate(() =>
      ["MinZ", "MaxZ", "STX", "OK", "SO", "EX"].map((id) => {
        const style = getComputedStyle(document.getElementById(id));
        return [id, style.borderTopStyle, parseFloat(style.borderTopWidth)];
      }),
    );
    for (const [id, style, width] of borders) assert.ok(style !== "none" && width >= 1, `${id}: border ${style} ${width}`);
    await page.keyboard.press("Tab"); // keyboard focus: the outline shows
    const outline = await page.evaluate(() => {
      const style = getComputedStyle(document.activeElement);
      return [document.activeElement.id, style.outlineStyle, parseFloat(style.outlineWidth)];
    });
    assert.ok(outline[1] !== "none" && outline[2] >= 2, `focus on ${outline[0]}: outline ${outline[1]} ${outline[2]}`);
    await page.click("#DPPBox"); // both boxes checked in the picture
    await page.screenshot({ path: shotPath(`forced-colours-${scheme}`), fullPage: true });
    await context.close();
  });
});

// The clock stands at one moment until the page has started (so the generator gets the same seed
// in every page), and runs on from there (a draw waits on it between its passes).
const sameStart = () => {
  const Real = Date;
  const start = new Real(2026, 11, 14, 10, 30, 15, 250).getTime();
  let readyAt = 0;
  const now = () => {
    if (!document.documentElement.hasAttribute("data-ready")) return start;
    readyAt ||= Real.now();
    return start + (Real.now() - readyAt);
  };
  globalThis.Date = class extends Real {
    constructor(...args) {
      super(...(args.length ? args : [now()]));
    }
    static now() {
      return now();
    }
  };
};

describe("reduced motion", () => {
  // Draws once with the given setting: the series, how often each slot changed, what was told.
  async function draw(motion) {
    const context = await run.browser.newContext({ ...DESKTOP, reducedMotion: motion });
    await context.addInitScript(sameStart);
    const page = await open(run.browser, run.url, { context });
    await listen(page);
    await page.evaluate(() => {
      window.changes = Array(10).fill(0);
      document.querySelectorAll("#Frame1 .shown").forEach((slot, i) =>
        new MutationObserver(() => (window.changes[i] += 1)).observe(slot, { childList: true, characterData: true, subtree: true }),
      );
    });
    await page.keyboard.press("Enter");
    await drawn(page);
    await page.waitForTimeout(100);
    const result = { series: await slots(page), changes: await page.evaluate(() => window.changes), said: await page.evaluate(() => window.said) };
    await page.screenshot({ path: shotPath(`motion-${motion}`), fullPage: true });
    await context.close();
    return result;
  }

  test("the slots change once, to the same series as with the rolling passes shown", async () => {
    const rolling = await draw("no-preference");
    const still = await draw("reduce");
    assert.ok(Math.max(...rolling.changes) > 1, `the passes are shown without the setting: ${rolling.changes}`);
    assert.ok(still.changes.every((count) => count <= 1), `each slot changed at most once: ${still.changes}`);
    assert.deepEqual(still.series, rolling.series, "the same start draws the same series");
    assert.deepEqual(still.said, [`Gezogen: ${still.series.join(", ")}`], "the series told once");
    assert.deepEqual(rolling.said, still.said);
  });
});
