// The process's own memory figures, as the kernel reports them in
// /proc/self/status, for benchmarks that count resident memory.
#pragma once

#include <string>

namespace kepla::bench {

// A field of /proc/self/status ("VmRSS", "RssAnon", "RssFile") in MB;
// -1 where the field is not there (or the file cannot be read).
double status_mb(const std::string& field);

}  // namespace kepla::bench
