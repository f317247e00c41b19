#pragma once

// The window's German texts, each in this one place, exactly as shown.

namespace kestrune::captions {

inline constexpr const char* kWindow = "Kestrune  v" KESTRUNE_VERSION;
inline constexpr const char* kLabel1 = "kleinste Zahl (0-xx):";
inline constexpr const char* kLabel2 = "größte Zahl (xx-99):";
inline constexpr const char* kLabel3 = "Anzahl der Zahlen:";
inline constexpr const char* kDuplicates = "Doppelte Zahlen";
inline constexpr const char* kDraw = "&OK";
inline constexpr const char* kSort = "     &Sortieren";  // the blanks clear the auto-sort box on it
inline constexpr const char* kExit = "E&xit";
inline constexpr const char* kAutoSortName = "automatisch sortieren";

}  // namespace kestrune::captions
