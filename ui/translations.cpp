/*
 * Installs the program's translator and Qt's translator for a locale. Each is kept in its own
 * function-static slot, so a later call takes the previous one off the application before putting
 * the new one on.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

#include "fs/path_text.h"

namespace ui {
namespace {

// The installed catalogues live as long as the program, or until replaced.
std::unique_ptr<QTranslator>& Ours() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

std::unique_ptr<QTranslator>& Qts() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

void Replace(std::unique_ptr<QTranslator>& slot, std::unique_ptr<QTranslator> next) {
  // The old translator is removed before it is destroyed, so the application never keeps a pointer
  // to a freed translator.
  if (slot) QCoreApplication::removeTranslator(slot.get());
  slot = std::move(next);
  if (slot) QCoreApplication::installTranslator(slot.get());
}

}  // namespace

std::string TranslationsFolder(const std::string& dataFolder) {
  return dataFolder + fs::kNativeSeparator + "translations";
}

bool InstallTranslations(const std::string& dataFolder, const QLocale& locale) {
  auto ours = std::make_unique<QTranslator>();
  bool found =
      ours->load(locale, "orlanvey", "_", QString::fromStdString(TranslationsFolder(dataFolder)), ".qm");
  Replace(Ours(), found ? std::move(ours) : nullptr);
  auto qts = std::make_unique<QTranslator>();
  // Qt's catalogue is tried only when the program's own was found.
  bool qtFound = found && qts->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  Replace(Qts(), qtFound ? std::move(qts) : nullptr);
  // English and the C locale count as covered without a catalogue.
  return found || locale.language() == QLocale::English || locale.language() == QLocale::C;
}

}  // namespace ui
