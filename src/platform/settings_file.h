#pragma once

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace kestrune {

/// What a save did, for the one line the program says about it.
struct SaveOutcome {
  bool saved = false;
  QString file;         // the file written (a symlink's final target), or the one that failed
  QString problem;      // why it failed
  QString damagedCopy;  // where an unreadable old file was kept, when it was
};

/// Writes `values` ((group/key, value) in order) into an INI settings file as QSettings reads it,
/// all or nothing: the keys of others, the file's other groups and a symlink on the way all stay;
/// the new file replaces the old one only once it has been read back complete. A file QSettings
/// cannot parse is kept as "<file>.damaged" and the new one starts from what could be read of it.
/// On any failure the old file stays byte for byte as it was.
SaveOutcome SaveSettingsFile(const QString& path,
                             const std::vector<std::pair<QString, QVariant>>& values);

}  // namespace kestrune
