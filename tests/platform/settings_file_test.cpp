// The settings on a real file in a temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <ostream>
#include <string>
#include <vector>

#include "platform/qt_settings_store.h"
#include "runtime/conversions.h"
#include "runtime/text.h"
#include "support/form_fixture.h"

namespace kestrune {
namespace {

using testing::FormFixture;

// The seven keys the form saves in the Tembrel group; a saved file must hold each of them.
const QStringList kKeys = {"WinTop", "WinLeft", "Min", "Max", "Stellen", "Sort", "Doppelt"};

// Points the user's settings at a folder of the test's own.
struct SettingsFolder {
  QTemporaryDir dir;
  // Sets the user-scope native path for the whole process, so every QSettings and QtSettingsStore
  // made afterwards uses it. An empty path means the temporary folder; a given path still leaves
  // dir made and later removed.
  explicit SettingsFolder(const QString& path = QString()) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       path.isEmpty() ? dir.path() : path);
  }
  // Always inside dir, even when the constructor was given another path.
  QString File() const { return dir.filePath("Palwick.conf"); }
  void Write(const QByteArray& content) const {
    QFile file(File());
    // An ASSERT here returns only from this helper, not from the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
};

// Every field in its steady state and the window on the screen.
void ExpectSteady(const FormFixture& f) {
  // Min and Max keep at most two characters and exactly the text NumText would write for their
  // value.
  for (const TextBox* field : {&f.form.MinZ, &f.form.MaxZ}) {
    EXPECT_LE(CharCount(field->Text()), 2U) << field->Text();
    EXPECT_EQ(NumText(NumOf(field->Text())), field->Text());
  }
  EXPECT_LE(CharCount(f.form.STX.Text()), 2U);
  EXPECT_LE(NumOf(f.form.STX.Text()), 10);
  // The whole window lies inside the screen: top and left at least 0, bottom and right edges
  // within the screen's height and width.
  EXPECT_GE(f.form.window.Top(), 0);
  EXPECT_GE(f.form.window.Left(), 0);
  EXPECT_LE(f.form.window.Top() + f.form.window.Height(), f.screen.height);
  EXPECT_LE(f.form.window.Left() + f.form.window.Width(), f.screen.width);
}

// The file reads without error and holds the seven keys, each in the form it is written in.
void ExpectCleanFile(const QString& path) {
  QSettings file(path, QSettings::IniFormat);
  // NoError also rules out a file that QSettings can only partly parse.
  ASSERT_EQ(file.status(), QSettings::NoError);
  file.beginGroup("Tembrel");
  for (const QString& key : kKeys) EXPECT_TRUE(file.contains(key)) << key.toStdString();
  for (const char* key : {"Min", "Max", "Stellen"}) {
    const std::string text = file.value(key).toString().toStdString();
    EXPECT_EQ(NumText(NumOf(text)), text) << key;
  }
  for (const char* key : {"Sort", "Doppelt"}) {
    const QString text = file.value(key).toString();
    // Sort and Doppelt hold only "0" or "1"; the window keys below need only parse as a float.
    EXPECT_TRUE(text == "0" || text == "1") << key;
  }
  for (const char* key : {"WinTop", "WinLeft"}) {
    bool number = false;
    file.value(key).toString().toFloat(&number);
    EXPECT_TRUE(number) << key;
  }
}

struct BadFileCase {
  const char* name;
  QByteArray content;
};

std::ostream& operator<<(std::ostream& out, const BadFileCase& c) {
  return out << c.name;
}

QByteArray Garbage() {
  QByteArray bytes;
  // 4096 fixed bytes; as 7919 is odd, each run of 256 steps gives every byte value once.
  for (int i = 0; i < 4096; ++i) bytes.append(static_cast<char>((i * 7919 + 13) % 256));
  return bytes;
}

class BadFileTest : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadFileTest, StartsSteadyAndClosesWithACleanFile) {
  SettingsFolder folder;
  // A null array, as in Missing, writes no file; Empty writes a zero-byte file.
  if (!GetParam().content.isNull()) folder.Write(GetParam().content);
  QtSettingsStore store;
  FormFixture f(&store);
  f.form.window.Report(0, 0, 4305, 2730, WindowState::Normal);
  Form_Load(f.form);
  ExpectSteady(f);
  // Unload hands the values to the store and Flush writes them to disk; the file is checked only
  // after both.
  f.form.Unload();
  ASSERT_TRUE(store.Flush());
  ExpectCleanFile(folder.File());
}

