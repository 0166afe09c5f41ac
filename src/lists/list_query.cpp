#include "lists/list_query.h"

#include <cmath>
#include <string>

#include "access/logon.h"
#include "convert/number_form.h"
#include "lists/working_variable.h"
#include "value/text.h"

namespace kepla::lists {

Failure pending_failure() {
  const double number = access::O_ERRNO().number_or_zero();
  if (number >= 0) return {};
  return {number, std::string(access::O_ERRMESS().text_or_empty())};
}

void record_again(const Failure& failure) {
  if (failure.number != 0) access::O_ERRWRITE(failure.number, failure.message);
}

namespace {

Failure& kept_failure() {
  static Failure failure;
  return failure;
}

}  // namespace

void forget_read_failure() { kept_failure() = Failure{}; }

bool read_failure() {
  const Failure& failure = kept_failure();
  if (failure.number == 0) return false;
  record_again(failure);
  return true;
}

Failure note_failure() {
  Failure failure = pending_failure();
  if (failure.number != 0 && kept_failure().number == 0) kept_failure() = failure;
  return failure;
}

void count_rows(std::string_view statement, value::Value& raw, value::Value& number) {
  fetch_rows(statement, 1, value::ref(raw));
  // A count that could not be read counts nothing; fetch_rows has kept its
  // failure and left it as the error state.
  if (pending_failure().number != 0) {
    number = value::Value(0);
    return;
  }
  convert::O_ORCLPNUM(raw, value::ref(number));
}

std::size_t list_length(const value::Value& number) {
  if (!number.is_number()) return 0;
  double n = number.number();
  // Infinity and NaN are turned away before the cast, which is undefined for them. A fraction is
  // cut off: 3.7 gives 3, and 0.5 gives 0.
  if (!std::isfinite(n) || n < 1) return 0;
  return static_cast<std::size_t>(n);
}

std::size_t read_list(std::string_view count_statement, std::string_view list_statement,
                      value::Value& raw, value::Value& number, value::Value& list,
                      std::size_t width, OneRow one_row) {
  count_rows(count_statement, raw, number);
  const std::size_t count = list_length(number);  // 0 when the count failed
  list = value::Value(value::make_array(count, value::Value(value::blanks(width))));
  if (count == 1 && one_row == OneRow::kAsText) {
    value::Value entry(value::blanks(width));
    fetch_rows(list_statement, 1, value::ref(entry));
    (*list.array())[0] = entry;
  } else if (count != 0) {
    fetch_rows(list_statement, count, list);
  }
  return count;
}

std::size_t remove_blank_entries(std::initializer_list<value::Array> lists) {
  // The first list supplies the keys; without it there is nothing to judge by and no list is
  // changed.
  if (lists.size() == 0 || !*lists.begin()) return 0;
  const value::ArrayData& keys = **lists.begin();
  const std::size_t length = keys.size();
  std::size_t kept = 0;
  std::size_t removed = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const value::Value& key = keys[i];
    // A nil key is not a text, so it is kept and takes up a position.
    if (key.is_text() && value::is_blank(key.text())) {
      ++removed;
      continue;
    }
    // Packs in place: kept never passes i, so a key is read before its slot is overwritten. Keys
    // A, blank, C move C to index 1 and end with kept 2 and removed 1.
    if (kept != i) {
      for (const value::Array& list : lists) {
        if (list && i < list->size() && kept < list->size()) (*list)[kept] = (*list)[i];
      }
    }
    ++kept;
  }
  for (const value::Array& list : lists) {
    if (!list) continue;
    // Clears only up to the first list's length; entries of a longer list beyond that stay as they
    // were.
    for (std::size_t i = kept; i < length && i < list->size(); ++i) (*list)[i] = value::Value();
  }
  return removed;
}

}  // namespace kepla::lists
