#pragma once

namespace kestrune {

class Clock;

class Form1;

/// Binds every event of the window to its handler. Nothing else is handled.
void ConnectHandlers(Form1& form);

/// Start-up, once, before the window is first shown: settings location, screen metrics, window
/// placement, the restore of the inputs, and the seeding of the generator.
void Form_Load(Form1& form);

/// The seed the generator gets at start-up from three date texts, three time texts and the day
/// timer, each read in this order.
double StartSeed(Clock& clock);

}  // namespace kestrune
