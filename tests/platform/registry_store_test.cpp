// The settings in the Windows registry, under a key of the test's own.
#define NOMINMAX
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "platform/qt_settings_store.h"

namespace kestrune {
namespace {

// Each test has a key of its own: ctest runs the tests of this file side by side, in one Wine
// prefix, whose registry they share.
class RegistryStore : public ::testing::Test {
 protected:
  RegistryStore()
      : app_(std::string("KestruneTest-") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name()),
        appKey_(L"Software\\" + Wide(app_)),
        sectionKey_(appKey_ + L"\\Tembrel") {
    RegDeleteTreeW(HKEY_CURRENT_USER, appKey_.c_str());
  }
  ~RegistryStore() override { RegDeleteTreeW(HKEY_CURRENT_USER, appKey_.c_str()); }

  static std::wstring Wide(const std::string& text) { return {text.begin(), text.end()}; }

  const char* App() const { return app_.c_str(); }
  const wchar_t* SectionKey() const { return sectionKey_.c_str(); }

  void SetText(const wchar_t* name, const std::wstring& text) const {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, SectionKey(), name, REG_SZ, text.c_str(),
                              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

 private:
  std::string app_;  // ASCII: the test's name
  std::wstring appKey_;
  std::wstring sectionKey_;
};

// The value as a text (REG_SZ), or nothing when it is missing or of another type.
std::optional<std::wstring> TextValue(const wchar_t* key, const wchar_t* name) {
  DWORD size = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, text.data(), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  text.resize(size / sizeof(wchar_t) - 1);  // without the closing null
  return text;
}

bool KeyExists(const wchar_t* key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

TEST_F(RegistryStore, ReadsTheValuesUnderTheApplicationsKeyAndSection) {
  SetText(L"Min", L"7");
  SetText(L"WinTop", L"1,5");  // a comma, which a settings file would read as a list
  const DWORD five = 5;        // a number a user entered with the registry editor
  ASSERT_EQ(
      RegSetKeyValueW(HKEY_CURRENT_USER, SectionKey(), L"Stellen", REG_DWORD, &five, sizeof five),
      ERROR_SUCCESS);
  QtSettingsStore store;
  EXPECT_EQ(store.ReadSetting(App(), "Tembrel", "Min", "-"), "7");
  EXPECT_EQ(store.ReadSetting(App(), "Tembrel", "WinTop", "-"), "1,5");
  EXPECT_EQ(store.ReadSetting(App(), "Tembrel", "Stellen", "-"), "5");
  EXPECT_EQ(store.ReadSetting(App(), "Tembrel", "Max", "fallback"), "fallback");
}

TEST_F(RegistryStore, SavesTextsThereAndLeavesOtherValuesAlone) {
  SetText(L"Other", L"of another program");
  SetText(L"Min", L"7");
  QtSettingsStore store;
  ASSERT_EQ(store.ReadSetting(App(), "Tembrel", "Min", "-"), "7");
  store.WriteSetting(App(), "Tembrel", "Min", "3");
  store.WriteSetting(App(), "Tembrel", "WinTop", "1,5");
  store.WriteSetting(App(), "Tembrel", "Sort", "@Wahr");  // Qt's own marker in a user's text
  store.WriteSetting(App(), "Tembrel", "Doppelt", "");
  ASSERT_TRUE(store.Flush());

  EXPECT_EQ(TextValue(SectionKey(), L"Min"), L"3");
  EXPECT_EQ(TextValue(SectionKey(), L"WinTop"), L"1,5");
  EXPECT_EQ(TextValue(SectionKey(), L"Doppelt"), L"");
  EXPECT_EQ(TextValue(SectionKey(), L"Other"), L"of another program");
  EXPECT_FALSE(KeyExists((L"Software\\" + Wide(App()) + L"\\OrganizationDefaults").c_str()));

  QtSettingsStore again;
  EXPECT_EQ(again.ReadSetting(App(), "Tembrel", "Min", "-"), "3");
  EXPECT_EQ(again.ReadSetting(App(), "Tembrel", "WinTop", "-"), "1,5");
  EXPECT_EQ(again.ReadSetting(App(), "Tembrel", "Sort", "-"), "@Wahr");
  EXPECT_EQ(again.ReadSetting(App(), "Tembrel", "Doppelt", "-"), "");
}

}  // namespace
}  // namespace kestrune
