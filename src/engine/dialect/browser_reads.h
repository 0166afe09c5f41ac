// The row browser's reads in ROWID order (engine/driver.h, "A view's
// ROWIDs"), recognised from a statement's tokens once for every driver:
//
//   SELECT ROWID FROM o [WHERE ROWID >|>= :p [AND ROWID < :q]] [ORDER BY ROWID [ASC]]
//   SELECT ROWID FROM o [WHERE ROWID <|<= :p [AND ROWID > :q]] ORDER BY ROWID DESC
//   SELECT * FROM o WHERE ROWID = :p
//
// o is [owner.]name. It only recognises the forms; what a driver does with
// them (a view's snapshot, a table's windows of blocks) is the driver's.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/dialect/tokenizer.h"

namespace kepla::engine::dialect {

struct BrowserRead {
  enum class Form { kNone, kRowids, kRow } form = Form::kNone;
  // The tokens of the object's name: owner (when given) and name.
  const Token* owner = nullptr;
  const Token* name = nullptr;
  // kRowids: the first bound's operator (empty: none; ">" or ">=" in
  // ascending order, "<" or "<=" in descending), whether a bound the other
  // way follows it, whether ORDER BY ROWID ends it, and whether DESC.
  std::string lower;
  bool upper = false;
  bool ordered = false;
  bool descending = false;
};

// The form of tokens (ending with the kEnd token, as tokenize() gives
// them); kNone for any other statement, a trailing ";" included. The
// tokens must outlive the result, which points into them.
BrowserRead browser_read(const std::vector<Token>& tokens);

}  // namespace kepla::engine::dialect
