#pragma once

#include <string>
#include <vector>

#include "form/form1.h"
#include "startup/form_events.h"
#include "support/fakes.h"

namespace kestrune::testing {

/// A Form1 wired to its handlers, with scripted services and a recorder of the slot frame's
/// repaints (each repaint records the ten captions as shown at that moment).
struct FormFixture {
  ScriptedClock clock;
  ScriptedGenerator generator;
  MemoryStore store;
  RecordingMessageBox messages;
  RecordingBeeper beeper;
  FakeScreen screen;
  Form1 form;
  std::vector<std::vector<std::string>> repaints;

  /// With `realStore`, the form reads and writes that store instead of the in-memory one.
  explicit FormFixture(SettingsStore* realStore = nullptr)
      : form(Services{clock, generator, realStore ? *realStore : store, messages, beeper, screen}) {
    ConnectHandlers(form);
    form.Frame1.onRefresh = [this] { repaints.push_back(Captions()); };
  }

  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const Label& slot : form.Z) captions.push_back(slot.Caption());
    return captions;
  }

  void SetCaptions(const std::vector<std::string>& captions) {
    for (std::size_t i = 0; i < captions.size(); ++i) form.Z[i].SetCaption(captions[i]);
  }
};

}  // namespace kestrune::testing
