#pragma once

namespace kestrune {

class Form1;

/// Orders the captions of the slots inside the count ascending by value; equal values keep their
/// order and slots outside the count are not touched.
void Sort(Form1& form);

/// The sort button: sorts the slots now.
void SO_Click(Form1& form);

/// The auto-sort box: the sort button is greyed while auto-sort is on.
void SOC_Click(Form1& form);

}  // namespace kestrune
