/*
 * Moves the five inputs between the form and the settings store, under the form's RegApp and
 * RegSec. RestoreInputs fills the controls at start-up, with a default for each absent key.
 * Form_Unload writes the position and the inputs back at close. Numbers pass through NumOf and
 * NumText on the way out, so a field holding "abc" is stored as "0".
 */
#include "settings/stored_settings.h"

#include <string>

#include "form/form1.h"
#include "runtime/conversions.h"
#include "settings/placement.h"
#include "settings/setting_keys.h"

namespace kestrune {
namespace {

std::string Read(Form1& form, const char* key, const char* fallback) {
  return form.services.store.ReadSetting(form.RegApp, form.RegSec, key, fallback);
}

void Write(Form1& form, const char* key, const std::string& text) {
  form.services.store.WriteSetting(form.RegApp, form.RegSec, key, text);
}

// Only the one-character text "0" means off; every other text, the empty one included, means on.
int FlagValue(const std::string& text) {
  return text == "0" ? 0 : 1;
}

std::string FlagText(const CheckBox& box) {
  return box.Value() == 0 ? "0" : "1";
}

// A field text " 007.50x" is stored as "7.5": the blank is skipped, the number ends at "x", and
// the zeros carry no value.
std::string NumberText(const TextBox& field) {
  return NumText(NumOf(field.Text()));
}

}  // namespace

void RestoreInputs(Form1& form) {
  form.MinZ.SetText(Read(form, keys::kMin, "0"));
  form.MaxZ.SetText(Read(form, keys::kMax, "99"));
  form.STX.SetText(Read(form, keys::kCount, "10"));
  form.SOC.SetValue(FlagValue(Read(form, keys::kSort, "1")));
  form.DPP.SetValue(FlagValue(Read(form, keys::kDuplicates, "0")));
}

void Form_Unload(Form1& form) {
  SavePosition(form);
  Write(form, keys::kMin, NumberText(form.MinZ));
  Write(form, keys::kMax, NumberText(form.MaxZ));
  Write(form, keys::kCount, NumberText(form.STX));
  Write(form, keys::kSort, FlagText(form.SOC));
  Write(form, keys::kDuplicates, FlagText(form.DPP));
}

void EX_Click(Form1& form) {
  form.Unload();
}

}  // namespace kestrune
