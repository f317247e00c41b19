#include "window/german_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace kestrune {

QTranslator* UseGermanTranslations() {
  // Goes with the application object; a later one loads its own.
  static QPointer<QTranslator> installed;
  if (installed) return installed;
  auto* translator = new QTranslator(QCoreApplication::instance());
  // A program that carries Qt's texts in itself (the Windows build) has them as a resource;
  // otherwise they are where Qt's translations are installed.
  if (!translator->load("qtbase_de", ":/translations") &&
      !translator->load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;  // without Qt's translations installed, Qt's texts stay English
    return nullptr;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  return translator;
}

GermanForScreenReaders::GermanForScreenReaders() {
  QAccessible::installActivationObserver(this);
  if (QAccessible::isActive()) UseGermanTranslations();
}

GermanForScreenReaders::~GermanForScreenReaders() {
  QAccessible::removeActivationObserver(this);
}

void GermanForScreenReaders::accessibilityActiveChanged(bool active) {
  if (active) UseGermanTranslations();
}

}  // namespace kestrune