// Each case is a settings file the form must survive: missing, empty, cut off in a key, random
// bytes, megabyte values, repeated keys and groups, and Qt's type markers where texts belong.
INSTANTIATE_TEST_SUITE_P(
    Table, BadFileTest,
    ::testing::Values(
        BadFileCase{"Missing", QByteArray()}, BadFileCase{"Empty", QByteArray("")},
        BadFileCase{"Truncated", "[Tembrel]\nWinTop=4800\nWinLeft=12\nMi"},
        BadFileCase{"Garbage", Garbage()},
        BadFileCase{"MegabyteValues", "[Tembrel]\nMin=" + QByteArray(1 << 20, '8') +
                                          "\nStellen=" + QByteArray(1 << 20, 'q') +
                                          "\nWinTop=" + QByteArray(1 << 20, '9') + "\n"},
        BadFileCase{"DuplicateKeys", "[Tembrel]\nMin=5\nMin=7\n[Tembrel]\nMax=3\nMax=-30\n"},
        BadFileCase{"WrongTypes",
                    "[Tembrel]\nMin=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\0)\nMax=@Point(1 2)\n"
                    "Stellen=1, 2, 3\nSort=@ByteArray(0)\nWinTop=@Rect(1 2 3 4)\n"
                    "Doppelt=@Invalid()\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Min under [General] belongs to no group, so the form shows its own "0" for MinZ while Max comes
// from Tembrel; both foreign keys survive the save.
TEST(SettingsFile, KeysOfOthersAreKept) {
  SettingsFolder folder;
  folder.Write("[General]\nMin=9\n[Tembrel]\nFoo=1\nMax=50\n");
  QtSettingsStore store;
  FormFixture f(&store);
  Form_Load(f.form);
  EXPECT_EQ(f.form.MaxZ.Text(), "50");
  EXPECT_EQ(f.form.MinZ.Text(), "0");
  f.form.Unload();
  ASSERT_TRUE(store.Flush());
  QSettings file(folder.File(), QSettings::IniFormat);
  EXPECT_EQ(file.value("Min").toString(), "9");  // [General] holds the keys of no group
  EXPECT_EQ(file.value("Tembrel/Foo").toString(), "1");
}

TEST(SettingsFile, ListTextIsReadBackAsWritten) {
  SettingsFolder folder;
  folder.Write("[Tembrel]\nStellen=5, 6\nSort=@ByteArray(0)\n");
  QtSettingsStore store;
  // "5, 6" parses as a list and comes back joined without the blank; the ByteArray marker gives
  // its content, and a missing key gives the fallback.
  EXPECT_EQ(store.ReadSetting("Palwick", "Tembrel", "Stellen", "10"), "5,6");
  EXPECT_EQ(store.ReadSetting("Palwick", "Tembrel", "Sort", "1"), "0");
  EXPECT_EQ(store.ReadSetting("Palwick", "Tembrel", "Max", "99"), "99");
}

TEST(SettingsFile, LivesInTheApplicationsFileUnderItsSection) {
  SettingsFolder folder;
  QtSettingsStore store;
  store.WriteSetting("Palwick", "Tembrel", "Min", "5");
  ASSERT_TRUE(store.Flush());
  QFile file(folder.File());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Exactly the one group and key, with no General section added.
  EXPECT_EQ(file.readAll(), "[Tembrel]\nMin=5\n");
}

class UnwritableTest : public ::testing::TestWithParam<const char*> {};

TEST_P(UnwritableTest, StartsAndClosesAndSaysSoOnceOnStandardError) {
  QTemporaryDir dir;
  // "file" puts a plain file where the settings folder should be; "/proc/self" is used as given.
  QString path = GetParam();
  if (path == "file") {
    // A file where the folder should be.
    path = dir.filePath("not-a-folder");
    QFile blocker(path);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  SettingsFolder folder(path);
  QtSettingsStore store;
  FormFixture f(&store);
  Form_Load(f.form);
  f.form.STX.SetText("5");
  f.form.Unload();
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(store.Flush());
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("could not be saved"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// /proc refuses new files even to root, unlike a folder without write permission.
INSTANTIATE_TEST_SUITE_P(Table, UnwritableTest, ::testing::Values("file", "/proc/self"));

TEST(SettingsFile, CopiesClosingAtOnceLeaveOneCompleteFile) {
  SettingsFolder folder;
  for (int round = 0; round < 5; ++round) {
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int id = 0; id < 8; ++id) {
      auto writer = std::make_unique<QProcess>();
      // Five rounds of eight writers, each with its own value; for example round 2, writer 3
      // writes 203.
      writer->start(SETTINGS_WRITER, {folder.dir.path(), QString::number(round * 100 + id)});
      writers.push_back(std::move(writer));
    }
    for (auto& writer : writers) {
      ASSERT_TRUE(writer->waitForFinished(30000));
      ASSERT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
    }
    QSettings file(folder.File(), QSettings::IniFormat);
    file.beginGroup("Tembrel");
    // All seven keys must carry the value WinTop has, so the file is one writer's complete set,
    // whichever writer won.
    ASSERT_EQ(file.childKeys().size(), kKeys.size());
    const QString winner = file.value("WinTop").toString();
    for (const QString& key : kKeys) {
      EXPECT_EQ(file.value(key).toString(), winner)
          << "lines of two writers mixed in " << key.toStdString();
    }
  }
  // Only the file and its lock may remain; no temporary file is left behind.
  const QStringList left = QDir(folder.dir.path()).entryList(QDir::Files);
  for (const QString& name : left) {
    EXPECT_TRUE(name == "Palwick.conf" || name == "Palwick.conf.lock") << name.toStdString();
  }
}

TEST(SettingsFile, LockLeftByADeadCopyIsTakenOver) {
  SettingsFolder folder;
  // A lock as a copy leaves it when it is killed while saving: its process no longer runs.
  QFile lock(folder.File() + ".lock");
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  // The lock names a process on this host; the comment above takes it as no longer running.
  lock.write("2147483646\nkestrune\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  lock.close();
  QtSettingsStore store;
  store.WriteSetting("Palwick", "Tembrel", "Min", "5");
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(store.Flush());
  // The dead copy's lock must be taken over at once, not waited out, so Flush ends within five
  // seconds.
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(QSettings(folder.File(), QSettings::IniFormat).value("Tembrel/Min").toString(), "5");
}

}  // namespace
}  // namespace kestrune
