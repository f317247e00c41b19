// The yardstick for start-up: one window of Kestrune's size holding a single QLabel. It pays for
// the toolkit and the font machinery and nothing else.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Minimal");
  window.setFixedSize(281, 155);
  QLabel label("00", &window);
  label.move(10, 14);
  window.show();
  return QApplication::exec();
}
