// The page's figures, in Debian's Chromium on 127.0.0.1 (scripts/web --bench): what it loads,
// compressed; the time from navigation to a page that draws on Enter, against a static page of the
// same form without the core (alternating, fresh browser contexts, medians); the rolling passes of
// a draw; Lighthouse's mobile scores.
import { gzipSync } from "node:zlib";
import { createRequire } from "node:module";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync, cpSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launch, root, serve, site } from "../tests/web/support.mjs";

const RUNS = Number(process.env.KESTRUNE_BENCH_RUNS ?? 21);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;

// --- What the page loads ---------------------------------------------------------------------
console.log("== Files of the site, as served and gzip -9 compressed");
let total = 0;
for (const name of readdirSync(site).sort()) {
  const bytes = readFileSync(join(site, name));
  const packed = gzipSync(bytes, { level: 9 }).length;
  total += packed;
  console.log(`   ${name.padEnd(22)} ${kb(bytes.length).padStart(10)} ${kb(packed).padStart(10)}`);
}
console.log(`   every file together, compressed: ${kb(total)} (budget 150 KB)`);

// --- Start: the page against a static page of the same form -------------------------------------
// The static page: the same HTML and CSS with the captions written in and no script at all.
const staticSite = mkdtempSync(join(tmpdir(), "kestrune-static-"));
cpSync(site, staticSite, { recursive: true });
const captions = {
  Label1: "kleinste Zahl (0-xx):",
  Label2: "größte Zahl (xx-99):",
  Label3: "Anzahl der Zahlen:",
  DPPCaption: "Doppelte Zahlen",
  OK: "OK",
  SO: "     Sortieren",
  EX: "Exit",
};
let html = readFileSync(join(site, "index.html"), "utf8")
  .replace(/<script[^>]*><\/script>\n?/g, "")
  .replace(/<link rel="modulepreload"[^>]*>\n?/g, "")
  .replace(/<link rel="manifest"[^>]*>\n?/g, "");
for (const [id, text] of Object.entries(captions)) {
  html = html.replace(new RegExp(`(id="${id}"[^>]*>)(</)`), `$1${text}$2`);
}
html = html.replace('<input id="MinZ"', '<input id="MinZ" value="0"').replace('<input id="MaxZ"', '<input id="MaxZ" value="99"').replace('<input id="STX"', '<input id="STX" value="10"');
writeFileSync(join(staticSite, "index.html"), html);

const kestrune = await serve(site);
const plain = await serve(staticSite);
const browser = await launch();

// Milliseconds from navigation until the page can be used: for Kestrune once its core has started
// (it draws on Enter from then on), for the static page at its load event, each also no earlier
// than its first contentful paint (a page that is not shown yet cannot be used); and the two times
// alone.
async function startOnce(url, isKestrune) {
  const context = await browser.newContext({ serviceWorkers: "block" });
  const page = await context.newPage();
  await page.goto(url, { waitUntil: "load" });
  if (isKestrune) await page.waitForSelector("html[data-ready]", { state: "attached" });
  const figures = await page.evaluate(
    (isKestrune) =>
      new Promise((resolve) => {
        const read = async () => {
          const paint = await new Promise((done) =>
            new PerformanceObserver((list) => done(list.getEntries()[0].startTime)).observe({
              type: "paint",
              buffered: true,
            }),
          );
          const ready = isKestrune
            ? performance.getEntriesByName("kestrune-ready")[0]?.startTime
            : performance.getEntriesByType("navigation")[0].loadEventEnd;
          resolve({ paint, ready, usable: Math.max(paint, ready) });
        };
        requestAnimationFrame(() => setTimeout(read, 0));
      }),
    isKestrune,
  );
  await context.close();
  return figures;
}

console.log(`== From navigation to a page that draws on Enter, ${RUNS} alternating runs, medians`);
const runs = { kestrune: [], plain: [] };
await startOnce(kestrune.url, true);
await startOnce(plain.url, false); // warm-up
for (let i = 0; i < RUNS; i += 1) {
  runs.kestrune.push(await startOnce(kestrune.url, true));
  runs.plain.push(await startOnce(plain.url, false));
}
for (const [what, key] of [
  ["shown and ready (budget 1.5)", "usable"],
  ["ready (core started / load)", "ready"],
  ["first contentful paint", "paint"],
]) {
  const k = median(runs.kestrune.map((r) => r[key]));
  const p = median(runs.plain.map((r) => r[key]));
  console.log(`   ${what.padEnd(30)} Kestrune ${k.toFixed(1)} ms, static page ${p.toFixed(1)} ms, ratio ${(k / p).toFixed(2)}`);
}

// --- A draw's rolling passes -------------------------------------------------------------------
// Range 0..99, ten numbers: each pass empties the first slot, then fills it again.
{
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(kestrune.url);
  await page.waitForSelector("html[data-ready]", { state: "attached" });
  const draws = await page.evaluate(async (count) => {
    const results = [];
    const slot = document.querySelector("#Z0 .shown");
    for (let i = 0; i < count; i += 1) {
      let passes = 0;
      const observer = new MutationObserver((records) => {
        // Emptied at the start of a pass: a text removed and none added.
        passes += records.filter((record) => record.addedNodes.length === 0).length;
      });
      observer.observe(slot, { childList: true, characterData: true, subtree: true });
      const started = performance.now();
      document.getElementById("OK").click();
      await new Promise((resolve) => {
        const ok = document.getElementById("OK");
        const check = () => (!ok.disabled && ok.getAttribute("aria-disabled") !== "true" ? resolve() : setTimeout(check, 1));
        setTimeout(check, 1);
      });
      results.push({ ms: performance.now() - started, passes });
      observer.disconnect();
    }
    return results;
  }, RUNS);
  await context.close();
  const perPass = median(draws.filter((d) => d.passes > 0).map((d) => d.ms / d.passes));
  console.log(`== A draw's rolling passes, ${RUNS} draws of ten from 0 to 99, medians`);
  console.log(`   ${median(draws.map((d) => d.ms)).toFixed(1)} ms a draw, ${median(draws.map((d) => d.passes))} passes a draw, ${perPass.toFixed(2)} ms a pass`);
  console.log("   (a pass is the same pause of 5 ms on the day timer as on the desktop, then the paint)");
}
await browser.close();

// --- Lighthouse --------------------------------------------------------------------------------
const require = createRequire(join(root, "tests", "web", "package.json"));
const { default: lighthouse } = await import(require.resolve("lighthouse"));
const chromeLauncher = await import(require.resolve("chrome-launcher"));
const chrome = await chromeLauncher.launch({
  chromePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
  chromeFlags: ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"],
});
try {
  const result = await lighthouse(kestrune.url, {
    port: chrome.port,
    output: "json",
    logLevel: "error",
    onlyCategories: ["performance", "accessibility", "best-practices"],
  });
  const { categories, audits } = result.lhr;
  console.log("== Lighthouse 12.2.3, mobile preset");
  for (const category of Object.values(categories)) {
    console.log(`   ${category.title}: ${Math.round(category.score * 100)}`);
  }
  for (const id of ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time", "cumulative-layout-shift", "speed-index"]) {
    console.log(`   ${audits[id].title}: ${audits[id].displayValue}`);
  }
  const failed = Object.values(audits).filter((audit) => audit.score !== null && audit.score < 1 && audit.scoreDisplayMode === "binary");
  for (const audit of failed) console.log(`   not met: ${audit.id} (${audit.title})`);
} finally {
  await chrome.kill();
  kestrune.stop();
  plain.stop();
  rmSync(staticSite, { recursive: true, force: true });
}
