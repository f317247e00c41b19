#pragma once

#include <string>

#include "runtime/beeper.h"
#include "runtime/clock.h"
#include "runtime/message_box.h"
#include "runtime/screen.h"
#include "runtime/settings_store.h"

// The browser's services behind the runtime interfaces. Each is a thin call into the page's
// script (page.js), which owns everything the browser offers.
namespace kestrune {

/// The local clock, from the browser's Date.
class WebClock final : public Clock {
 public:
  float DayTimer() override;
  std::string DateText() override;
  std::string TimeText() override;
};

/// The inputs kept per browser, one localStorage item per key. Application and section are the
/// browser's origin: the page has only the one. A store the browser refuses (private mode, full)
/// reads as empty, and a refused write is remembered, so that the end of the page can say so.
class WebStore final : public SettingsStore {
 public:
  std::string ReadSetting(const std::string& app, const std::string& section,
                          const std::string& key, const std::string& fallback) override;
  void WriteSetting(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& text) override;

  /// Whether every write since the last call went through.
  bool TakeWritesKept();

 private:
  bool writesKept_ = true;
};

/// A modal dialog with one OK button; the caller waits for it (the page goes on painting).
class WebMessageBox final : public MessageBox {
 public:
  void MsgOk(const std::string& prompt, const std::string& title) override;
};

/// A short tone through Web Audio.
class WebBeeper final : public Beeper {
 public:
  void Beep() override;
};

/// A CSS pixel is 15 twips, as a desktop pixel at 96 dpi; the size is the device's screen.
class WebScreen final : public Screen {
 public:
  float TwipsPerPixelX() override;
  float TwipsPerPixelY() override;
  float Width() override;
  float Height() override;
};

}  // namespace kestrune
