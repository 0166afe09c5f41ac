// Diagnostic reports of the access layer's inner state: the pool's blocks
// and free ranges, the logon chain (passwords masked, one asterisk per
// character) and the cursor chain with every column and bind area. They
// change nothing; nothing in the program calls them.
#pragma once

#include <cstdio>

namespace kepla::access {

// The pool, block by block with every free-range record (empty ones show
// size 0), then the closing line. Nothing with no pool.
void report_memory_blocks(std::FILE* out = stdout);

// The logon chain. Nothing with no logon; no closing line.
void report_logon_blocks(std::FILE* out = stdout);

// The cursor chain with columns and bind areas, then the closing line
// (printed also when there is no cursor).
void report_cursors(std::FILE* out = stdout);

}  // namespace kepla::access
