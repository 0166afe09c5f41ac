// The create action of the Synonyms screen: a form asking for the synonym's
// name, the object it names ([owner.]name) and whether it is public, then
// "CREATE [PUBLIC] SYNONYM name FOR object" through O_INSTRU. The server
// checks the rights (a public synonym needs DBA) and the object. Names go
// into the statement unquoted, so anything but plain names is refused
// before it is sent. On success the open visit's lists are read again.
#pragma once

#include <cstddef>

#include "synonyms/synonym_list.h"

namespace kepla::synonyms {

// True when text, trimmed, is a plain name or two plain names joined by
// one "." (owner.name).
bool is_object_name(std::string_view text);

// Runs the create form once over list. Covers the whole screen and
// restores it with the colour. Esc in the form sends nothing; a name or
// object that is not plain shows "Invalid Synonym Name" or "Invalid Object
// Name" and sends nothing; a refused statement is shown through KEP_ERROR.
// Returns the position of the new synonym in the lists read again, or 1
// when none was created.
std::size_t SY_INS(SynonymList& list);

}  // namespace kepla::synonyms
