// The settings store: a few text values per user that outlive the program,
// addressed by application "Kestrune", section "Orlanvey" and a key.
// Values are read when needed and written the moment they change.
#pragma once

#include <string>

namespace settings {

inline constexpr const char* kOutputFolder = "Output Folder";
inline constexpr const char* kShowAgain = "ShowAgain";
// The folder list as the window left it (see folder_list_setting.h).
inline constexpr const char* kFolderList = "Folder List";

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The stored text, or `fallback` when the key is absent.  A key stored with
  // empty text reads as empty text.
  virtual std::string Read(const std::string& key, const std::string& fallback) = 0;
  // Stores the text at once.  False when it could not be written; the program
  // carries on either way.
  virtual bool Write(const std::string& key, const std::string& value) = 0;
};

// The per-user store of the platform, through QSettings in its default
// format: the native one (a config file under XDG_CONFIG_HOME on Linux, the
// registry on Windows), unless tests make INI files under a folder of their
// own the default, so that they never reach the user's registry.
class QtSettingsStore : public SettingsStore {
 public:
  std::string Read(const std::string& key, const std::string& fallback) override;
  bool Write(const std::string& key, const std::string& value) override;
};

// The store the program uses.
SettingsStore& Store();

// A text read as a number the way the notice's switch reads it: its leading
// number, 0 when it has none.
double LeadingNumber(const std::string& text);

}  // namespace settings
