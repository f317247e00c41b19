#pragma once

#include <string>

namespace kestrune {

/// The per-user settings store: texts addressed by application, section and key.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  /// The stored text, or `fallback` when the key is absent.
  virtual std::string ReadSetting(const std::string& app, const std::string& section,
                                  const std::string& key, const std::string& fallback) = 0;
  virtual void WriteSetting(const std::string& app, const std::string& section,
                            const std::string& key, const std::string& text) = 0;
};

}  // namespace kestrune
