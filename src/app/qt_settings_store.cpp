#include "app/qt_settings_store.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <cstdio>

namespace kestrune {

QtSettingsStore::QtSettingsStore() = default;
QtSettingsStore::~QtSettingsStore() = default;

void QtSettingsStore::Open(const std::string& app) {
  app_ = app;
  settings_ = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                          QString::fromStdString(app), QString());
}

QSettings& QtSettingsStore::For(const std::string& app) {
  if (!settings_ || app != app_) {
    if (settings_) Flush();
    written_.clear();
    Open(app);
  }
  return *settings_;
}

std::string QtSettingsStore::ReadSetting(const std::string& app, const std::string& section,
                                         const std::string& key, const std::string& fallback) {
  QSettings& settings = For(app);
  const QString path = QString::fromStdString(section) + '/' + QString::fromStdString(key);
  const QVariant value = settings.value(path);
  if (!value.isValid()) return fallback;
  // An unquoted comma makes QSettings read a list; the stored text is the list joined again.
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(',').toStdString();
  if (!value.canConvert<QString>()) return fallback;
  return value.toString().toStdString();
}

void QtSettingsStore::WriteSetting(const std::string& app, const std::string& section,
                                   const std::string& key, const std::string& text) {
  QSettings& settings = For(app);
  const QString path = QString::fromStdString(section) + '/' + QString::fromStdString(key);
  settings.setValue(path, QString::fromStdString(text));
  written_.emplace_back(path, QString::fromStdString(text));
}

bool QtSettingsStore::Flush() {
  if (!settings_) return true;
  settings_->sync();
  if (settings_->status() == QSettings::FormatError) {
    // QSettings never writes over a file it could not parse, so a damaged file would keep every
    // later close from saving. Replace it with what this run set.
    const QString damaged = settings_->fileName();
    settings_.reset();
    QFile::remove(damaged);
    Open(app_);
    for (const auto& [path, text] : written_) settings_->setValue(path, text);
    settings_->sync();
  }
  if (settings_->status() == QSettings::NoError) return true;
  std::fprintf(stderr, "kestrune: the settings could not be saved to %s\n",
               settings_->fileName().toLocal8Bit().constData());
  return false;
}

}  // namespace kestrune
