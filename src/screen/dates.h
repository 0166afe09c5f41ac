// The date settings of the runtime. The date format and the century switch
// are the value layer's program-wide state (value/date.h); the runtime only
// names them, so that there is one state.
#pragma once

#include "value/date.h"

namespace kepla::screen {

// set_date_format("dd/mm/yy"): the format dates are written and read in.
using value::set_date_format;
// set_century(true/false): four-digit years where the format has "yy".
using value::set_century;

}  // namespace kepla::screen
