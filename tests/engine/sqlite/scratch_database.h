// A fresh database file in a temporary directory for one test, named to the
// engine through KEPLA_DATABASE; the directory goes when the object does.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kepla::engine::test_support {

class ScratchDatabase {
 public:
  ScratchDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kepla-engine-XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) ? pattern : std::string();
    path_ = dir_ + "/kepla.db";
    setenv("KEPLA_DATABASE", path_.c_str(), 1);
    unsetenv("KEPLA_DEMO");
    unsetenv("KEPLA_SYSTEM_PASSWORD");
  }
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;
  ~ScratchDatabase() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return path_; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::string path_;
};

}  // namespace kepla::engine::test_support
