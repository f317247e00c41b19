/*
 * Mirrors the form's controls into a web page through calls on Module.page, and feeds the page's
 * events back into the form. The constructor hooks an observer on each control and each slot, so
 * that every property change is pushed to the page at once. Edit, Focus, Press and Toggle take the
 * page's input by element id, look the control up in controls_ and run it. After each input,
 * UpdateSpeech recomputes the spoken names of the slots and of the series, and sends only those
 * that changed. The destructor removes every hook the constructor set, since each of them captures
 * this.
 */
#include "web/form_page.h"

#include <emscripten/emscripten.h>

#include <cctype>

#include "form/captions.h"
#include "form/form1.h"
#include "form/speech.h"
#include "settings/stored_settings.h"
#include "web/web_services.h"

namespace kestrune {
namespace {

// clang-format off
EM_JS(void, js_title, (const char* text), { Module.page.title(UTF8ToString(text)); });
EM_JS(void, js_caption, (const char* id, const char* caption), {
  Module.page.caption(UTF8ToString(id), UTF8ToString(caption));
});
EM_JS(void, js_text, (const char* id, const char* text, int start, int length), {
  Module.page.text(UTF8ToString(id), UTF8ToString(text), start, length);
});
EM_JS(void, js_value, (const char* id, int value), { Module.page.value(UTF8ToString(id), value); });
EM_JS(void, js_enabled, (const char* id, int enabled), {
  Module.page.enabled(UTF8ToString(id), enabled !== 0);
});
EM_JS(void, js_slot, (int index, const char* caption, int enabled), {
  Module.page.slot(index, UTF8ToString(caption), enabled !== 0);
});
EM_JS(void, js_name, (const char* id, const char* name), {
  Module.page.name(UTF8ToString(id), UTF8ToString(name));
});
EM_JS(void, js_focus, (const char* id), { Module.page.focus(UTF8ToString(id)); });
EM_JS(void, js_announce, (const char* text), { Module.page.announce(UTF8ToString(text)); });
EM_JS(void, js_closed, (int kept), { Module.page.closed(kept !== 0); });
// The async form lets the C++ caller wait until the page's paint has finished, so the drawn state
// is on screen before the code goes on.
EM_ASYNC_JS(void, js_paint, (), { await Module.page.paint(); });
// clang-format on

const char* const kSlotIds[] = {"Z0", "Z1", "Z2", "Z3", "Z4", "Z5", "Z6", "Z7", "Z8", "Z9"};

// The buttons' captions; the letter after a caption's "&" is its access key (with Alt).
struct ButtonCaption {
  const char* id;
  const char* caption;
};
constexpr ButtonCaption kButtonCaptions[] = {
    {"OK", captions::kDraw}, {"SO", captions::kSort}, {"EX", captions::kExit}};

}  // namespace

FormPage::FormPage(Form1& form, WebStore& store) : form_(form), store_(store) {
  // clang-format off
  // The controls by their element ids (the focus order is the form's: Form1::focusOrder).
  controls_ = {{"OK", &form.OK},     {"SOC", &form.SOC},   {"SO", &form.SO},   {"EX", &form.EX},
               {"MinZ", &form.MinZ}, {"MaxZ", &form.MaxZ}, {"STX", &form.STX}, {"DPP", &form.DPP}};
  // clang-format on
  for (const Entry& entry : controls_) {
    if (auto* box = dynamic_cast<TextBox*>(entry.control)) {
      // A user's edit is shown once its handler is done, not step by step.
      box->SetObserver([this, entry, box](Property property) {
        if (property == Property::Focus) {
          js_focus(entry.id);
        } else if (box != inEdit_) {
          // Any property other than focus re-sends the text and the selection together.
          ShowText(entry.id, *box);
        }
      });
      continue;
    }
    entry.control->SetObserver([entry](Property property) {
      if (property == Property::Focus) {
        js_focus(entry.id);
      } else if (property == Property::Enabled) {
        js_enabled(entry.id, entry.control->Enabled() ? 1 : 0);
      } else if (property == Property::Value) {
        js_value(entry.id, static_cast<CheckBox*>(entry.control)->Value());
      }
    });
  }
  for (int i = 0; i < Form1::kSlots; ++i) {
    Label& slot = form.Z[i];
    // Any property change on a slot re-sends its caption and its enabled flag together.
    slot.SetObserver([i, &slot](Property) { js_slot(i, slot.Caption().c_str(), slot.Enabled()); });
  }
  // painted_ records that a refresh happened; Press uses it to tell whether its click ended a
  // draw.
  form.Frame1.onRefresh = [this] {
    painted_ = true;
    js_paint();
  };
  // Tells the page at close whether the store kept its writes.
  form.onClosed = [this] { js_closed(store_.TakeWritesKept() ? 1 : 0); };
}

FormPage::~FormPage() {
  for (const Entry& entry : controls_) entry.control->SetObserver(nullptr);
  for (Label& slot : form_.Z) slot.SetObserver(nullptr);
  form_.Frame1.onRefresh = nullptr;
  form_.onClosed = nullptr;
}

void FormPage::ShowAll() {
  js_title(captions::kWindow);
  js_caption("Label1", captions::kLabel1);
  js_caption("Label2", captions::kLabel2);
  js_caption("Label3", captions::kLabel3);
  js_caption("DPP", captions::kDuplicates);
  for (const ButtonCaption& button : kButtonCaptions) js_caption(button.id, button.caption);
  js_caption("SOC", captions::kAutoSortName);
  for (const Entry& entry : controls_) {
    if (const auto* box = dynamic_cast<const TextBox*>(entry.control)) ShowText(entry.id, *box);
    if (const auto* check = dynamic_cast<const CheckBox*>(entry.control)) {
      js_value(entry.id, check->Value());
    }
    js_enabled(entry.id, entry.control->Enabled() ? 1 : 0);
  }
  for (int i = 0; i < Form1::kSlots; ++i) {
    js_slot(i, form_.Z[i].Caption().c_str(), form_.Z[i].Enabled() ? 1 : 0);
  }
  UpdateSpeech();
}

void FormPage::FocusFirstEnabled() {
  // When the form finds no control to focus, nothing gets focus.
  Control* control = form_.FirstFocus();
  if (control == nullptr) return;
  control->SetFocus();
  if (auto* box = dynamic_cast<TextBox*>(control)) box->GotFocus();
}

std::string FormPage::NextFocus(const std::string& id, int step) const {
  // An unknown id passes null to the form's NextFocus. A next control that controls_ does not list
  // comes back as an empty string.
  const Control* next = form_.NextFocus(Find(id), step > 0);
  for (const Entry& entry : controls_) {
    if (entry.control == next) return entry.id;
  }
  return {};
}

std::string FormPage::AccessKey(const std::string& key) {
  // Only a one-character key can match, and the match ignores ASCII case, so "d" and "D" pick the
  // same button.
  if (key.size() != 1) return {};
  const auto lower = [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  for (const ButtonCaption& button : kButtonCaptions) {
    const std::string caption = button.caption;
    // Only the first "&" of a caption counts, and one at its very end marks nothing.
    const std::size_t mark = caption.find('&');
    if (mark != std::string::npos && mark + 1 < caption.size() &&
        lower(caption[mark + 1]) == lower(key[0]))
      return button.id;
  }
  return {};
}

Control* FormPage::Find(const std::string& id) const {
  for (const Entry& entry : controls_) {
    if (id == entry.id) return entry.control;
  }
  return nullptr;
}

void FormPage::ShowText(const char* id, const TextBox& box) const {
  js_text(id, box.Text().c_str(), static_cast<int>(box.SelStart()),
          static_cast<int>(box.SelLength()));
}

void FormPage::Edit(const std::string& id, const std::string& text, std::size_t caret) {
  auto* box = dynamic_cast<TextBox*>(Find(id));
  if (box == nullptr) return;
  // The field already shows the user's text: only what the handler made of it is written back.
  inEdit_ = box;
  box->Edit(text, caret);
  inEdit_ = nullptr;
  ShowText(id.c_str(), *box);
  // When the handler changed the text, the result is announced, with the fixed word "leer" for an
  // empty field.
  if (box->Text() != text) js_announce(box->Text().empty() ? "leer" : box->Text().c_str());
  UpdateSpeech();
}

void FormPage::Focus(const std::string& id) {
  Control* control = Find(id);
  // A control that already has focus is left alone, so its GotFocus does not run twice.
  if (control == nullptr || form_.Focused() == control) return;
  control->SetFocus();
  if (auto* box = dynamic_cast<TextBox*>(control)) box->GotFocus();
}

void FormPage::Press(const std::string& id) {
  auto* button = dynamic_cast<Button*>(Find(id));
  if (button == nullptr) return;
  // It is reset both before and after the press, so that only a refresh during this press counts.
  painted_ = false;
  button->Press();
  UpdateSpeech();
  // The series is told once, when a draw has ended; nothing during its rolling passes.
  if (painted_) js_announce(seriesName_.c_str());
  painted_ = false;
}

void FormPage::Toggle(const std::string& id) {
  auto* box = dynamic_cast<CheckBox*>(Find(id));
  if (box == nullptr) return;
  box->Toggle();
  UpdateSpeech();
}

bool FormPage::Save() {
  Form_Unload(form_);
  // Reports whether the store kept the writes that Form_Unload has just made.
  return store_.TakeWritesKept();
}

void FormPage::UpdateSpeech() {
  std::vector<std::string> captions;
  for (int i = 0; i < Form1::kSlots; ++i) {
    const std::string& caption = form_.Z[i].Caption();
    captions.push_back(caption);
    std::string name = SlotSpeech(i, caption);
    // The cached names in slotNames_ and seriesName_ keep unchanged names from being sent again.
    if (name != slotNames_[i]) {
      slotNames_[i] = std::move(name);
      js_name(kSlotIds[i], slotNames_[i].c_str());
    }
  }
  // Press announces this same cached series name once a draw has ended.
  std::string series = SeriesSpeech(captions);
  if (series != seriesName_) {
    seriesName_ = std::move(series);
    js_name("Frame1", seriesName_.c_str());
  }
}

}  // namespace kestrune
