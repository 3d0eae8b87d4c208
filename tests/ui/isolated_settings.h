// The tests' settings store: files under a folder of the test's own, never the
// user's.  On Linux XDG_CONFIG_HOME and QSettings' path for the native format
// see to that; on Windows the native format is the registry, shared by every
// program the user runs, so the tests make INI files the store's format.
#pragma once

#include <QSettings>
#include <QString>

inline void IsolateSettings(const QString& folder) {
#ifdef Q_OS_WIN
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
#else
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
#endif
}

// A folder where no settings file can be made.
inline QString UnwritableSettingsFolder() {
#ifdef Q_OS_WIN
  return "NUL:\\no-such-folder";
#else
  return "/dev/null/no-such-folder";
#endif
}
