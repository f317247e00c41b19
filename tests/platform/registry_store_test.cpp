// The settings in the Windows registry, under a key of the test's own.
#define NOMINMAX
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "platform/qt_settings_store.h"

namespace kestrune {
namespace {

const char kApp[] = "KestruneTest";
const wchar_t kAppKey[] = L"Software\\KestruneTest";
const wchar_t kSectionKey[] = L"Software\\KestruneTest\\Tembrel";

// The test's key, gone before and after the test.
struct TestKey {
  TestKey() { RegDeleteTreeW(HKEY_CURRENT_USER, kAppKey); }
  ~TestKey() { RegDeleteTreeW(HKEY_CURRENT_USER, kAppKey); }
  TestKey(const TestKey&) = delete;
  TestKey& operator=(const TestKey&) = delete;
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

void SetText(const wchar_t* name, const std::wstring& text) {
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kSectionKey, name, REG_SZ, text.c_str(),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

bool KeyExists(const wchar_t* key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

TEST(RegistryStore, ReadsTheValuesUnderTheApplicationsKeyAndSection) {
  TestKey key;
  SetText(L"Min", L"7");
  SetText(L"WinTop", L"1,5");  // a comma, which a settings file would read as a list
  const DWORD five = 5;        // a number a user entered with the registry editor
  ASSERT_EQ(
      RegSetKeyValueW(HKEY_CURRENT_USER, kSectionKey, L"Stellen", REG_DWORD, &five, sizeof five),
      ERROR_SUCCESS);
  QtSettingsStore store;
  EXPECT_EQ(store.ReadSetting(kApp, "Tembrel", "Min", "-"), "7");
  EXPECT_EQ(store.ReadSetting(kApp, "Tembrel", "WinTop", "-"), "1,5");
  EXPECT_EQ(store.ReadSetting(kApp, "Tembrel", "Stellen", "-"), "5");
  EXPECT_EQ(store.ReadSetting(kApp, "Tembrel", "Max", "fallback"), "fallback");
}

TEST(RegistryStore, SavesTextsThereAndLeavesOtherValuesAlone) {
  TestKey key;
  SetText(L"Other", L"of another program");
  SetText(L"Min", L"7");
  QtSettingsStore store;
  ASSERT_EQ(store.ReadSetting(kApp, "Tembrel", "Min", "-"), "7");
  store.WriteSetting(kApp, "Tembrel", "Min", "3");
  store.WriteSetting(kApp, "Tembrel", "WinTop", "1,5");
  store.WriteSetting(kApp, "Tembrel", "Sort", "@Wahr");  // Qt's own marker in a user's text
  store.WriteSetting(kApp, "Tembrel", "Doppelt", "");
  ASSERT_TRUE(store.Flush());

  EXPECT_EQ(TextValue(kSectionKey, L"Min"), L"3");
  EXPECT_EQ(TextValue(kSectionKey, L"WinTop"), L"1,5");
  EXPECT_EQ(TextValue(kSectionKey, L"Doppelt"), L"");
  EXPECT_EQ(TextValue(kSectionKey, L"Other"), L"of another program");
  EXPECT_FALSE(KeyExists(L"Software\\KestruneTest\\OrganizationDefaults"));

  QtSettingsStore again;
  EXPECT_EQ(again.ReadSetting(kApp, "Tembrel", "Min", "-"), "3");
  EXPECT_EQ(again.ReadSetting(kApp, "Tembrel", "WinTop", "-"), "1,5");
  EXPECT_EQ(again.ReadSetting(kApp, "Tembrel", "Sort", "-"), "@Wahr");
  EXPECT_EQ(again.ReadSetting(kApp, "Tembrel", "Doppelt", "-"), "");
}

}  // namespace
}  // namespace kestrune
