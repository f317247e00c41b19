/*
 * Implements the runtime's clock, settings store, message box, beeper and screen as calls into
 * Module.page in the page's script. Texts go in as UTF-8 read with UTF8ToString. They come back as
 * heap copies from stringToNewUTF8, which TakeText turns into std::string and frees. The store
 * keeps one flag for a refused write until TakeWritesKept reads and resets it. Screen sizes are
 * converted from CSS pixels to twips at a fixed 15 per pixel.
 */
#include "web/web_services.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <memory>

namespace kestrune {
namespace {

// For example, a screen 1920 CSS pixels wide reports 1920 × 15 = 28800 twips.
constexpr float kTwipsPerCssPixel = 15.0F;

// A text the page's script made with stringToNewUTF8, taken over and freed here.
std::string TakeText(char* text) {
  // The buffer is freed even if the copy throws; a null pointer gives an empty string.
  const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
  return owned ? std::string(owned.get()) : std::string();
}

// Pulls stringToNewUTF8 into the build, since only the script bodies below use it.
EM_JS_DEPS(web_services, "$stringToNewUTF8");

// clang-format off
EM_JS(double, js_day_timer, (), { return Module.page.dayTimer(); });
EM_JS(char*, js_date_text, (), { return stringToNewUTF8(Module.page.dateText()); });
EM_JS(char*, js_time_text, (), { return stringToNewUTF8(Module.page.timeText()); });
// A missing item (or a store the browser refuses) comes back as 0, which ReadSetting turns into
// the fallback.
EM_JS(char*, js_read_item, (const char* key), {
  const text = Module.page.readItem(UTF8ToString(key));
  return text === null ? 0 : stringToNewUTF8(text);
});
EM_JS(int, js_write_item, (const char* key, const char* text), {
  return Module.page.writeItem(UTF8ToString(key), UTF8ToString(text)) ? 1 : 0;
});
// The C++ caller is suspended until the page's message promise settles, so MsgOk returns only
// afterwards.
EM_ASYNC_JS(void, js_message, (const char* prompt, const char* title), {
  await Module.page.message(UTF8ToString(prompt), UTF8ToString(title));
});
EM_JS(void, js_beep, (), { Module.page.beep(); });
EM_JS(double, js_screen_width, (), { return screen.width; });
EM_JS(double, js_screen_height, (), { return screen.height; });
// clang-format on

}  // namespace

float WebClock::DayTimer() {
  return static_cast<float>(js_day_timer());
}
std::string WebClock::DateText() {
  return TakeText(js_date_text());
}
std::string WebClock::TimeText() {
  return TakeText(js_time_text());
}

// App and section are ignored: the key alone names the item, so equal keys in different sections
// share one item.
std::string WebStore::ReadSetting(const std::string& /*app*/, const std::string& /*section*/,
                                  const std::string& key, const std::string& fallback) {
  char* text = js_read_item(key.c_str());
  return text == nullptr ? fallback : TakeText(text);
}

void WebStore::WriteSetting(const std::string& /*app*/, const std::string& /*section*/,
                            const std::string& key, const std::string& text) {
  // Later successful writes never set the flag back, so one refusal is still seen at the next
  // TakeWritesKept.
  if (js_write_item(key.c_str(), text.c_str()) == 0) writesKept_ = false;
}

bool WebStore::TakeWritesKept() {
  const bool kept = writesKept_;
  writesKept_ = true;
  return kept;
}

void WebMessageBox::MsgOk(const std::string& prompt, const std::string& title) {
  js_message(prompt.c_str(), title.c_str());
}

void WebBeeper::Beep() {
  js_beep();
}

float WebScreen::TwipsPerPixelX() {
  return kTwipsPerCssPixel;
}
float WebScreen::TwipsPerPixelY() {
  return kTwipsPerCssPixel;
}
float WebScreen::Width() {
  return static_cast<float>(js_screen_width()) * kTwipsPerCssPixel;
}
float WebScreen::Height() {
  return static_cast<float>(js_screen_height()) * kTwipsPerCssPixel;
}

}  // namespace kestrune
