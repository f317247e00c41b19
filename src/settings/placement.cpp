#include "settings/placement.h"

#include "form/form1.h"
#include "runtime/conversions.h"
#include "settings/setting_keys.h"

namespace kestrune {
namespace {

constexpr float kDefaultDistance = 32;  // pixels from the top and left edges on a first start
constexpr float kBottomSpace = 28;      // pixels left free below a window pulled up

struct Fit {
  float top;
  float left;
};

// The bottom and right tests are strict: a window exactly on the edge stays there. The top and
// left edges win over the bottom and right ones.
void PullBack(const Form1& form, Fit& fit) {
  const WindowGeometry& window = form.window;
  Screen& screen = form.services.screen;
  if (fit.top + window.Height() > screen.Height()) {
    fit.top = (screen.Height() - window.Height()) - kBottomSpace * form.TppY;
  }
  if (fit.left + window.Width() > screen.Width()) fit.left = screen.Width() - window.Width();
  if (fit.top < 0) fit.top = 0;
  if (fit.left < 0) fit.left = 0;
}

void PullBack(Form1& form) {
  Fit fit{form.window.Top(), form.window.Left()};
  PullBack(form, fit);
  if (fit.top != form.window.Top()) form.window.SetTop(fit.top);
  if (fit.left != form.window.Left()) form.window.SetLeft(fit.left);
}

float ReadPosition(Form1& form, const char* key, float fallback) {
  return TextPos(form.services.store.ReadSetting(form.RegApp, form.RegSec, key, PosText(fallback)));
}

}  // namespace

void PlaceWindow(Form1& form) {
  WindowGeometry& window = form.window;
  if (window.State() != WindowState::Normal || !window.Placeable()) return;
  const float top = ReadPosition(form, keys::kTop, form.TppY * kDefaultDistance);
  const float left = ReadPosition(form, keys::kLeft, form.TppX * kDefaultDistance);
  window.Request(top, left);
  window.SetTop(top);
  window.SetLeft(left);
  PullBack(form);
}

void RefitToFrame(Form1& form) {
  WindowGeometry& window = form.window;
  if (window.State() != WindowState::Normal || !window.Placeable() || !window.Requested()) return;
  // The same tests from the same start, now with the outer size: a window that the first pass
  // left fully on the screen ends where the rules put a framed window, and no other moves.
  const float top = window.Top();
  const float left = window.Left();
  Fit fit{window.RequestedTop(), window.RequestedLeft()};
  PullBack(form, fit);
  if (fit.top != top) window.SetTop(fit.top);
  if (fit.left != left) window.SetLeft(fit.left);
}

void SavePosition(Form1& form) {
  // Where the program cannot place its window, what the store holds stays for the next start.
  if (form.window.State() != WindowState::Normal || !form.window.Placeable()) return;
  SettingsStore& store = form.services.store;
  store.WriteSetting(form.RegApp, form.RegSec, keys::kTop, PosText(form.window.Top()));
  store.WriteSetting(form.RegApp, form.RegSec, keys::kLeft, PosText(form.window.Left()));
}

}  // namespace kestrune
