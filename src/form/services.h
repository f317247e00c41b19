#pragma once

#include "runtime/beeper.h"
#include "runtime/clock.h"
#include "runtime/generator.h"
#include "runtime/message_box.h"
#include "runtime/screen.h"
#include "runtime/settings_store.h"

namespace kestrune {

/// Everything outside the window that the handlers use; tests pass scripted versions.
struct Services {
  Clock& clock;
  Generator& generator;
  SettingsStore& store;
  MessageBox& messages;
  Beeper& beeper;
  Screen& screen;
};

}  // namespace kestrune
