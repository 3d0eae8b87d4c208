/*
 * Gives minizip a read-only file layer built on os::InputFile. Open stats the path and allocates a
 * ReadStream with its own position and the size found then. Read reads at that position and
 * advances it, Seek only moves it, and Close frees the stream.
 */
#include "unzip_file.h"

#include <algorithm>
#include <string>

#include "os.h"

namespace zp {
namespace {

struct ReadStream {
  os::InputFile file;
  uint64_t position = 0;
  uint64_t size = 0;
  bool failed = false;
};

voidpf ZCALLBACK Open(voidpf, const void* path, int mode) {
  // Any mode but plain reading is refused with nullptr, a failed open to minizip.
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  const std::string name = static_cast<const char*>(path);
  auto* stream = new ReadStream;
  os::FileInfo info;
  std::string error;
  // The size comes from Stat, for SEEK_END; a path that is not a regular file is refused.
  if (!os::Stat(name, info, error) || !info.isFile || !stream->file.Open(name, error)) {
    delete stream;
    return nullptr;
  }
  stream->size = info.size;
  return stream;
}

uLong ZCALLBACK Read(voidpf, voidpf opaque, void* buffer, uLong size) {
  auto* stream = static_cast<ReadStream*>(opaque);
  std::string error;
  int64_t got = stream->file.ReadAt(stream->position, buffer, size, error);
  // A negative count is a failed read: the flag makes Error answer 1, and 0 bytes are returned.
  if (got < 0) {
    stream->failed = true;
    return 0;
  }
  stream->position += static_cast<uint64_t>(got);
  return static_cast<uLong>(got);
}

uLong ZCALLBACK Write(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf opaque) { return static_cast<ReadStream*>(opaque)->position; }

long ZCALLBACK Seek(voidpf, voidpf opaque, ZPOS64_T offset, int origin) {
  auto* stream = static_cast<ReadStream*>(opaque);
  uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = stream->position;
  if (origin == ZLIB_FILEFUNC_SEEK_END) base = stream->size;
  // With SEEK_SET the base stays 0, so the offset counts from the file's start.
  stream->position = base + offset;
  return 0;
}

int ZCALLBACK Close(voidpf, voidpf opaque) {
  delete static_cast<ReadStream*>(opaque);
  return 0;
}

int ZCALLBACK Error(voidpf, voidpf opaque) { return static_cast<ReadStream*>(opaque)->failed ? 1 : 0; }

}  // namespace

void UseEngineFileLayer(zlib_filefunc64_def& functions) {
  functions.zopen64_file = &Open;
  functions.zread_file = &Read;
  functions.zwrite_file = &Write;
  functions.ztell64_file = &Tell;
  functions.zseek64_file = &Seek;
  functions.zclose_file = &Close;
  functions.zerror_file = &Error;
  functions.opaque = nullptr;
}

}  // namespace zp
