// The synonyms the Synonyms screen lists: read count first, as every list
// is, from the engine's dictionary view of synonyms (the user's own and the
// public ones; every synonym for a DBA), whose name and columns stand here
// and nowhere else.
//
// The lists are parallel, ascending by synonym name (then creator), each
// entry 30 characters: SYN_NAME the synonym, SYN_CREA its creator ("PUBLIC"
// for a public synonym), SYN_TOWN and SYN_TNAM the owner and name of the
// object it names; SYN_ITEM the entries the list window shows (the name,
// and "P" at the end for a public synonym); SYN_ELEM how many are listed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "value/value.h"

namespace kepla::synonyms {

// The dictionary view of synonyms and its columns.
inline constexpr std::string_view kSynonymView = "ALL_SYNONYMS";
inline constexpr std::string_view kCreatorColumn = "OWNER";
inline constexpr std::string_view kNameColumn = "SYNONYM_NAME";
inline constexpr std::string_view kObjectOwnerColumn = "TABLE_OWNER";
inline constexpr std::string_view kObjectNameColumn = "TABLE_NAME";

// The creator of public synonyms.
inline constexpr std::string_view kPublic = "PUBLIC";

// The variables of one visit of the screen.
struct SynonymList {
  value::Value& SYN_NAME;
  value::Value& SYN_CREA;
  value::Value& SYN_TOWN;
  value::Value& SYN_TNAM;
  value::Value& SYN_ITEM;
  value::Value& SYN_ELEM;
  value::Value& SYN_CNT;
  value::Value& SYN_CNT1;
};

// Declares the variables in the innermost scope, the lists empty. The
// references stay valid until that scope ends.
SynonymList declare_synonym_list();

// Reads the lists from the dictionary view: a count into SYN_CNT and
// SYN_CNT1, the lists made with that many blank entries, one fetch of the
// four columns, SYN_ITEM built from them and SYN_ELEM set. Outcomes stay in
// the error state.
void load_synonym_list(SynonymList& list);

// Entry pos (from 1) of a list as text, trailing blanks removed; empty for
// an entry that is missing or no text.
std::string entry_text(const value::Value& list, std::size_t pos);

// Whether entry pos is a public synonym.
bool is_public(const SynonymList& list, std::size_t pos);

// The position (from 1) of the first entry named name with creator creator
// (both compared without trailing blanks), or 1 when there is none.
std::size_t position_of(const SynonymList& list, std::string_view name, std::string_view creator);

}  // namespace kepla::synonyms
