// The folder list as the settings store keeps it: written and read back
// whole, and read without harm whatever a later version or a damaged store
// left there.
#include <gtest/gtest.h>

#include "settings/folder_list_setting.h"

namespace {

using Folders = std::vector<std::string>;

TEST(FolderListSetting, RoundTripsAnyPath) {
  Folders folders = {"/home/user/Photos", "/home/user/Photos", "/data/\"quoted\" \\ back", "/home/user/Ünïcødé 写真",
                     "C:\\Users\\x"};
  EXPECT_EQ(settings::DecodeFolderList(settings::EncodeFolderList(folders)), folders);
  EXPECT_EQ(settings::DecodeFolderList(settings::EncodeFolderList({})), Folders());
}

TEST(FolderListSetting, ReadsWhatItCanAndPassesOverTheRest) {
  struct Case {
    const char* stored;
    Folders folders;
  } cases[] = {
      {"", {}},
      {"not a list", {}},
      {"[\"/a\"]", {}},  // not the object this store writes
      {"{\"version\": 1}", {}},
      {"{\"version\": 1, \"folders\": \"/a\"}", {}},
      {"{\"version\": 1, \"folders\": [\"/a\", \"\", \"/b\"]}", {"/a", "/b"}},
      // A later version: fields beside the list, folders as objects, values of other kinds.
      {R"({"version": 9, "folders": [{"path": "/a", "exclude": ["*.tmp"]}, "/b", 3, null, [], {"name": "x"}],
          "groups": {"g": ["/c"]}})",
       {"/a", "/b"}},
      {"{\"version\": 1, \"folders\": [\"/a\"", {}},  // cut short
  };
  for (const Case& c : cases) EXPECT_EQ(settings::DecodeFolderList(c.stored), c.folders) << c.stored;
}

}  // namespace
