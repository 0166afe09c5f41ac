// The program as the benchmarks of screens start it: on a database of
// their own, with fresh program state and settings, logged on.
#pragma once

#include <filesystem>
#include <string>

namespace kepla::bench {

// A new empty directory under the system's temporary directory, named
// prefix followed by six random characters; throws std::runtime_error
// "no temporary directory" when none can be made. The caller removes it.
std::filesystem::path make_scratch_directory(const std::string& prefix);

// Points KEPLA_DATABASE at `database` (a file path or a server's URI),
// clears the program's variables, declares the program state and the
// public variables, sets the date format "dd/mm/yy" and logs on as
// user/password. The logon's outcome is left in the access layer's status
// (O_ERRNO) for the caller to check.
void start_program(const std::string& database, const char* user, const char* password);

}  // namespace kepla::bench
