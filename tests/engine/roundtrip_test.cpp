// Round trip of random trees: names of every kind (valid and invalid UTF-8,
// backslashes, control characters, 255-byte components, names an extractor
// would climb out with), times from 1970 to 2107, sizes around the 64 KiB
// pieces, stored and deflated data, modes and empty folders.  Each archive is
// read back by our own reader, Python's zipfile, 7-Zip and bsdtar (which
// extracts it) and compared entry by entry with the tree; a file whose name
// no archive may hold must be named as left out, never silently missing.
//
// ROUNDTRIP_SEED picks the first tree (default 18), ROUNDTRIP_TREES how many
// (default 10); ROUNDTRIP_SECONDS, when set, makes trees one seed after the
// other until that many seconds have passed (`make fuzz`).  A failure names
// the seed of its tree.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "zip32.h"
#include "zip_reader.h"
#include "zip_records.h"

namespace {

using namespace testing_support;

// One file or folder of a tree, below its top folder.
struct Item {
  std::string rel;  // '/'-separated names below the top folder
  bool folder = false;
  std::string content;
  int64_t mtime = 0;
  uint32_t mode = 0;          // permission bits
  bool invalidUtf8 = false;   // some name on its path is not UTF-8
  bool climbsOut = false;     // some name on its path has a ".." part between backslashes
};

struct Tree {
  std::vector<Item> items;  // parents before their children
  int level = 6;
};

constexpr int64_t kLatestTime = 4354819199;  // 2107-12-31 23:59:59 UTC

class Generator {
 public:
  explicit Generator(uint64_t seed) : rng_(seed) {}

  Tree Make() {
    Tree tree;
    const int levels[] = {1, 6, 9};
    tree.level = levels[Pick(3)];
    Fill(tree, "", 0, false, false);
    return tree;
  }

 private:
  size_t Pick(size_t n) { return static_cast<size_t>(rng_() % n); }

  std::string Ascii(size_t length) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABC0123456789_-. ";
    std::string s;
    for (size_t i = 0; i < length; ++i) s += kChars[Pick(sizeof kChars - 1)];
    return s;
  }

