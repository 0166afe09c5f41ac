// The file that keeps the SQL window's history across runs of the program:
// one file a database under $XDG_STATE_HOME/kepla/ (~/.local/state/kepla/
// without it), named after a digest of the database's KEPLA_DATABASE text
// (so a URI's parts, a password among them, never appear in a name), mode
// 0600 in a directory of mode 0700.
//
// Entries are kept oldest first, one a line (a line feed, a carriage
// return and a backslash in a statement written as \n, \r and \\). An
// addition takes a lock on a file beside it, reads what is there, adds the
// entry, writes a new file and renames it over the old one: two programs
// adding at once both find their entries, and a crash leaves the old file
// or the new one whole.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kepla::sql {

// The history file of the database KEPLA_DATABASE names now.
std::filesystem::path history_path();

// The entries of the file at path, oldest first; none when it cannot be
// read.
std::vector<std::string> read_history(const std::filesystem::path& path);

// Adds statement as the newest entry of the file at path (not when it is
// the newest already), keeping the last `limit` entries; creates the file
// and its directory when missing. Returns false when the file could not be
// written (it is then left as it was).
bool add_to_history(const std::filesystem::path& path, std::string_view statement,
                    std::size_t limit);

}  // namespace kepla::sql
