#pragma once

// The keys of the settings store, in the order in which they are read at start and written at
// close.
namespace kestrune::keys {

inline constexpr const char* kTop = "WinTop";
inline constexpr const char* kLeft = "WinLeft";
inline constexpr const char* kMin = "Min";
inline constexpr const char* kMax = "Max";
inline constexpr const char* kCount = "Stellen";
inline constexpr const char* kSort = "Sort";
inline constexpr const char* kDuplicates = "Doppelt";

}  // namespace kestrune::keys
