// The options of Oracle's CREATE SEQUENCE (INCREMENT BY, START WITH,
// MAXVALUE/NOMAXVALUE, MINVALUE/NOMINVALUE, CYCLE/NOCYCLE, CACHE/NOCACHE,
// ORDER/NOORDER), read from tokens and checked as Oracle checks them, for
// every driver. It fills in Oracle's defaults (INCREMENT BY 1, NOCYCLE,
// CACHE 20, NOORDER; ascending from 1, descending from -1, without end), so
// a driver only stores what it is given. It reads no name and creates
// nothing.
//
// Numbers are counted in 64 bits: a bound or step beyond them is refused
// with ORA-04003, and a bound without end (Oracle's 1E27 up, -1E26 down) is
// marked unbounded, the largest or smallest 64-bit number in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/driver.h"
#include "engine/dialect/tokenizer.h"

namespace kepla::engine::dialect {

struct SequenceOptions {
  std::int64_t increment = 1;
  std::int64_t min_value = 1, max_value = INT64_MAX;
  // The bound is Oracle's one without end (min_value or max_value is then
  // the 64-bit limit): only the upper bound of an ascending sequence and the
  // lower bound of a descending one can be.
  bool no_max = true, no_min = false;
  bool cycle = false, order = false;
  std::int64_t cache = 20;  // 0: NOCACHE
  std::int64_t start = 1;   // the first value NEXTVAL gives
};

// Reads the options from tokens[at] up to the end of the statement (the
// kEnd token or a ";"), leaving at on that token. The Oracle error of the
// first option that is wrong (ORA-00922 an unknown option, ORA-02280..02285
// one given twice, ORA-04002..04013 values that do not fit together,
// ORA-04003 a number beyond 64 bits, ORA-01722 no whole number).
Error read_sequence_options(const std::vector<Token>& tokens, std::size_t& at, SequenceOptions& options);

}  // namespace kepla::engine::dialect
