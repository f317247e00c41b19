/*
 * Exposes the program to the page's script. Start builds one Program: the browser services, the
 * form state wired to them, and the FormPage that binds that state to the DOM. Each later entry
 * point forwards one page event to that page. Before start, edit, focus, press and toggle do
 * nothing, nextFocus gives "" and save gives true; accessKey needs no program.
 */
#include <emscripten/bind.h>

#include <memory>
#include <string>

#include "form/form1.h"
#include "runtime/mt_generator.h"
#include "startup/form_events.h"
#include "web/form_page.h"
#include "web/web_services.h"

// The page's entry points: the script passes the page's events in by the controls' ids.
namespace kestrune {
namespace {

struct Program {
  WebClock clock;
  MtGenerator generator;
  WebStore store;
  WebMessageBox messages;
  WebBeeper beeper;
  WebScreen screen;
  // Members are built in declaration order, so every service exists before form takes it, and form
  // and store exist before page.
  Form1 form{Services{clock, generator, store, messages, beeper, screen}};
  FormPage page{form, store};
};

std::unique_ptr<Program>& TheProgram() {
  static std::unique_ptr<Program> program;
  return program;
}

void Start() {
  auto& program = TheProgram();
  program = std::make_unique<Program>();
  Form1& form = program->form;
  ConnectHandlers(form);
  // The browser places the page, not the program: no window position is read or stored.
  form.window.SetPlaceable(false);
  // The page first shows the state as built, then follows Form_Load's writes as they come; the
  // focus is set last, so it goes by the enabled flags as the load left them.
  program->page.ShowAll();
  Form_Load(form);
  program->page.FocusFirstEnabled();
}

void Edit(const std::string& id, const std::string& text, int caret) {
  // The page takes an unsigned caret, so a negative one from the script is clamped to 0 rather
  // than wrapping to a huge index.
  if (auto& program = TheProgram()) program->page.Edit(id, text, caret < 0 ? 0 : caret);
}
std::string NextFocus(const std::string& id, int step) {
  auto& program = TheProgram();
  return program ? program->page.NextFocus(id, step) : std::string();
}
std::string AccessKey(const std::string& key) {
  return FormPage::AccessKey(key);
}
void Focus(const std::string& id) {
  if (auto& program = TheProgram()) program->page.Focus(id);
}
void Press(const std::string& id) {
  if (auto& program = TheProgram()) program->page.Press(id);
}
void Toggle(const std::string& id) {
  if (auto& program = TheProgram()) program->page.Toggle(id);
}
bool Save() {
  auto& program = TheProgram();
  // After the form has unloaded, or before start, nothing is written and true is returned: no
  // write was refused.
  return program && !program->form.Unloaded() ? program->page.Save() : true;
}

}  // namespace
}  // namespace kestrune

EMSCRIPTEN_BINDINGS(kestrune) {
  emscripten::function("start", &kestrune::Start);
  emscripten::function("edit", &kestrune::Edit);
  emscripten::function("focus", &kestrune::Focus);
  emscripten::function("nextFocus", &kestrune::NextFocus);
  emscripten::function("accessKey", &kestrune::AccessKey);
  // Bound as async so that press can suspend in the awaited message dialog and resume after it.
  emscripten::function("press", &kestrune::Press, emscripten::async());
  emscripten::function("toggle", &kestrune::Toggle);
  emscripten::function("save", &kestrune::Save);
}