  // A name, and whether it is invalid UTF-8 or climbs out on Windows.
  std::string Name(bool& invalid, bool& climbs) {
    invalid = climbs = false;
    static const char* const kValid[] = {"\xC3\xA4", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xE6\x97\xA5\xE6\x9C\xAC"};
    static const char* const kInvalid[] = {"\xED\xA0\x80", "\xC0\xAF", "\xE2\x82", "\xF4\x90\x80\x80", "\xFF", "\xE9"};
    static const char* const kControl[] = {"\n", "\t", "\x01", "\x7F", "\r", "\x1B]0;x\x07"};
    static const char* const kBackslash[] = {"a\\b.txt", "x\\y\\z", "\\lead", "trail\\", "a..b\\..c"};
    static const char* const kClimbing[] = {"x\\..\\..\\evil.txt", "..\\up", "a\\..", "..\\"};
    switch (Pick(10)) {
      case 0:
        return Ascii(1 + Pick(3)) + kValid[Pick(4)] + Ascii(Pick(4));
      case 1:
        invalid = true;
        return Ascii(1 + Pick(3)) + kInvalid[Pick(6)] + Ascii(Pick(4));
      case 2:
        return Ascii(1 + Pick(2)) + kControl[Pick(6)] + Ascii(1 + Pick(3));
      case 3:
        return kBackslash[Pick(5)];
      case 4:
        climbs = true;
        return kClimbing[Pick(4)];
      case 5: {
        // A component of the most bytes a name may have, now and then with
        // characters of several bytes inside.
        std::string s = Pick(2) ? std::string("\xE2\x82\xAC") + Ascii(20) + "\xC3\xA4" : Ascii(10);
        return s + Ascii(255 - s.size());
      }
      case 6:
        return "." + Ascii(1 + Pick(6));
      case 7:
        return "C:" + Ascii(1 + Pick(4));
      default:
        return Ascii(1 + Pick(12));
    }
  }

  std::string Content() {
    const size_t sizes[] = {0, 1, 65535, 65536, 65537, 2 + Pick(3000), 2 + Pick(300)};
    size_t size = sizes[Pick(7)];
    if (size >= 65535 && bigFiles_++ >= 3) size = Pick(100);
    std::string s;
    if (Pick(2)) {
      while (s.size() < size) s += "line " + std::to_string(Pick(1000)) + " of a text that deflates\n";
      s.resize(size);
    } else {
      s = RandomBytes(size, static_cast<unsigned>(rng_()));
    }
    return s;
  }

  void Fill(Tree& tree, const std::string& folder, int depth, bool invalid, bool climbs) {
    std::set<std::string> used;
    size_t children = depth == 0 ? 1 + Pick(7) : Pick(5);
    for (size_t i = 0; i < children; ++i) {
      bool nameInvalid = false, nameClimbs = false;
      std::string name = Name(nameInvalid, nameClimbs);
      if (name == "." || name == ".." || !used.insert(name).second) continue;
      Item item;
      item.rel = folder.empty() ? name : folder + "/" + name;
      item.folder = depth < 3 && Pick(10) < 3;
      item.mtime = static_cast<int64_t>(rng_() % (kLatestTime + 1));
      const uint32_t fileModes[] = {0644, 0600, 0755, 0444, 0640};
      const uint32_t folderModes[] = {0755, 0700, 0750};
      item.mode = item.folder ? folderModes[Pick(3)] : fileModes[Pick(5)];
      item.invalidUtf8 = invalid || nameInvalid;
      item.climbsOut = climbs || nameClimbs;
      if (!item.folder) item.content = Content();
      tree.items.push_back(item);
      if (item.folder) Fill(tree, item.rel, depth + 1, item.invalidUtf8, item.climbsOut);
    }
  }

  std::mt19937_64 rng_;
  int bigFiles_ = 0;
};

// Writes the tree below `top` with POSIX calls (the names are bytes), then
// sets times and modes from the deepest item up, so that making a child does
// not move its folder's time.
void Build(const std::string& top, const Tree& tree) {
  ASSERT_EQ(mkdir(top.c_str(), 0755), 0);
  for (const Item& item : tree.items) {
    std::string path = top + "/" + item.rel;
    if (item.folder) {
      ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
      continue;
    }
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, item.content.data(), item.content.size()), static_cast<ssize_t>(item.content.size()));
    close(fd);
  }
  for (size_t i = tree.items.size(); i-- > 0;) {
    const Item& item = tree.items[i];
    std::string path = top + "/" + item.rel;
    ASSERT_EQ(chmod(path.c_str(), item.mode), 0) << path;
    struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(item.mtime), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
  }
}

bool IsAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

std::string EntryName(const std::string& topName, const Item& item) {
  return topName + "/" + item.rel + (item.folder ? "/" : "");
}

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += {kDigits[c >> 4], kDigits[c & 15]};
  return out;
}

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// The DOS time zipfile reads is the local time of the file's time, kept to
// two seconds, within 1980 to 2107; nearer the ends it may be clamped.
void ExpectDosTime(int64_t read, int64_t mtime, const std::string& what) {
  if (mtime < 315705600 || mtime > 4354560000) return;  // 1980-01-02 .. 2107-12-29
  int64_t off = std::llabs(read - mtime);
  EXPECT_TRUE(off <= 2 || std::llabs(off - 3600) <= 2) << what << ": read " << read << ", file " << mtime;
}

// What the trees held, for the closing line.
struct Totals {
  uint64_t entries = 0;
  uint64_t leftOut = 0;
  uint64_t invalidUtf8 = 0;
};

