// Fuzz target of the exclude patterns, which come from command lines, job
// files and pattern files: any pattern against any path must answer, in time
// bounded by their lengths, without a fault.  The input is a pattern, a NUL,
// then a path.
#include <cstddef>
#include <cstdint>
#include <string>

#include "exclude_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('\0');
  const std::string pattern = input.substr(0, cut);
  // Paths no longer than the system's own limit.
  std::string path = cut == std::string::npos ? std::string("a/b.tmp") : input.substr(cut + 1);
  if (path.size() > 4096) path.resize(4096);
  for (auto letterCase : {pathrules::LetterCase::kExact, pathrules::LetterCase::kIgnored}) {
    pathrules::ExcludeRules rules({pattern}, letterCase);
    std::string problem;
    if (!pathrules::IsValidExcludePattern(pattern, problem) && !rules.Empty()) __builtin_trap();
    rules.Match(path, true);
    rules.Match(path, false);
    pathrules::ExcludeRules windows({pattern}, letterCase, '\\');
    windows.Match(path, false);
  }
  return 0;
}
