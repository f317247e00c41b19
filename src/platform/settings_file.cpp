#include "platform/settings_file.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>
#include <cstdio>
#include <map>
#include <optional>

namespace kestrune {
namespace {

constexpr int kMostLinks = 40;       // as the kernel allows
constexpr int kLockWaitMs = 10'000;  // another copy closing at the same moment
const char* const kNoRoom = "the new file cannot be written in its folder (is the disk full?)";

// The file a chain of symlinks ends at; a link to a missing file names the file to create.
std::optional<QString> FinalTarget(const QString& path) {
  QString at = QFileInfo(path).absoluteFilePath();
  for (int i = 0; i < kMostLinks; ++i) {
    const QFileInfo info(at);
    if (!info.isSymLink()) return at;
    at = info.symLinkTarget();
  }
  return std::nullopt;
}

QFileDevice::Permissions NewFilePermissions() {
  // What a plain file created by the user gets: 0666 less the umask.
  const mode_t mask = umask(0);
  umask(mask);
  const mode_t mode = 0666 & ~mask;
  QFileDevice::Permissions permissions;
  if (mode & S_IRUSR) permissions |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
  if (mode & S_IWUSR) permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
  if (mode & S_IRGRP) permissions |= QFileDevice::ReadGroup;
  if (mode & S_IWGRP) permissions |= QFileDevice::WriteGroup;
  if (mode & S_IROTH) permissions |= QFileDevice::ReadOther;
  if (mode & S_IWOTH) permissions |= QFileDevice::WriteOther;
  return permissions;
}

bool WriteWhole(QFileDevice& file, const QByteArray& bytes) {
  return file.write(bytes) == bytes.size() && file.flush() && file.error() == QFileDevice::NoError;
}

// A value read back as it was meant: texts exactly; other kinds (lists, points, byte arrays) of
// the same kind, since some of them do not compare equal to themselves.
bool SameValue(const QVariant& expected, const QVariant& found) {
  if (expected.typeId() != found.typeId()) return false;
  if (expected.typeId() == QMetaType::QString || expected.typeId() == QMetaType::QStringList) {
    return expected == found;
  }
  return true;
}

// A new file beside `target` holding `bytes`, under a name no other file has had.
std::optional<QString> NewFileWith(const QString& target, const QByteArray& bytes) {
  QTemporaryFile file(target + ".XXXXXX");
  file.setAutoRemove(false);
  if (!file.open()) return std::nullopt;
  const bool written = WriteWhole(file, bytes);
  file.close();
  if (!written) {
    file.remove();
    return std::nullopt;
  }
  return file.fileName();
}

// Removes the scratch files of a save that did not finish.
struct Scratch {
  QStringList files;
  ~Scratch() {
    for (const QString& file : files) QFile::remove(file);
  }
};

}  // namespace

SaveOutcome SaveSettingsFile(const QString& path,
                             const std::vector<std::pair<QString, QVariant>>& values) {
  SaveOutcome outcome;
  outcome.file = path;
  const std::optional<QString> target = FinalTarget(path);
  if (!target) {
    outcome.problem = "too many symbolic links";
    return outcome;
  }
  outcome.file = *target;
  const QFileInfo info(*target);
  const bool exists = info.exists();
  if (exists && !info.isFile()) {
    outcome.problem = "it is not a plain file";
    return outcome;
  }
  if (exists && !info.isWritable()) {
    outcome.problem = "the file is read-only";
    return outcome;
  }
  const QString folder = info.absolutePath();
  if (!QDir().mkpath(folder)) {
    outcome.problem = "its folder cannot be made";
    return outcome;
  }

  // Two copies closing at once take turns; a lock left by a copy that died is taken over.
  QLockFile lock(*target + ".lock");
  if (!lock.tryLock(kLockWaitMs)) {
    outcome.problem = lock.error() == QLockFile::LockFailedError
                          ? QString("another program holds its lock")
                          : QString("its lock cannot be made in the folder");
    return outcome;
  }

  // What is there now, read inside the lock: the keys of others come from here.
  QByteArray oldBytes;
  if (exists) {
    QFile old(*target);
    if (old.open(QIODevice::ReadOnly)) oldBytes = old.readAll();
    if (!old.isOpen() || old.error() != QFileDevice::NoError) {
      outcome.problem = "the file cannot be read";
      return outcome;
    }
  }

  // The new file is made beside the old one, so that putting it in place is one rename. It starts
  // as a copy of the old bytes, parsed under its own new name: QSettings shares what it parsed of
  // a file between all its objects in the program, and only a fresh parse tells a damaged file.
  Scratch scratch;
  const std::optional<QString> draft = NewFileWith(*target, oldBytes);
  if (!draft) {
    outcome.problem = kNoRoom;
    return outcome;
  }
  scratch.files << *draft;
  std::map<QString, QVariant> expected;
  bool damaged = false;
  {
    const QSettings reader(*draft, QSettings::IniFormat);
    damaged = reader.status() == QSettings::FormatError;
    for (const QString& key : reader.allKeys()) expected[key] = reader.value(key);
  }
  for (const auto& [key, value] : values) expected[key] = value;

  // QSettings never writes over a file it could not parse: a damaged file's new one starts empty
  // and takes over what could be read of it.
  QString writing = *draft;
  if (damaged) {
    const std::optional<QString> fresh = NewFileWith(*target, QByteArray());
    if (!fresh) {
      outcome.problem = kNoRoom;
      return outcome;
    }
    scratch.files << *fresh;
    writing = *fresh;
  }
  {
    QSettings writer(writing, QSettings::IniFormat);
    if (damaged) {
      for (const auto& [key, value] : expected) writer.setValue(key, value);
    } else {
      for (const auto& [key, value] : values) writer.setValue(key, value);
    }
    writer.sync();
    if (writer.status() != QSettings::NoError) {
      outcome.problem = "the new file cannot be written";
      return outcome;
    }
  }

  // Read back under a name no settings object has seen, so the file itself is read, not a cache.
  const QString checkedName = writing + "-read";
  scratch.files << checkedName;
  if (std::rename(QFile::encodeName(writing).constData(),
                  QFile::encodeName(checkedName).constData()) != 0) {
    outcome.problem = "the new file cannot be renamed";
    return outcome;
  }
  {
    const QSettings check(checkedName, QSettings::IniFormat);
    bool complete = check.status() == QSettings::NoError;
    for (auto it = expected.begin(); complete && it != expected.end(); ++it) {
      complete = check.contains(it->first) && SameValue(it->second, check.value(it->first));
    }
    if (!complete) {
      outcome.problem = "the new file did not read back as it was written (is the disk full?)";
      return outcome;
    }
  }
  QFile::setPermissions(checkedName, exists ? info.permissions() : NewFilePermissions());

  if (damaged) {
    // Kept whole before anything replaces it; the newest damaged copy wins.
    QSaveFile keep(*target + ".damaged");
    if (!keep.open(QIODevice::WriteOnly) || !WriteWhole(keep, oldBytes) || !keep.commit()) {
      outcome.problem = "the unreadable old file cannot be kept aside";
      return outcome;
    }
    outcome.damagedCopy = keep.fileName();
  }
  if (std::rename(QFile::encodeName(checkedName).constData(),
                  QFile::encodeName(*target).constData()) != 0) {
    outcome.problem = "the new file cannot be put in place";
    outcome.damagedCopy.clear();
    return outcome;
  }
  scratch.files.removeAll(checkedName);  // now the file itself; the rest goes
  outcome.saved = true;
  return outcome;
}

}  // namespace kestrune
