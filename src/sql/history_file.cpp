/*
 * Keeps a list of statements in a text file, one escaped entry a line, and replaces the file whole
 * when an entry is added. add_to_history reads, appends, trims and writes under one exclusive
 * lock, while read_history takes no lock of its own and relies on the rename to find a whole file.
 * escaped and unescaped must stay exact inverses, because the kept entries pass through both at
 * each rewrite.
 */
#include "sql/history_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace kepla::sql {

namespace {

constexpr mode_t kFileMode = 0600;

// The backslash is doubled so that a backslash and an n typed in a statement read back as those
// two characters, not as a line feed.
std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

// A backslash that ends the line has nothing after it to escape and is kept. In a pair other than
// the written ones, the backslash is dropped and the second character stays: \t gives t.
std::string unescaped(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 == line.size()) {
      out += line[i];
      continue;
    }
    const char next = line[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

// FNV-1a over the text: the same digest in every build and run.
std::string digest(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : text) {
    // Without the cast, a byte above 127 would be sign-extended where char is signed, and the
    // digest would differ between platforms.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    // A failed open leaves -1 here, which is not closed. For the lock file, closing also releases
    // the flock, so each return of add_to_history gives up the lock.
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool write_all(int fd, std::string_view bytes) {
  // write may take fewer bytes than it was offered; those it took are cut from the front and the
  // rest is offered again.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::filesystem::path history_path() {
  std::filesystem::path base;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".local" / "state";
  } else {
    base = ".";
  }
  const char* database = std::getenv("KEPLA_DATABASE");
  return base / "kepla" / ("sql-history-" + digest(database ? database : ""));
}

std::vector<std::string> read_history(const std::filesystem::path& path) {
  std::vector<std::string> entries;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) entries.push_back(unescaped(line));
  return entries;
}

bool add_to_history(const std::filesystem::path& path, std::string_view statement,
                    std::size_t limit) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) return false;
  std::filesystem::permissions(path.parent_path(), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, error);
  // The lock needs a file of its own: the rename puts a different file at path, and a lock on the
  // history itself would stay with the replaced one.
  const std::string lock_name = path.string() + ".lock";
  const Descriptor lock(::open(lock_name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kFileMode));
  if (lock.get() < 0 || ::flock(lock.get(), LOCK_EX) != 0) return false;
  std::vector<std::string> entries = read_history(path);
  // Only the newest entry is compared, so A, B, A keeps all three.
  if (!entries.empty() && entries.back() == statement) return true;
  entries.emplace_back(statement);
  // With a limit of 100 and 101 entries, first is 1 and the oldest is left out; a limit of 0
  // writes an empty file.
  const std::size_t first = entries.size() > limit ? entries.size() - limit : 0;
  std::string bytes;
  for (std::size_t i = first; i < entries.size(); ++i) bytes += escaped(entries[i]) + '\n';
  const std::string new_name = path.string() + ".new";
  {
    const Descriptor out(
        ::open(new_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode));
    if (out.get() < 0) return false;
    // The mode given to open counts only for a file it creates, so a leftover .new file needs
    // fchmod. fsync comes before the rename so that the new name cannot reach the disk ahead of
    // its contents.
    if (::fchmod(out.get(), kFileMode) != 0 || !write_all(out.get(), bytes) ||
        ::fsync(out.get()) != 0) {
      ::unlink(new_name.c_str());
      return false;
    }
  }
  if (::rename(new_name.c_str(), path.c_str()) != 0) {
    ::unlink(new_name.c_str());
    return false;
  }
  return true;
}

}  // namespace kepla::sql
