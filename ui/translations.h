// The window's language: the catalogue for the system's language, from the
// "translations" folder among the program's data (orlanvey_de.qm, ...), with
// Qt's own catalogue for its dialogs when the system has it.  English, the
// language of the source texts, needs none.
#pragma once

#include <QLocale>

#include <string>

namespace ui {

// Installs the catalogues for `locale` on the application, replacing any
// installed before.  True when the program has a catalogue for it (always
// for English).
bool InstallTranslations(const std::string& dataFolder, const QLocale& locale);

// The folder the catalogues are kept in.
std::string TranslationsFolder(const std::string& dataFolder);

}  // namespace ui
