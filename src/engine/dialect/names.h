// The rules for names in the Oracle dialect, one place for every statement
// (queries, data changes, DDL, rights): identifiers, the reserved words, and
// names in double quotes.
//
// A name in double quotes is taken only when it is what the same name
// without quotes would be (a valid identifier in capitals: "EMP" is EMP).
// Others ("Emp2", "my table") are refused with ORA-00439: a name whose case
// mattered could not be reached by the statements the screens build
// without quotes from the names in their lists.
#pragma once

#include <string>

#include "engine/driver.h"
#include "engine/dialect/tokenizer.h"

namespace kepla::engine::dialect {

// True for a valid Oracle identifier text (letters, digits, _, $, #, first a
// letter, at most 30 characters).
bool valid_identifier(const std::string& name);

// True for words the dialect reserves (not usable as names).
bool reserved_word(const std::string& upper);

// The name token stands for, upper case, into name. ORA-00972 for one
// longer than 30 characters, ORA-00439 for a quoted name that is not in
// capitals, and invalid_code for anything else that is no name (a
// reserved word, a number, punctuation).
Error read_name(const Token& token, int invalid_code, std::string& name);

}  // namespace kepla::engine::dialect
