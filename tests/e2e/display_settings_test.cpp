// The built program under the display settings people set for themselves: a dark or a
// high-contrast scheme, a large desktop font, large text (Xft.dpi) and a display scale, on a real
// X server under a window manager. After a draw, and with the refusal raised, everything is
// measured from the pixels (WCAG 2.2): texts at least 4.5:1 against their background, the edges
// of fields, check boxes and buttons and the focus at least 3:1 against the window, nothing cut
// or overlapping. A screenshot of each is kept in SHOTS_DIR, named by the scheme.
#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/contrast.h"
#include "e2e/x_session.h"

namespace kestrune {
namespace {

using testing::Background;
using testing::Drawn;
using testing::EdgeContrast;
using testing::FocusContrast;
using testing::TextContrast;
using testing::XSession;

const QString kTitle = "Kestrune  v0.01";
constexpr double kText = 4.5;       // text against its background
constexpr double kNonText = 3.0;    // a control's edge, or the focus, against the window
constexpr int kScreenWidth = 1024;  // XSession's screen
constexpr int kScreenHeight = 768;

// One object of the accessibility tree with its place in the window's picture.
struct Accessible {
  QString role;
  QString name;
  QRect rect;
};

const Accessible* Named(const std::vector<Accessible>& objects, const QString& role,
                        const QString& name) {
  for (const Accessible& object : objects) {
    if (object.role == role && object.name.startsWith(name)) return &object;
  }
  return nullptr;
}

struct Scheme {
  const char* name;
  std::vector<std::pair<const char*, const char*>> variables = {};
  // Files of the person's settings: a path in the configuration folder, and the text ("%1"
  // stands for the folder).
  std::vector<std::pair<const char*, const char*>> files = {};
  const char* xResources = nullptr;  // merged into the X server's resources before the start
  // What the desktop portal's appearance settings must say, as proof that the setting is in
  // force on the test's own bus.
  const char* portalSays = nullptr;
  double scale = 1;  // the window's size against the designed 281 x 155 pixels
  // What the style draws at 3:1 or more against the window from the palette it is given, and is
  // held to: the edges of controls by role ("text", "check box", "push button"), "button focus",
  // "field focus". The rest is measured and shown: there the style draws below 3:1 whatever the
  // window does, which takes no colour of its own.
  std::vector<const char*> strong = {};
};

std::ostream& operator<<(std::ostream& out, const Scheme& s) {
  return out << s.name;
}

// White on black with a yellow selection, as a high-contrast scheme sets it in qt6ct: the roles
// of QPalette in their order, the same when active and inactive, and a grey text when disabled.
constexpr const char* kHighContrastColours =
    "[ColorScheme]\n"
    "active_colors=#ffffffff, #ff000000, #ffffffff, #ffc0c0c0, #ffffffff, #ffc0c0c0, #ffffffff, "
    "#ffffffff, #ffffffff, #ff000000, #ff000000, #ffffffff, #ffffff00, #ff000000, #ff00ffff, "
    "#ffff00ff, #ff000000, #ff000000, #ff000000, #ffffffff, #ffc0c0c0\n"
    "inactive_colors=#ffffffff, #ff000000, #ffffffff, #ffc0c0c0, #ffffffff, #ffc0c0c0, #ffffffff, "
    "#ffffffff, #ffffffff, #ff000000, #ff000000, #ffffffff, #ffffff00, #ff000000, #ff00ffff, "
    "#ffff00ff, #ff000000, #ff000000, #ff000000, #ffffffff, #ffc0c0c0\n"
    "disabled_colors=#ff808080, #ff000000, #ffffffff, #ffc0c0c0, #ffffffff, #ffc0c0c0, #ff808080, "
    "#ffffffff, #ff808080, #ff000000, #ff000000, #ffffffff, #ffffff00, #ff000000, #ff00ffff, "
    "#ffff00ff, #ff000000, #ff000000, #ff000000, #ffffffff, #ffc0c0c0\n";
constexpr const char* kColoursFile = "qt6ct/high-contrast.conf";
constexpr const char* kHighContrastFusion =
    "[Appearance]\ncolor_scheme_path=%1/qt6ct/high-contrast.conf\ncustom_palette=true\n"
    "style=Fusion\n";
constexpr const char* kHighContrastWindows =
    "[Appearance]\ncolor_scheme_path=%1/qt6ct/high-contrast.conf\ncustom_palette=true\n"
    "style=Windows\n";
constexpr const char* kLargeFont =
    "[Appearance]\ncustom_palette=false\nstyle=Fusion\n[Fonts]\n"
    "general=\"Liberation Sans,20,-1,5,50,0,0,0,0,0\"\n"
    "fixed=\"Liberation Mono,20,-1,5,50,0,0,0,0,0\"\n";
// GNOME's dark style, read by the desktop portal's GTK backend from GSettings (here a key file).
constexpr const char* kGnomeDarkStyle =
    "[org/gnome/desktop/interface]\ncolor-scheme='prefer-dark'\n";
const std::pair<const char*, const char*> kQt6ct{"QT_QPA_PLATFORMTHEME", "qt6ct"};

const Scheme kSchemes[] = {
    {.name = "default", .strong = {"button focus"}},
    {.name = "dark-gtk",
     .variables = {{"QT_QPA_PLATFORMTHEME", "gtk3"}, {"GTK_THEME", "Adwaita:dark"}}},
    // GNOME's own dark style: Qt 6.8 hears it from the portal (and keeps GTK 3's light colours,
    // whose focus on a button it draws at 2.7:1), Qt 6.4 does not.
    {.name = "gnome-dark-style",
     .variables = {{"XDG_CURRENT_DESKTOP", "GNOME"}, {"GSETTINGS_BACKEND", "keyfile"}},
     .files = {{"glib-2.0/settings/keyfile", kGnomeDarkStyle}},
     .portalSays = "'color-scheme': <uint32 1>"},
    {.name = "high-contrast-fusion",
     .variables = {kQt6ct},
     .files = {{kColoursFile, kHighContrastColours}, {"qt6ct/qt6ct.conf", kHighContrastFusion}},
     .strong = {"button focus", "field focus"}},
    {.name = "high-contrast-windows",
     .variables = {kQt6ct},
     .files = {{kColoursFile, kHighContrastColours}, {"qt6ct/qt6ct.conf", kHighContrastWindows}},
     .strong = {"text", "check box", "push button", "button focus", "field focus"}},
    {.name = "font-20pt",
     .variables = {kQt6ct},
     .files = {{"qt6ct/qt6ct.conf", kLargeFont}},
     .strong = {"button focus"}},
    {.name = "xft-dpi-120", .xResources = "Xft.dpi: 120\n", .scale = 1.25},
    {.name = "xft-dpi-192", .xResources = "Xft.dpi: 192\n", .scale = 2, .strong = {"button focus"}},
    {.name = "scale-2",
     .variables = {{"QT_SCALE_FACTOR", "2"}},
     .scale = 2,
     .strong = {"button focus"}},
};

class DisplaySettings : public ::testing::TestWithParam<Scheme> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.Ready()) << "Xvfb did not start";
    ASSERT_TRUE(x.StartWindowManager()) << "openbox did not start";
    x.SetVariable("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
  }

  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(2000);
    }
  }

  // The window's picture; empty if it could not be taken.
  QImage Shot(const QString& id) {
    const auto png = x.Run("import", {"-window", id, "png:-"});
    return png ? QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_RGB32) : QImage();
  }

  // A picture that two takes in a row agree on, and that differs from `before` if given.
  QImage SettledShot(const QString& id, const QImage& before = QImage()) {
    QImage last;
    for (int i = 0; i < 100; ++i) {
      QImage now = Shot(id);
      if (!now.isNull() && now == last && now != before) return now;
      last = std::move(now);
      QThread::msleep(50);
    }
    return QImage();
  }

  // Where a window's picture lies on the screen.
  QRect Placed(const QString& id) {
    const auto info = x.Run("xwininfo", {"-id", id});
    if (!info) return {};
    auto field = [&](const char* name) {
      return QRegularExpression(QString(name) + ":\\s*(-?\\d+)")
          .match(QString::fromLatin1(*info))
          .captured(1)
          .toInt();
    };
    return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
            field("Height")};
  }

  // The accessibility tree's objects under the named top-level object, placed in its picture.
  std::vector<Accessible> Objects(const QString& topRole, const QRect& placed) {
    const auto tree = x.Run("/usr/bin/python3", {ATSPI_TREE, "--extents"}, 20000);
    std::vector<Accessible> objects;
    if (!tree) return objects;
    QRect top;
    bool under = false;
    for (const QString& line : QString::fromUtf8(*tree).split('\n')) {
      const QStringList f = line.trimmed().split('\t');
      if (f.size() != 6) continue;
      const QRect rect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt());
      if (line.startsWith("  ") && !line.startsWith("    ")) {
        under = f[0] == topRole;
        if (under) top = rect;
        continue;
      }
      // Newer AT-SPI bridges call a text field an entry.
      const QString role = f[0] == "entry" ? "text" : f[0] == "button" ? "push button" : f[0];
      if (under && rect.isValid()) objects.push_back({role, f[1], rect});
    }
    // The bus may give places in the toolkit's own pixels; the picture is in the screen's.
    const double factor = top.width() > 0 ? static_cast<double>(placed.width()) / top.width() : 1;
    for (Accessible& object : objects) {
      const QRect r = object.rect.translated(-top.topLeft());
      object.rect = QRect(QPoint(static_cast<int>(std::lround(r.x() * factor)),
                                 static_cast<int>(std::lround(r.y() * factor))),
                          QSize(static_cast<int>(std::lround(r.width() * factor)),
                                static_cast<int>(std::lround(r.height() * factor))));
    }
    return objects;
  }

  void Keep(const QImage& image, const QString& name) {
    QDir().mkpath(SHOTS_DIR);
    image.save(QString(SHOTS_DIR) + "/" + name + ".png");
  }

  XSession x{kScreenWidth, kScreenHeight};
  QProcess program;
};

