// A save on a real file under faults: every row runs a closing copy (the settings writer) in a
// child process and checks the file's bytes, the damaged copy, the symlink and the exit status.
// Some rows give the writer a file layer that alters the bytes it writes (altering_write.cpp).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <string>

namespace kestrune {
namespace {

constexpr uid_t kNobody = 65534;

// Our group with one key of ours and one of another program, and a group of another program.
const QByteArray kOld = "[Other]\nColour=blue\nSize=12\nNote=" + QByteArray(600, 'n') +
                        "\n\n[Tembrel]\nFoo=bar\n"
                        "Min=5\n";
// The same, with one header left open: QSettings cannot parse it, yet reads the rest.
const QByteArray kDamaged = "[Tembrel]\nFoo=bar\nMin=5\n[Other\n[Mine]\nColour=blue\n";

struct Place {
  QString folder;  // the settings folder the writer is given
  QString file;    // Palwick.conf in it
  QString real;    // the file the bytes live in (a symlink's target, else `file`)
};

enum class Expect { Unchanged, Saved };

struct FaultCase {
  const char* name;
  QByteArray old;
  std::function<bool(const Place&)> arrange;  // false: the fault cannot be made here
  bool symlink = false;                       // Palwick.conf links to a file elsewhere
  bool asUser = false;                        // as a user whom permissions bind, even under root
  rlim_t fileSizeLimit = RLIM_INFINITY;
  Expect expect = Expect::Saved;
  bool damagedCopy = false;
  QStringList othersKept{};  // keys of others that the new file must hold
  // The file layer: in a write that holds `alterWhen`, each "from<TAB>to" line of `alter` applies.
  QString alterWhen{};
  QString alter{};
  const char* says = nullptr;  // what the line on standard error tells, when it matters
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) {
  return out << c.name;
}

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool NoChange(const Place&) {
  return true;
}

class FaultTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  void TearDown() override {
    if (!mounted_.isEmpty()) umount2(QFile::encodeName(mounted_).constData(), MNT_DETACH);
    // The test's own folders may have been made read-only.
    QFile::setPermissions(dir_.path() + "/settings", QFileDevice::Permissions(0x7777));
  }
  QTemporaryDir dir_;
  QString mounted_;
};

TEST_P(FaultTest, SaveIsAllOrNothing) {
  const FaultCase& c = GetParam();
  ASSERT_TRUE(dir_.isValid());
  const bool root = geteuid() == 0;
  Place place;
  place.folder = dir_.path() + "/settings";
  ASSERT_TRUE(QDir().mkpath(place.folder));
  place.file = place.folder + "/Palwick.conf";
  place.real = place.file;
  if (c.symlink) {
    ASSERT_TRUE(QDir().mkpath(dir_.path() + "/dotfiles"));
    place.real = dir_.path() + "/dotfiles/kestrune.conf";
    ASSERT_TRUE(QFile::link(place.real, place.file));
  }
  if (c.asUser && root) {
    // The writer runs as nobody: it must reach the folders the test made.
    for (const QString& folder : {dir_.path(), place.folder}) {
      ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    }
  }
  if (!c.old.isNull()) {
    ASSERT_TRUE(Write(place.real, c.old));
  }
  if (!c.arrange(place)) GTEST_SKIP() << "this fault cannot be made on this machine";
  if (c.name == std::string("TinyTmpfs")) mounted_ = place.folder;

  QProcess writer;
  const rlim_t limit = c.fileSizeLimit;
  const bool dropRights = c.asUser && root;
  writer.setChildProcessModifier([limit, dropRights] {
    // A file-size limit makes the kernel refuse the write past it, as a full disk does.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit fileSize{limit, limit};
    setrlimit(RLIMIT_FSIZE, &fileSize);
    if (dropRights && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(77);
  });
  // Run as nobody, the writer must be reachable to it: the build folder may not be.
  QString program = SETTINGS_WRITER;
  if (dropRights) {
    program = dir_.path() + "/settings_writer";
    ASSERT_TRUE(QFile::copy(SETTINGS_WRITER, program));
  }
  if (!c.alter.isEmpty()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", ALTERING_WRITE);
    // A sanitizer build wants its runtime first among the libraries; the layer goes before it.
    environment.insert("ASAN_OPTIONS",
                       environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    environment.insert("KESTRUNE_ALTER_WHEN", c.alterWhen);
    environment.insert("KESTRUNE_ALTER", c.alter);
    writer.setProcessEnvironment(environment);
  }
  writer.start(program, {place.folder, "7"});
  ASSERT_TRUE(writer.waitForStarted(5000)) << writer.errorString().toStdString();
  ASSERT_TRUE(writer.waitForFinished(30000));
  ASSERT_EQ(writer.exitStatus(), QProcess::NormalExit);
  if (writer.exitCode() == 77) GTEST_SKIP() << "cannot run as another user here";
  const std::string said = writer.readAllStandardError().toStdString();

  EXPECT_EQ(QFileInfo(place.file).isSymLink(), c.symlink) << "the link stays a link";
  if (c.expect == Expect::Unchanged) {
    EXPECT_EQ(writer.exitCode(), 1);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(QFile::encodeName(place.real).toStdString()), std::string::npos) << said;
    if (c.says != nullptr) {
      EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
    if (!c.old.isNull()) {
      EXPECT_EQ(Read(place.real), c.old) << "the old file changed";
    }
  } else {
    EXPECT_EQ(writer.exitCode(), 0) << said;
    QSettings saved(place.real, QSettings::IniFormat);
    EXPECT_EQ(saved.status(), QSettings::NoError);
    for (const char* key : {"WinTop", "WinLeft", "Min", "Max", "Stellen", "Sort", "Doppelt"}) {
      EXPECT_EQ(saved.value(QString("Tembrel/") + key).toString(), "7") << key;
    }
    for (const QString& key : c.othersKept) {
      EXPECT_TRUE(saved.contains(key)) << "lost " << key.toStdString();
    }
  }
  const QString damaged = place.real + ".damaged";
  EXPECT_EQ(QFile::exists(damaged), c.damagedCopy);
  if (c.damagedCopy) {
    EXPECT_EQ(Read(damaged), c.old);
    EXPECT_NE(said.find(QFile::encodeName(damaged).toStdString()), std::string::npos) << said;
  }
  // Nothing is left behind but the file, its lock and the damaged copy.
  const QString realFolder = QFileInfo(place.real).absolutePath();
  for (const QString& name : QDir(realFolder).entryList(QDir::Files | QDir::Hidden)) {
    EXPECT_TRUE(name.endsWith(".conf") || name.endsWith(".damaged") || name.endsWith(".lock") ||
                name == "filler")
        << "left behind: " << name.toStdString();
  }
}

bool MakeReadOnlyFile(const Place& place) {
  return QFile::setPermissions(
      place.real, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

bool MakeReadOnlyFolder(const Place& place) {
  return QFile::setPermissions(place.folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                 QFileDevice::ReadOther | QFileDevice::ExeOther |
                                                 QFileDevice::ReadGroup | QFileDevice::ExeGroup);
}

bool MakeFolderInPlace(const Place& place) {
  return QDir().mkpath(place.file + "/inside");
}

// A 16 KiB tmpfs with the settings file and a filler that leave one page free: the new file's
// first page fits, the rest does not. Needs the right to mount (root).
bool MakeTinyTmpfs(const Place& place) {
  if (mount("tmpfs", QFile::encodeName(place.folder).constData(), "tmpfs", 0,
            "size=16k,mode=0777") != 0) {
    return false;
  }
  return Write(place.file, kOld) && Write(place.folder + "/filler", QByteArray(8192, 'f'));
}

// The other program's long value, and that value one byte short.
const QString kNote = "Note=" + QString(600, 'n');
const QString kShortNote = "Note=" + QString(599, 'n');

const QStringList kOthers = {"Other/Colour", "Other/Size", "Other/Note", "Tembrel/Foo"};
const QStringList kOthersOfDamaged = {"Tembrel/Foo", "Mine/Colour"};

INSTANTIATE_TEST_SUITE_P(
    Table, FaultTest,
    ::testing::Values(FaultCase{.name = "FullDisk",
                                .old = kOld,
                                .arrange = NoChange,
                                .fileSizeLimit = static_cast<rlim_t>(kOld.size() + 16),
                                .expect = Expect::Unchanged},
                      FaultCase{.name = "ReadOnlyFile",
                                .old = kOld,
                                .arrange = MakeReadOnlyFile,
                                .asUser = true,
                                .expect = Expect::Unchanged},
                      FaultCase{.name = "ReadOnlyFolder",
                                .old = kOld,
                                .arrange = MakeReadOnlyFolder,
                                .asUser = true,
                                .expect = Expect::Unchanged},
                      FaultCase{.name = "FolderInPlaceOfTheFile",
                                .old = QByteArray(),
                                .arrange = MakeFolderInPlace,
                                .expect = Expect::Unchanged},
                      FaultCase{.name = "DamagedWithOtherGroupsAndKeys",
                                .old = kDamaged,
                                .arrange = NoChange,
                                .damagedCopy = true,
                                .othersKept = kOthersOfDamaged},
                      FaultCase{.name = "DamagedBehindASymlink",
                                .old = kDamaged,
                                .arrange = NoChange,
                                .symlink = true,
                                .damagedCopy = true,
                                .othersKept = kOthersOfDamaged},
                      FaultCase{.name = "ValidBehindASymlink",
                                .old = kOld,
                                .arrange = NoChange,
                                .symlink = true,
                                .othersKept = kOthers},
                      FaultCase{.name = "DamagedOnAFullDisk",
                                .old = kDamaged,
                                .arrange = NoChange,
                                .fileSizeLimit = static_cast<rlim_t>(kDamaged.size() + 16),
                                .expect = Expect::Unchanged},
                      FaultCase{.name = "TinyTmpfs",
                                .old = QByteArray(),
                                .arrange = MakeTinyTmpfs,
                                .expect = Expect::Unchanged},
                      // Bytes changed on the way, the write reported as done: only reading the
                      // values back tells. "Max=7" is in the new file alone.
                      FaultCase{.name = "ValueChangedOnTheWay",
                                .old = kOld,
                                .arrange = NoChange,
                                .expect = Expect::Unchanged,
                                .alterWhen = "Max=7",
                                .alter = "Max=7\tMax=8",
                                .says = "did not read back"},
                      FaultCase{.name = "ValueShortenedOnTheWay",
                                .old = kOld,
                                .arrange = NoChange,
                                .expect = Expect::Unchanged,
                                .alterWhen = "Max=7",
                                .alter = kNote + "\t" + kShortNote,
                                .says = "did not read back"},
                      FaultCase{.name = "ValueMovedToAnotherKey",
                                .old = kOld,
                                .arrange = NoChange,
                                .expect = Expect::Unchanged,
                                .alterWhen = "Max=7",
                                .alter = "Colour=blue\tColour=12\nSize=12\tSize=blue",
                                .says = "did not read back"},
                      // The layer in place but the bytes left alone: the save goes through.
                      FaultCase{.name = "LayerThatChangesNothing",
                                .old = kOld,
                                .arrange = NoChange,
                                .othersKept = kOthers,
                                .alterWhen = "Max=7",
                                .alter = "not in the file\tanything"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrune
