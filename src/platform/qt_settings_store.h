#pragma once

#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/settings_store.h"

class QSettings;

namespace kestrune {

/// The per-user store on QSettings: the application name is the organization (no application
/// name), the section is a group, so on Linux the store is $XDG_CONFIG_HOME/<app>.conf, on
/// Windows the registry key HKEY_CURRENT_USER\Software\<app>\<section> (texts, REG_SZ).
/// Writes are kept in memory until Flush, which replaces the file in one step, all or nothing.
class QtSettingsStore final : public SettingsStore {
 public:
  QtSettingsStore();
  ~QtSettingsStore() override;

  std::string ReadSetting(const std::string& app, const std::string& section,
                          const std::string& key, const std::string& fallback) override;
  void WriteSetting(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& text) override;

  /// Writes what was set to disk, keeping every other key; false (with one line on standard error
  /// naming the file) when it could not, and then the old file is left as it was. A file that
  /// could not be parsed is kept aside as "<file>.damaged" (also said on standard error).
  bool Flush();

 private:
  QSettings& For(const std::string& app);
  void Open(const std::string& app);

  std::string app_;
  QString file_;                                      // where the store of app_ lives
  std::unique_ptr<QSettings> settings_;               // reads only; writes wait in written_
  std::vector<std::pair<QString, QString>> written_;  // (path, text) in the order written
};

}  // namespace kestrune
