// The benchmark's CPU floor: one process, one thread, that deflates every
// regular file under the given folders at level 6 with libdeflate, file by
// file, whole files at once, and throws the output away.  What an archiver
// must at least spend to deflate the same bytes with the same library.
#include <libdeflate.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER...\n", argv[0]);
    return 2;
  }
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
  if (compressor == nullptr) return 1;
  std::vector<char> in;
  std::vector<uint8_t> out;
  uint64_t files = 0, raw = 0, packed = 0;
  for (int i = 1; i < argc; ++i) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i])) {
      if (!entry.is_regular_file() || entry.is_symlink()) continue;
      std::ifstream file(entry.path(), std::ios::binary);
      in.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
      out.resize(libdeflate_deflate_compress_bound(compressor, in.size()));
      size_t n = libdeflate_deflate_compress(compressor, in.data(), in.size(), out.data(), out.size());
      ++files;
      raw += in.size();
      packed += n;
    }
  }
  libdeflate_free_compressor(compressor);
  std::printf("%llu files, %llu bytes deflated to %llu\n", static_cast<unsigned long long>(files),
              static_cast<unsigned long long>(raw), static_cast<unsigned long long>(packed));
  return 0;
}
