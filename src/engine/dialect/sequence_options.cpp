/*
 * Turns the option words of a sequence definition into a SequenceOptions in two phases. A loop
 * first reads the tokens in the order written, through a small reader that moves the caller's own
 * position, and stops at the first bad or repeated option. Missing bounds and the start value are
 * derived only after the whole list is read, since they depend on the sign of the increment, which
 * may be written last. The finished values are then checked against each other.
 */
#include "engine/dialect/sequence_options.h"

#include <algorithm>
#include <string_view>

#include "engine/errors.h"

namespace kepla::engine::dialect {

namespace {

class OptionReader {
 public:
  OptionReader(const std::vector<Token>& t, std::size_t& at) : t_(t), at_(at) {}

  // A position past the end reads as the last token, so the list must hold at least one token, the
  // last being kEnd.
  const Token& peek() const { return t_[std::min(at_, t_.size() - 1)]; }
  bool at_end() const { return peek().kind == TokenKind::kEnd || peek().is_punct(";"); }
  bool word(std::string_view w) {
    if (!peek().is_word(w)) return false;
    ++at_;
    return true;
  }

  // A signed whole number; option names the option in ORA-04003 when it
  // does not fit in 64 bits (Oracle takes 28 digits).
  Error number(std::int64_t& value, const char* option) {
    const bool negative = peek().is_punct("-");
    if (negative) ++at_;
    const Token& k = peek();
    // The tokenizer makes "1.5" and "1E3" single number tokens, so the digit check has to turn
    // them away; a lone "-" fails here too.
    if (k.kind != TokenKind::kNumber || k.text.find_first_not_of("0123456789") != std::string::npos)
      return make_error(kInvalidNumber);
    std::uint64_t magnitude = 0;
    for (char d : k.text)
      if (__builtin_mul_overflow(magnitude, 10u, &magnitude) ||
          __builtin_add_overflow(magnitude, static_cast<unsigned>(d - '0'), &magnitude))
        return make_error(kSequenceParameterTooBig, option);
    // The negative side reaches one further: -9223372036854775808 fits, 9223372036854775808 does
    // not.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    if (magnitude > limit) return make_error(kSequenceParameterTooBig, option);
    // Negating while still unsigned lets a magnitude of 2^63 become INT64_MIN without signed
    // overflow.
    value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    ++at_;
    return {};
  }

 private:
  const std::vector<Token>& t_;
  std::size_t& at_;
};

}  // namespace

Error read_sequence_options(const std::vector<Token>& tokens, std::size_t& at, SequenceOptions& q) {
  OptionReader r(tokens, at);
  q = SequenceOptions{};
  // Each option once; max_given and min_given: a bound written as a number
  // (NOMAXVALUE and NOMINVALUE are Oracle's defaults written out).
  bool increment = false, start = false, max = false, min = false, cycle = false, cache = false, order = false;
  bool max_given = false, min_given = false;
  while (!r.at_end()) {
    if (r.word("INCREMENT")) {
      if (!r.word("BY")) return make_error(kMissingKeyword);
      if (increment) return make_error(kDuplicateIncrement);
      increment = true;
      if (Error e = r.number(q.increment, "INCREMENT")) return e;
    } else if (r.word("START")) {
      if (!r.word("WITH")) return make_error(kMissingKeyword);
      if (start) return make_error(kDuplicateStart);
      start = true;
      if (Error e = r.number(q.start, "START")) return e;
    } else if (r.peek().is_word("MAXVALUE") || r.peek().is_word("NOMAXVALUE")) {
      if (max) return make_error(kDuplicateMaxValue);
      max = true;
      max_given = r.word("MAXVALUE");
      // NOMAXVALUE must be consumed here, or the next round would meet it again and report a
      // duplicate.
      if (!max_given) r.word("NOMAXVALUE");
      if (max_given)
        if (Error e = r.number(q.max_value, "MAXVALUE")) return e;
    } else if (r.peek().is_word("MINVALUE") || r.peek().is_word("NOMINVALUE")) {
      if (min) return make_error(kDuplicateMinValue);
      min = true;
      min_given = r.word("MINVALUE");
      if (!min_given) r.word("NOMINVALUE");
      if (min_given)
        if (Error e = r.number(q.min_value, "MINVALUE")) return e;
    } else if (r.peek().is_word("CYCLE") || r.peek().is_word("NOCYCLE")) {
      if (cycle) return make_error(kDuplicateCycle);
      cycle = true;
      q.cycle = r.word("CYCLE");
      if (!q.cycle) r.word("NOCYCLE");
    } else if (r.word("NOCACHE")) {
      if (cache) return make_error(kDuplicateCache);
      cache = true;
      q.cache = 0;
    } else if (r.word("CACHE")) {
      if (cache) return make_error(kDuplicateCache);
      cache = true;
      if (Error e = r.number(q.cache, "CACHE")) return e;
      // Zero stands for NOCACHE in the result, so a written CACHE 0 must not get through.
      if (q.cache <= 1) return make_error(kCacheTooSmall);
    } else if (r.peek().is_word("ORDER") || r.peek().is_word("NOORDER")) {
      if (order) return make_error(kDuplicateOrder);
      order = true;
      q.order = r.word("ORDER");
      if (!q.order) r.word("NOORDER");
    } else {
      return make_error(kMissingOption);
    }
  }
  if (q.increment == 0) return make_error(kIncrementZero);
  // Without a bound: ascending from 1 without end, descending from -1
  // down without end.
  const bool ascending = q.increment > 0;
  q.no_max = !max_given && ascending;
  q.no_min = !min_given && !ascending;
  if (!max_given) q.max_value = ascending ? INT64_MAX : -1;
  if (!min_given) q.min_value = ascending ? 1 : INT64_MIN;
  if (q.min_value >= q.max_value) return make_error(kMinNotBelowMax);
  // The distance from INT64_MIN to INT64_MAX does not fit in a signed 64-bit number, nor does
  // INT64_MIN negated, hence the 128 bits.
  const __int128 span = static_cast<__int128>(q.max_value) - q.min_value;
  const __int128 step = ascending ? static_cast<__int128>(q.increment) : -static_cast<__int128>(q.increment);
  // With bounds 1 and 10 the span is 9: a step of 8 passes, 9 is refused.
  if (step >= span) return make_error(kIncrementTooBig);
  if (!start) q.start = ascending ? q.min_value : q.max_value;
  if (q.start < q.min_value) return make_error(kStartBelowMin);
  if (q.start > q.max_value) return make_error(kStartAboveMax);
  // The limit is span / step rounded up: bounds 1 and 10 with a step of 3 allow 9 / 3 = 3. The
  // default cache of 20 is checked too, so CYCLE MAXVALUE 10 without a CACHE option is refused (20
  // > 9).
  if (q.cycle && q.cache > 0 && q.cache > (span + step - 1) / step) return make_error(kCacheTooBig);
  return {};
}

}  // namespace kepla::engine::dialect
