#include "platform/qt_settings_store.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <cstdio>

#include "platform/settings_file.h"

namespace kestrune {

QtSettingsStore::QtSettingsStore() = default;
QtSettingsStore::~QtSettingsStore() = default;

namespace {

// The store of one application name. On Windows it is the registry key
// HKEY_CURRENT_USER\Software\<app>, each section a key below it: Qt would file an organization
// given without an application name under "<app>\OrganizationDefaults" instead.
std::unique_ptr<QSettings> NativeStore(const std::string& app) {
#ifdef Q_OS_WIN
  return std::make_unique<QSettings>("HKEY_CURRENT_USER\\Software\\" + QString::fromStdString(app),
                                     QSettings::NativeFormat);
#else
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QString::fromStdString(app), QString());
#endif
}

}  // namespace

void QtSettingsStore::Open(const std::string& app) {
  app_ = app;
  settings_ = NativeStore(app);
  file_ = settings_->fileName();
}

QSettings& QtSettingsStore::For(const std::string& app) {
  if (app != app_) {
    Flush();
    written_.clear();
    settings_.reset();
  }
  if (!settings_) Open(app);
  return *settings_;
}

std::string QtSettingsStore::ReadSetting(const std::string& app, const std::string& section,
                                         const std::string& key, const std::string& fallback) {
  QSettings& settings = For(app);
  const QString path = QString::fromStdString(section) + '/' + QString::fromStdString(key);
  // What this run wrote and has not saved yet comes first, the newest write of the key.
  for (auto it = written_.rbegin(); it != written_.rend(); ++it) {
    if (it->first == path) return it->second.toStdString();
  }
  const QVariant value = settings.value(path);
  if (!value.isValid()) return fallback;
  // An unquoted comma makes QSettings read a list; the stored text is the list joined again.
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(',').toStdString();
  if (!value.canConvert<QString>()) return fallback;
  return value.toString().toStdString();
}

void QtSettingsStore::WriteSetting(const std::string& app, const std::string& section,
                                   const std::string& key, const std::string& text) {
  For(app);
  // Kept here, not in the QSettings object: that one would write the file with Qt's own writer
  // when it goes, which cannot be trusted with a full disk.
  const QString path = QString::fromStdString(section) + '/' + QString::fromStdString(key);
  written_.emplace_back(path, QString::fromStdString(text));
}

bool QtSettingsStore::Flush() {
  if (written_.empty()) return true;
  // Read afresh after a save: the file is new.
  settings_.reset();
  std::vector<std::pair<QString, QVariant>> values;
  values.reserve(written_.size());
  for (const auto& [path, text] : written_) values.emplace_back(path, text);
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
  // The registry and the preferences system are no files of ours: Qt writes them.
  SaveOutcome outcome;
  {
    const std::unique_ptr<QSettings> native = NativeStore(app_);
    for (const auto& [path, value] : values) native->setValue(path, value);
    native->sync();
    outcome.saved = native->status() == QSettings::NoError;
    outcome.file = file_;
    outcome.problem = "the store refused the write";
  }
#else
  const SaveOutcome outcome = SaveSettingsFile(file_, values);
#endif
  if (!outcome.damagedCopy.isEmpty()) {
    std::fprintf(stderr,
                 "kestrune: the settings in %s could not be read in full; the old file was kept "
                 "as %s\n",
                 outcome.file.toLocal8Bit().constData(),
                 outcome.damagedCopy.toLocal8Bit().constData());
  }
  if (outcome.saved) {
    written_.clear();
    return true;
  }
  std::fprintf(stderr, "kestrune: the settings could not be saved to %s: %s\n",
               outcome.file.toLocal8Bit().constData(), outcome.problem.toLocal8Bit().constData());
  return false;
}

}  // namespace kestrune