TEST_P(DisplaySettings, TextsEdgesAndFocusStandOutAndNothingIsCut) {
  const Scheme& scheme = GetParam();
  for (const auto& [name, value] : scheme.variables) x.SetVariable(name, value);
  ASSERT_TRUE(x.StartAccessibilityBus()) << "no D-Bus session or accessibility bus";
  if (scheme.xResources != nullptr) {
    QFile resources(x.Home() + "/resources");
    ASSERT_TRUE(resources.open(QIODevice::WriteOnly));
    resources.write(scheme.xResources);
    resources.close();
    ASSERT_TRUE(x.Run("xrdb", {"-merge", resources.fileName()})) << "xrdb failed";
  }
  for (const auto& [path, text] : scheme.files) {
    QFile file(x.ConfigHome() + "/" + path);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString content = text;
    file.write((content.contains("%1") ? content.arg(x.ConfigHome()) : content).toUtf8());
  }
  if (scheme.portalSays != nullptr) {
    const auto said =
        x.Run("gdbus",
              {"call", "--session", "--dest", "org.freedesktop.portal.Desktop", "--object-path",
               "/org/freedesktop/portal/desktop", "--method",
               "org.freedesktop.portal.Settings.ReadAll", "['org.freedesktop.appearance']"},
              30000);
    ASSERT_TRUE(said && said->contains(scheme.portalSays))
        << "the desktop portal does not say the setting: "
        << said.value_or("nothing").toStdString();
  }
  {
    // Ten numbers from the whole range, so that every slot is drawn and none is greyed.
    QSettings stored(x.ConfigHome() + "/Palwick.conf", QSettings::IniFormat);
    for (const auto& [key, value] : {std::pair{"Min", "1"},
                                     {"Max", "99"},
                                     {"Stellen", "10"},
                                     {"Sort", "0"},
                                     {"Doppelt", "0"}}) {
      stored.setValue(QString("Tembrel/") + key, value);
    }
  }
  program.setStandardOutputFile(x.Home() + "/kestrune.out");
  program.setStandardErrorFile(x.Home() + "/kestrune.err");
  x.Start(program, KESTRUNE_BINARY);
  ASSERT_TRUE(program.waitForStarted(5000));
  const QString window = x.WaitForWindow(kTitle);
  ASSERT_FALSE(window.isEmpty()) << "no window appeared";
  const int thickness = std::max(2, static_cast<int>(std::lround(2 * scheme.scale)));

  // The whole window grows with the scale, and only with it.
  const QRect placed = Placed(window);
  EXPECT_NEAR(placed.width(), 281 * scheme.scale, 2) << "the window's width";
  EXPECT_NEAR(placed.height(), 155 * scheme.scale, 2) << "the window's height";

  // A draw: OK keeps the focus. It has ended when the slot group is named by a drawn series (it
  // is named once, at the end); until then OK is disabled and greyed.
  const QImage start = SettledShot(window);
  ASSERT_FALSE(start.isNull()) << "no picture of the window";
  auto series = [](const std::vector<Accessible>& objects) {
    const Accessible* group = Named(objects, "panel", "Gezogen: ");
    return group != nullptr ? group->name : QString();
  };
  const QString before = series(Objects("frame", placed));
  ASSERT_TRUE(x.Keys(window, {"Return"}));
  std::vector<Accessible> objects;
  for (int i = 0; i < 100 && (objects.size() < 20 || series(objects) == before); ++i) {
    objects = Objects("frame", placed);
  }
  ASSERT_GE(objects.size(), 20U) << "the controls are not on the accessibility bus";
  ASSERT_NE(series(objects), before) << "the draw did not end";
  const QImage drawn = SettledShot(window, start);
  ASSERT_FALSE(drawn.isNull()) << "the draw changed nothing";
  Keep(drawn, scheme.name);
  const QRgb background = Background(drawn, drawn.rect());

  // On to Sortieren, which takes the focus and the default look from OK, then on to the
  // smallest number's field, where OK is the default button again.
  ASSERT_TRUE(x.Type({"Tab", "Tab"}));
  const QImage sortFocused = SettledShot(window, drawn);
  ASSERT_FALSE(sortFocused.isNull());
  Keep(sortFocused, QString(scheme.name) + "-sort-focus");
  ASSERT_TRUE(x.Type({"Tab", "Tab"}));
  const QImage fieldFocused = SettledShot(window, sortFocused);
  ASSERT_FALSE(fieldFocused.isNull());
  Keep(fieldFocused, QString(scheme.name) + "-field-focus");

  std::map<QString, double> weakest;  // of each role's edges, the weakest
  const QRect inWindow(QPoint(0, 0), placed.size());
  for (const Accessible& object : objects) {
    if (object.role == "panel" || object.role == "notification") continue;
    SCOPED_TRACE((object.role + " " + object.name).toStdString());
    EXPECT_TRUE(inWindow.contains(object.rect)) << "cut by the window's edge";
    const bool square = object.role == "check box";
    const bool caption = object.role == "label" || object.role == "push button" ||
                         (square && !object.name.startsWith("automatisch"));
    if (caption) {
      QRect text = object.rect;
      if (object.role == "push button") {
        text.adjust(thickness + 2, thickness + 2, -thickness - 2, -thickness - 2);
      }
      if (square) text.setLeft(text.left() + text.height() + 2);  // the caption, not the square
      EXPECT_GE(TextContrast(drawn, text), kText) << "its text";
      // A text cut at its right end runs into the last column.
      const QRect ink = Drawn(drawn, text, Background(drawn, text), 2);
      EXPECT_LT(ink.right(), text.right()) << "its text reaches the end of its room";
    }
    if (object.role == "text" || square || object.role == "push button") {
      QRect shape = object.rect.adjusted(-1, -1, 1, 1);
      if (square) shape.setWidth(std::min(shape.width(), shape.height() + 2));
      const double edge = EdgeContrast(drawn, shape, background, thickness);
      weakest[object.role] =
          std::min(weakest.count(object.role) ? weakest[object.role] : 21.0, edge);
    }
  }
  // Neither of two controls lies over the other (but the auto-sort box, which sits on Sortieren).
  for (size_t i = 0; i < objects.size(); ++i) {
    for (size_t j = i + 1; j < objects.size(); ++j) {
      const Accessible &a = objects[i], &b = objects[j];
      const auto apart = [](const Accessible& o) {
        return o.role == "panel" || o.role == "notification" || o.name.startsWith("automatisch");
      };
      if (apart(a) || apart(b)) continue;
      EXPECT_FALSE(a.rect.intersects(b.rect)) << (a.name + " and " + b.name).toStdString();
    }
  }
  // OK, the default button, looks alike with the focus and without it (Enter presses it from
  // anywhere); the focus on a button shows on Sortieren.
  const Accessible* sort = Named(objects, "push button", "Sortieren");
  const Accessible* smallest = Named(objects, "text", "kleinste Zahl");
  ASSERT_TRUE(sort != nullptr && smallest != nullptr) << [&] {
    std::string all;
    for (const Accessible& object : objects)
      all += (object.role + "\t" + object.name + "\n").toStdString();
    return all;
  }();
  const double buttonFocus = FocusContrast(sortFocused, drawn, sort->rect, background, thickness);
  const double fieldFocus =
      FocusContrast(fieldFocused, sortFocused, smallest->rect, background, thickness);
  std::cout << "[ FIGURES  ] " << scheme.name << ": edges";
  for (const auto& [role, ratio] : weakest) std::cout << ", " << role.toStdString() << " " << ratio;
  std::cout << "; focus on a button " << buttonFocus << ", on a field " << fieldFocus << "\n";
  std::map<QString, double> measured = weakest;
  measured["button focus"] = buttonFocus;
  measured["field focus"] = fieldFocus;
  for (const char* held : scheme.strong) {
    ASSERT_TRUE(measured.count(held)) << held;
    EXPECT_GE(measured[held], kNonText) << held << " against the window";
  }

  // The refusal: on to the largest number, 5 of them for ten numbers without duplicates.
  ASSERT_TRUE(x.Type({"Tab", "5", "Return"}));
  const QString refusal = x.WaitForWindow("FEHLER:");
  ASSERT_FALSE(refusal.isEmpty()) << "no refusal";
  const QImage refused = SettledShot(refusal);
  ASSERT_FALSE(refused.isNull());
  Keep(refused, QString(scheme.name) + "-refusal");
  const QRect box = Placed(refusal);
  EXPECT_TRUE(QRect(0, 0, kScreenWidth, kScreenHeight).contains(box))
      << "the box leaves the screen";
  const std::vector<Accessible> told = Objects("alert", box);
  const Accessible* prompt = Named(told, "label", "   Kleinste + 9");
  const Accessible* button = Named(told, "push button", "OK");
  ASSERT_TRUE(prompt != nullptr && button != nullptr) << "the refusal is not on the bus";
  EXPECT_TRUE(QRect(QPoint(0, 0), box.size()).contains(prompt->rect)) << "the prompt is cut";
  EXPECT_GE(TextContrast(refused, prompt->rect), kText) << "the prompt";
  const QRect ink = Drawn(refused, prompt->rect, Background(refused, prompt->rect), 2);
  EXPECT_LT(ink.right(), prompt->rect.right()) << "the prompt reaches the end of its room";
  EXPECT_GE(TextContrast(refused, button->rect.adjusted(thickness + 2, thickness + 2,
                                                        -thickness - 2, -thickness - 2)),
            kText)
      << "the refusal's button";

  ASSERT_TRUE(x.Keys(refusal, {"Return"}));
  ASSERT_TRUE(x.Keys(window, {"Escape"}));
  ASSERT_TRUE(program.waitForFinished(5000));
  QFile said(x.Home() + "/kestrune.err");
  EXPECT_EQ(program.exitCode(), 0)
      << (said.open(QIODevice::ReadOnly) ? said.readAll().toStdString() : std::string());
}

INSTANTIATE_TEST_SUITE_P(Xvfb, DisplaySettings, ::testing::ValuesIn(kSchemes),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace kestrune

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
