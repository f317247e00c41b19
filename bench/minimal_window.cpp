// The yardstick for start-up: the cheapest Qt Widgets window that shows text, a top-level QLabel
// of Kestrune's size with a fixed size. It pays for the toolkit and the font machinery and
// nothing else, and asks for no size hint before it is mapped.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QLabel window("00");
  window.setWindowTitle("Minimal");
  window.setFixedSize(281, 155);
  window.show();
  return QApplication::exec();
}
