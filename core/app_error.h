// Errors that the program raises itself: a number on the application error
// base, the source that raised it and the description the user sees.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace core {

constexpr int32_t kAppErrorBase = static_cast<int32_t>(0x80040000u);

class AppError : public std::runtime_error {
 public:
  AppError(int32_t code, std::string source, const std::string& description)
      : std::runtime_error(description), number_(kAppErrorBase + code), source_(std::move(source)) {}
  int32_t Number() const { return number_; }
  const std::string& Source() const { return source_; }

 private:
  int32_t number_;
  std::string source_;
};

}  // namespace core