void CheckTree(uint64_t seed, Totals& totals) {
  SCOPED_TRACE("ROUNDTRIP_SEED=" + std::to_string(seed));
  Tree tree = Generator(seed).Make();
  TempDir dir;
  const std::string topName = "Top" + std::to_string(seed);
  const std::string top = dir.str() + "/" + topName;
  Build(top, tree);
  if (::testing::Test::HasFatalFailure()) return;

  std::map<std::string, const Item*> expected;  // by entry name
  std::set<std::string> refused;                // absolute paths
  for (const Item& item : tree.items) {
    if (item.climbsOut) refused.insert(top + "/" + item.rel);
    else expected[EntryName(topName, item)] = &item;
  }

  const std::string zip = dir.str() + "/" + topName + ".zip";
  // As per-folder archiving names a folder: its pattern, every depth below.
  auto request = engine_test::Request(zip, {top + "/*.*"});
  request.recurse = true;
  request.systemAndHidden = true;
  request.level = tree.level;
  engine_test::Outcome outcome = engine_test::Archive(request);
  // A tree whose every name is refused gives no archive.
  const int code = expected.empty() ? ZP_ERR_NOTHING : refused.empty() ? ZP_OK : ZP_WARN_SKIPPED;
  ASSERT_EQ(outcome.code, code) << outcome.Text();

  // Every name left out is named, with its reason, and counted.
  std::set<std::string> warned;
  for (const auto& [path, reason] : outcome.warned) {
    EXPECT_NE(reason.find("\"..\" part"), std::string::npos) << path << ": " << reason;
    warned.insert(path);
  }
  EXPECT_EQ(warned, refused);
  EXPECT_EQ(outcome.leftOut, refused.size());
  totals.entries += expected.size();
  totals.leftOut += refused.size();
  for (const auto& [name, item] : expected) totals.invalidUtf8 += item->invalidUtf8 ? 1 : 0;
  if (expected.empty()) return;

  // Our own reader: every entry, its data checked.
  zp::FileSource source;
  zp::ZipReader reader;
  std::string error;
  ASSERT_TRUE(source.Open(zip, error) && reader.Open(source, error)) << error;
  std::set<std::string> ours;
  for (size_t i = 0; i < reader.Entries().size(); ++i) {
    const zp::ZipEntry& e = reader.Entries()[i];
    ours.insert(e.name);
    EXPECT_TRUE(reader.ReadEntry(i, [](const uint8_t*, size_t) { return true; }, error)) << error;
    auto it = expected.find(e.name);
    if (it == expected.end()) {
      ADD_FAILURE() << "unexpected entry " << Hex(e.name);
      continue;
    }
    const Item* item = it->second;
    EXPECT_EQ((e.flags & zp::zip::kFlagUtf8) != 0, !IsAscii(e.name) && !(item && item->invalidUtf8)) << Hex(e.name);
    if (item == nullptr) continue;
    EXPECT_EQ(e.rawSize, item->content.size()) << Hex(e.name);
    EXPECT_EQ(e.crc, Crc32Of(item->content)) << Hex(e.name);
    EXPECT_EQ(e.externalAttributes >> 16, (item->folder ? S_IFDIR : S_IFREG) | item->mode) << Hex(e.name);
    int64_t mtime = 0;
    bool exact = zp::ExtendedMtime(e.extra, mtime);
    EXPECT_EQ(exact, item->mtime <= 0x7FFFFFFF) << Hex(e.name);
    if (exact) {
      EXPECT_EQ(mtime, item->mtime) << Hex(e.name);
    }
  }
  std::set<std::string> names;
  for (const auto& [name, item] : expected) names.insert(name);
  EXPECT_EQ(ours, names);

  // Python's zipfile: the stored bytes of every name, sizes, CRCs, modes and
  // DOS times; every entry's data read.
  CommandResult python = RunTool({"python3", READ_ARCHIVE_SCRIPT, "--hex", ToolPath(zip)});
  ASSERT_EQ(python.exitCode, 0) << python.err;
  size_t pythonEntries = 0;
  for (const std::string& line : Split(python.out, '\n')) {
    std::vector<std::string> f = Split(line, '\t');
    ASSERT_EQ(f.size(), 9u) << line;
    ++pythonEntries;
    auto match = std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return Hex(e.first) == f[0]; });
    ASSERT_NE(match, expected.end()) << "zipfile read a name the tree does not have: " << f[0];
    const Item* item = match->second;
    if (item == nullptr) continue;
    EXPECT_EQ(std::stoull(f[1]), item->content.size()) << f[0];
    EXPECT_EQ(std::stoul(f[2]), Crc32Of(item->content)) << f[0];
    EXPECT_EQ(f[3], item->folder ? "1" : "0") << f[0];
    EXPECT_EQ(std::stoul(f[4]), (item->folder ? S_IFDIR : S_IFREG) | item->mode) << f[0];
    ExpectDosTime(std::stoll(f[5]), item->mtime, f[0]);
  }
  EXPECT_EQ(pythonEntries, expected.size());

  // 7-Zip tests every entry; its count of files and bytes agrees.
  CommandResult seven = RunTool({"7zz", "t", "-bd", ToolPath(zip)});
  ASSERT_EQ(seven.exitCode, 0) << seven.out << seven.err;
  size_t files = 0;
  uint64_t bytes = 0;
  for (const auto& [name, item] : expected) {
    if (item != nullptr && !item->folder) ++files, bytes += item->content.size();
  }
  if (files > 1) {
    EXPECT_NE(seven.out.find("Files: " + std::to_string(files) + "\n"), std::string::npos) << seven.out;
  }
  if (files > 0) {
    EXPECT_NE(seven.out.find("Size:       " + std::to_string(bytes) + "\n"), std::string::npos) << seven.out;
  }

  // bsdtar extracts the archive; what it writes is the tree, byte for byte.
  const std::string out = dir.str() + "/extracted";
  ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
  CommandResult bsdtar = RunTool({"bsdtar", "-xf", ToolPath(zip), "-C", ToolPath(out)});
  ASSERT_EQ(bsdtar.exitCode, 0) << bsdtar.err;
  for (const auto& [name, item] : expected) {
    if (item == nullptr) continue;
    std::string path = out + "/" + name;
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0) << "bsdtar did not write " << Hex(name);
    EXPECT_EQ(S_ISDIR(st.st_mode), item->folder) << Hex(name);
    if (!item->folder) {
      EXPECT_TRUE(ReadFile(PathOf(path)) == item->content) << Hex(name);
      if (item->mtime <= 0x7FFFFFFF) {
        EXPECT_EQ(st.st_mtime, item->mtime) << Hex(name);
      }
    }
  }
  // Nothing else: count what bsdtar wrote (the top folder, then the entries).
  size_t written = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(PathOf(out));
       it != std::filesystem::recursive_directory_iterator(); ++it)
    ++written;
  EXPECT_EQ(written, 1 + expected.size());
  // Let the clean-up enter every folder.
  for (const Item& item : tree.items)
    if (item.folder) chmod((top + "/" + item.rel).c_str(), 0755);
}

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

TEST(RoundTrip, RandomTreesReadBackEverywhere) {
  const uint64_t first = EnvNumber("ROUNDTRIP_SEED", 18);
  const uint64_t seconds = EnvNumber("ROUNDTRIP_SECONDS", 0);
  const uint64_t trees = EnvNumber("ROUNDTRIP_TREES", 10);
  const auto start = std::chrono::steady_clock::now();
  uint64_t made = 0;
  Totals totals;
  for (uint64_t seed = first;; ++seed) {
    if (seconds == 0 && made == trees) break;
    if (seconds > 0 && std::chrono::steady_clock::now() - start >= std::chrono::seconds(seconds)) break;
    CheckTree(seed, totals);
    ++made;
    if (::testing::Test::HasFailure()) break;
  }
  std::printf("round trip: %llu trees from seed %llu, %llu entries read back (%llu with names that are not UTF-8), "
              "%llu names left out and named\n",
              static_cast<unsigned long long>(made), static_cast<unsigned long long>(first),
              static_cast<unsigned long long>(totals.entries), static_cast<unsigned long long>(totals.invalidUtf8),
              static_cast<unsigned long long>(totals.leftOut));
}

}  // namespace
