// The page's script: passes the page's events to the core (kestrune.wasm) and shows what the core
// wrote. It decides nothing about the form: the core corrects the fields, draws, refuses, saves.
import createKestrune from "./kestrune.js";

const $ = (id) => document.getElementById(id);
const FIELDS = ["MinZ", "MaxZ", "STX"];

let core = null;
let busy = false; // the core is handling an event (a draw may wait for a message or a paint)
let drawing = false; // the event is a press of OK: a draw, which keeps the focus on OK
let held = null; // with reduced motion, the slots written during the event, shown at its end
let answer = null; // answers the message that is shown
const still = matchMedia("(prefers-reduced-motion: reduce)");
let moving = false; // the core is moving the focus itself
let enterHeld = false;
let ended = false;
let audio = null;
let spoken = 0;

const two = (n) => String(n).padStart(2, "0");
// Positions in a field's text: the core counts characters (code points), the DOM UTF-16 units.
const toUnits = (text, chars) => [...text].slice(0, chars).join("").length;
const toChars = (text, units) => [...text.slice(0, units)].length;

// A caption's "&" marks its access key: the letter after it is underlined, the "&" not shown.
// Blanks before the text only move it on the screen (past the auto-sort box): nobody hears them.
function showCaption(element, caption) {
  element.replaceChildren();
  const text = caption.trimStart();
  if (text.length < caption.length) {
    const blanks = document.createElement("span");
    blanks.setAttribute("aria-hidden", "true");
    blanks.textContent = caption.slice(0, caption.length - text.length);
    element.append(blanks);
  }
  const at = text.indexOf("&");
  if (at < 0 || at + 1 >= text.length) {
    element.append(text.replace("&", ""));
    return;
  }
  const key = document.createElement("u");
  key.textContent = text[at + 1];
  element.append(text.slice(0, at), key, text.slice(at + 2));
}

function showSlot(index, caption, enabled) {
  const slot = $(`Z${index}`);
  slot.lastElementChild.textContent = caption;
  slot.classList.toggle("off", !enabled);
}

// What the core calls.
const page = {
  dayTimer() {
    const now = new Date();
    const midnight = new Date(now.getFullYear(), now.getMonth(), now.getDate());
    return (now - midnight) / 1000;
  },
  dateText() {
    const now = new Date();
    return `${two(now.getMonth() + 1)}-${two(now.getDate())}-${String(now.getFullYear()).padStart(4, "0")}`;
  },
  timeText() {
    const now = new Date();
    return `${two(now.getHours())}:${two(now.getMinutes())}:${two(now.getSeconds())}`;
  },
  readItem(key) {
    try {
      return localStorage.getItem(key);
    } catch {
      return null; // storage switched off: every input starts from its default
    }
  },
  writeItem(key, text) {
    try {
      localStorage.setItem(key, text);
      return true;
    } catch (error) {
      console.error(`Kestrune: "${key}" could not be stored: ${error}`);
      return false;
    }
  },
  message(prompt, title) {
    // The dialog itself takes the focus, so that a screen reader says its title and text once (its
    // name is both; as its description Orca 48 would say the text twice); Enter, Esc or its button
    // answer it. It stays until the core has moved
    // the focus on, so that nothing is told of the focus passing back through the control that had
    // it before.
    const dialog = $("message");
    // The status region is emptied: Chromium tells its text anew when a modal dialog closes.
    $("said").textContent = "";
    $("message-title").textContent = title;
    $("message-text").textContent = prompt;
    return new Promise((resolve) => {
      answer = resolve;
      dialog.showModal();
      dialog.focus();
    });
  },
  beep() {
    try {
      audio ??= new AudioContext();
      const tone = audio.createOscillator();
      const volume = audio.createGain();
      tone.frequency.value = 880;
      volume.gain.value = 0.1;
      tone.connect(volume).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.08);
    } catch {
      // no sound on this device
    }
  },
  title(text) {
    document.title = text;
    $("caption").textContent = text;
  },
  caption(id, caption) {
    if (id === "SOC") $(id).setAttribute("aria-label", caption);
    else showCaption(id === "DPP" ? $("DPPCaption") : $(id), caption);
  },
  text(id, text, start, length) {
    const field = $(id);
    if (field.value !== text) field.value = text;
    field.setSelectionRange(toUnits(text, start), toUnits(text, start + length));
  },
  value(id, value) {
    $(id).checked = value !== 0;
  },
  enabled(id, enabled) {
    const control = $(id);
    // While a draw runs, OK takes no input but keeps the focus, as on the desktop: a disabled
    // button would lose it to the page, and a screen reader would tell that on the way.
    if (!enabled && drawing && control === document.activeElement) {
      control.setAttribute("aria-disabled", "true");
      return;
    }
    control.removeAttribute("aria-disabled");
    control.disabled = !enabled;
  },
  slot(index, caption, enabled) {
    if (held) held[index] = [caption, enabled];
    else showSlot(index, caption, enabled);
  },
  name(id, name) {
    if (id === "Frame1") $(id).setAttribute("aria-label", name);
    else $(id).firstElementChild.textContent = name;
  },
  focus(id) {
    moving = true;
    if ($("message").open) $("message").close();
    $(id).focus();
    moving = false;
  },
  announce(text) {
    // A plain live region (a section, not a status bar): Orca 48 passes over a status bar's text
    // when other texts of the page change at the same moment (the slots at the end of a draw).
    // A no-break space every other time, so that the same text twice is told twice.
    spoken += 1;
    $("said").textContent = spoken % 2 ? text : `${text}\u00a0`;
  },
  paint() {
    // Back to the browser between two rolling passes: it paints when a frame is due, and the tab
    // stays alive. A message, not a timer: timers are held back to 4 ms when they follow each other.
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = resolve;
      channel.port2.postMessage(0);
    });
  },
  closed(kept) {
    ended = true;
    window.close(); // an installed app's window closes; a tab stays, and says that Kestrune ended
    $("form").hidden = true;
    if (!kept) $("ended-text").textContent = "Kestrune ist beendet. Die Eingaben konnten nicht gespeichert werden.";
    $("ended").hidden = false;
    $("again").focus();
  },
};

