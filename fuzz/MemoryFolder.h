// A folder of one file held in memory, for the fuzz targets whose reader
// takes its bytes from a FileSystem.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace kelvors::fuzz {

class MemoryFolder final : public FileSystem {
 public:
  MemoryFolder(std::string name, std::string bytes) : name_(std::move(name)), bytes_(std::move(bytes)) {}
  std::optional<std::string> resolve(std::string_view name) const override {
    if (!matchesPattern(name, name_)) return std::nullopt;
    return name_;
  }
  std::optional<std::string> readAll(std::string_view name) const override {
    if (!resolve(name)) return std::nullopt;
    return bytes_;
  }
  bool writeAtomic(std::string_view, std::string_view) override { return false; }
  std::vector<std::string> list(std::string_view pattern) const override {
    if (!matchesPattern(name_, pattern)) return {};
    return {name_};
  }

 private:
  std::string name_;
  std::string bytes_;
};

}  // namespace kelvors::fuzz
