// The whole screen and input runtime in one include, for the application:
// the virtual screen and drawing, colours, keys, forms, the light-bar
// menu, the pick list, the text viewer, the row grid, the date settings
// and the backends.
#pragma once

#include "screen/backend.h"
#include "screen/choice_list.h"
#include "screen/colour.h"
#include "screen/dates.h"
#include "screen/form.h"
#include "screen/headless/headless_backend.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/memo_view.h"
#include "screen/menu.h"
#include "screen/screen.h"
#include "screen/table_browser.h"
#include "screen/terminal/terminal_backend.h"