// One event at a time, as in the desktop's one thread; while a draw runs, nothing else does.
// With reduced motion the rolling passes are not shown: the slots change once, when the event
// ends (the draw itself, its generator calls and its pauses, are the same).
async function handle(call, draw = false) {
  if (busy || ended || !core) return;
  busy = true;
  drawing = draw;
  if (still.matches) held = [];
  try {
    await call();
    if (!ended) core.save();
  } finally {
    if ($("message").open) $("message").close(); // answered, and the core moved no focus
    const shown = held ?? [];
    held = null;
    shown.forEach((write, index) => write && showSlot(index, ...write));
    busy = false;
    drawing = false;
  }
}

const press = (id) => handle(() => core.press(id), id === "OK");

// The message is answered a moment after the key, so that a screen reader has taken the key in
// before the focus moves on (else it takes the new focus silently, as part of the key).
const ANSWER_DELAY_MS = 100;
function answerMessage() {
  const answered = answer;
  answer = null;
  if (answered) setTimeout(answered, ANSWER_DELAY_MS);
}

function save() {
  if (!busy && !ended && core) core.save();
}

function onKeyDown(event) {
  if ($("message").open) {
    // The message's own keys: Enter and Esc answer it (on its button, Enter clicks it).
    if ((event.key === "Enter" && event.target === $("message")) || event.key === "Escape") {
      event.preventDefault();
      answerMessage();
    }
    return;
  }
  if (busy) {
    event.preventDefault();
    if (event.key === "Enter") enterHeld = true;
    return;
  }
  const plain = !event.altKey && !event.ctrlKey && !event.metaKey;
  if (event.key === "Enter" && plain && !event.shiftKey) {
    event.preventDefault();
    // A held Enter draws once; it draws again when pressed anew.
    if (event.repeat && enterHeld) return;
    enterHeld = true;
    press("OK");
  } else if (event.key === "Escape" && plain) {
    event.preventDefault();
    press("EX");
  } else if (event.key === "Tab" && plain) {
    event.preventDefault();
    moveFocus(event.shiftKey ? -1 : 1);
  } else if (event.altKey && !event.ctrlKey && !event.metaKey) {
    // The access keys are the core's: the letters after the captions' "&".
    const id = core.accessKey(event.key);
    if (!id) return;
    event.preventDefault();
    if (!$(id).disabled) press(id);
  }
}

// The focus order, as on the desktop, is the core's; a disabled control is passed over.
function moveFocus(step) {
  const id = core.nextFocus(document.activeElement?.id ?? "", step);
  if (id) $(id).focus();
}

function connect() {
  document.addEventListener("keydown", onKeyDown, true);
  document.addEventListener("keyup", (event) => {
    if (event.key === "Enter") enterHeld = false;
  });
  // Nothing reaches a control while a draw runs: no click, no typing, no paste.
  for (const type of ["click", "beforeinput", "paste", "drop"]) {
    document.addEventListener(
      type,
      (event) => {
        if (busy && !$("message").contains(event.target)) {
          event.preventDefault();
          event.stopPropagation();
        }
      },
      true,
    );
  }
  for (const id of FIELDS) {
    $(id).addEventListener("input", (event) => {
      const field = event.target;
      const caret = toChars(field.value, field.selectionEnd ?? field.value.length);
      handle(() => core.edit(id, field.value, caret));
    });
  }
  for (const id of ["OK", "SO", "EX"]) $(id).addEventListener("click", () => press(id));
  for (const id of ["DPP", "SOC"]) $(id).addEventListener("change", () => handle(() => core.toggle(id)));
  document.addEventListener("focusin", (event) => {
    // (The core takes only its own controls' ids.)
    if (!moving && !busy && event.target.id) core.focus(event.target.id);
  });
  // A field that a click gives the focus keeps the selection the core made (its whole text):
  // WebKit moves the caret to the click when the button is let go.
  let clickedInto = null;
  document.addEventListener("mousedown", (event) => {
    clickedInto = FIELDS.includes(event.target.id) && event.target !== document.activeElement ? event.target : null;
  });
  document.addEventListener("mouseup", (event) => {
    if (clickedInto && event.target === clickedInto && document.activeElement === clickedInto) event.preventDefault();
    clickedInto = null;
  });
  $("message-ok").addEventListener("click", answerMessage);
  $("message").addEventListener("cancel", (event) => {
    event.preventDefault(); // Esc answers it as Enter does; the core closes it
    answerMessage();
  });
  $("again").addEventListener("click", () => location.reload());
  // Kept when the page is left, hidden (a phone puts it in the background) or closed.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") save();
  });
  window.addEventListener("pagehide", save);
}

async function start() {
  // The script runs as soon as it is loaded (async), so the core is compiled while the style sheet
  // still loads; the page is bound once it is parsed.
  const loading = createKestrune({ page });
  if (document.readyState === "loading") {
    await new Promise((resolve) => document.addEventListener("DOMContentLoaded", resolve, { once: true }));
  }
  core = await loading;
  connect();
  core.start();
  document.documentElement.dataset.ready = "";
  performance.mark("kestrune-ready"); // the page draws on Enter from here on
  if ("serviceWorker" in navigator) {
    navigator.serviceWorker.register("sw.js").catch((error) => console.error(`Kestrune: no offline copy: ${error}`));
  }
}

start();
