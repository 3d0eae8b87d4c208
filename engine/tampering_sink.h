// For tests of the check before the rename: a sink that hands every write on
// to another sink after a hook has seen it.  The hook may change the bytes,
// or drop them, which leaves a hole where they belonged, as a write the
// system lost would.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "sink.h"

namespace zp {

class TamperingSink : public ArchiveSink {
 public:
  // Sees `size` bytes about to be written at `offset`; false drops them.
  using Hook = std::function<bool(uint64_t offset, uint8_t* data, size_t size)>;
  TamperingSink(ArchiveSink& inner, Hook hook) : inner_(inner), hook_(std::move(hook)) {}
  bool Write(const void* data, size_t size) override {
    const auto* bytes = static_cast<const uint8_t*>(data);
    copy_.assign(bytes, bytes + size);
    if (hook_(inner_.Tell(), copy_.data(), size)) return inner_.Write(copy_.data(), size);
    return inner_.Seek(inner_.Tell() + size);
  }
  bool Seek(uint64_t offset) override { return inner_.Seek(offset); }
  uint64_t Tell() const override { return inner_.Tell(); }
  uint64_t Size() const override { return inner_.Size(); }
  std::string Error() const override { return inner_.Error(); }

 private:
  ArchiveSink& inner_;
  Hook hook_;
  std::vector<uint8_t> copy_;
};

}  // namespace zp
