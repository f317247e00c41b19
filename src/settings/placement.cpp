#include "settings/placement.h"

#include "form/form1.h"
#include "runtime/conversions.h"
#include "settings/setting_keys.h"

namespace kestrune {
namespace {

constexpr float kDefaultDistance = 32;  // pixels from the top and left edges on a first start
constexpr float kBottomSpace = 28;      // pixels left free below a window pulled up

float ReadPosition(Form1& form, const char* key, float fallback) {
  return TextPos(form.services.store.ReadSetting(form.RegApp, form.RegSec, key, PosText(fallback)));
}

}  // namespace

void PlaceWindow(Form1& form) {
  WindowGeometry& window = form.window;
  if (window.State() != WindowState::Normal) return;
  Screen& screen = form.services.screen;

  window.SetTop(ReadPosition(form, keys::kTop, form.TppY * kDefaultDistance));
  window.SetLeft(ReadPosition(form, keys::kLeft, form.TppX * kDefaultDistance));
  // The bottom and right tests are strict: a window exactly on the edge stays there.
  if (window.Top() + window.Height() > screen.Height()) {
    window.SetTop((screen.Height() - window.Height()) - kBottomSpace * form.TppY);
  }
  if (window.Left() + window.Width() > screen.Width()) {
    window.SetLeft(screen.Width() - window.Width());
  }
  // The top and left edges win over the bottom and right ones.
  if (window.Top() < 0) window.SetTop(0);
  if (window.Left() < 0) window.SetLeft(0);
}

void SavePosition(Form1& form) {
  if (form.window.State() != WindowState::Normal) return;
  SettingsStore& store = form.services.store;
  store.WriteSetting(form.RegApp, form.RegSec, keys::kTop, PosText(form.window.Top()));
  store.WriteSetting(form.RegApp, form.RegSec, keys::kLeft, PosText(form.window.Left()));
}

}  // namespace kestrune
