/*
 * Backs the settings store with QSettings in the per-user scope. Each Read and Write opens the
 * store afresh, and every key is prefixed with the section name.
 */
#include "settings_store.h"

#include <QSettings>

#include <cstdlib>

namespace settings {
namespace {

constexpr const char* kApplication = "Kestrune";
constexpr const char* kSection = "Orlanvey";

QString KeyPath(const std::string& key) { return QString(kSection) + "/" + QString::fromStdString(key); }

}  // namespace

std::string QtSettingsStore::Read(const std::string& key, const std::string& fallback) {
  QSettings store(QSettings::defaultFormat(), QSettings::UserScope, kApplication, kApplication);
  QVariant value = store.value(KeyPath(key));
  // Only an absent key gives `fallback`. A key stored with empty text is valid and reads as empty
  // text.
  if (!value.isValid()) return fallback;
  return value.toString().toStdString();
}

bool QtSettingsStore::Write(const std::string& key, const std::string& value) {
  QSettings store(QSettings::defaultFormat(), QSettings::UserScope, kApplication, kApplication);
  store.setValue(KeyPath(key), QString::fromStdString(value));
  // Flushes first, so that a failed write shows in status() now rather than at some later flush.
  store.sync();
  return store.status() == QSettings::NoError;
}

SettingsStore& Store() {
  static QtSettingsStore store;
  return store;
}

// Skips leading spaces and tabs, then parses with strtod. For example " 2abc" gives 2, and "abc"
// or "" gives 0, because `end` stays at `start`.
double LeadingNumber(const std::string& text) {
  const char* start = text.c_str();
  while (*start == ' ' || *start == '\t') ++start;
  char* end = nullptr;
  double value = std::strtod(start, &end);
  return end == start ? 0.0 : value;
}

}  // namespace settings
