// The shape the list screens (Tables, Users, Views) share: the list
// window's choice list, run round after round until it closes, inside a
// saved screen, with the loading message on the status line while the lists
// are read; and the small readings of a list entry their key handlers make.
//
// A screen keeps what differs: its own variables (declared in its screen
// scope before it runs), what it draws and reads, what an entry shows, what
// each key does and where its list starts again after a create or a drop.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/choice_list.h"
#include "value/value.h"

namespace kepla::lists {

// The entry a choice-list handler's item points at (items count from 1):
// the item, or 0 for an item below 1 (an empty list).
std::size_t entry_position(int item);

// OWNER.NAME for a statement from a creator and a name as the lists hold
// them (blank-padded texts): each the exact, quoted name of
// access/quoted_name.h; an entry that is not a text counts as the empty
// text. std::nullopt when either cannot be carried (refuse_name says so).
std::optional<std::string> qualified_name(const value::Value& owner, const value::Value& name);

// Records and shows the refusal of a name that no statement can carry.
void refuse_name();

// The lines a drop's confirmation names its object with: owner.name as
// listed, and for a table (with_rows) its number of rows, counted through
// quoted (the statement form of the same name); a count that fails adds
// no line and leaves no error.
std::vector<std::string> drop_naming(std::string_view owner, std::string_view name, const std::string& quoted,
                                     bool with_rows);

// Declares each named variable in the innermost scope as an array of one
// nil entry: the arrays a viewer opened from the screen (the structure
// viewer, the index viewer) replaces while it runs, so that its lists end
// with the screen's scope.
void declare_viewer_arrays(std::initializer_list<std::string_view> names);

// The parts of one list screen. The functions are called only during
// run_list_screen; the references must outlive it.
struct ListScreen {
  // The subject of the loading message: "Table" shows
  // "......Loading Table Information".
  std::string_view subject;
  // Draws the screen's windows and key lines.
  std::function<void()> draw;
  // Reads the screen's lists; a read that fails leaves its failure as the
  // error state (run_catalog_reads, catalog_read.h).
  std::function<void()> load;
  // Shows the details of entry 1; P_COLAWIND is current.
  std::function<void()> show_first;
  // The variable that holds the listed array (read again every round: a
  // create or a drop may change it).
  value::Value& entries;
  // The screen's key handler for the list.
  screen::ChoiceHandler handler;
  // How many entries the screen lists now.
  std::function<std::size_t()> listed;
  // Where a create or a drop puts the list when it starts again (from 1);
  // the handler sets it, 0 leaves the list where the choice list ended.
  // Null for a screen whose handler never moves the list.
  int* restart_at = nullptr;
};

// Runs a list screen whose variables are declared:
//   1. Saves the screen and the colour.
//   2. Calls draw; shows "......Loading <subject> Information" on the status
//      line; calls load; clears the message. When a read of load failed
//      (list_query.h's read_failure), shows the first failure with
//      KEP_ERROR, sets CNT to 0 and goes to step 5.
//   3. Makes P_COLAWIND current and calls show_first.
//   4. Sets CNT to 1. Each round: *restart_at becomes 0; the choice list
//      runs in the list window (rows 3-13, columns 2-34) over entries from
//      entry CNT with handler; its result, or *restart_at when the handler
//      set it, cut to listed(), becomes CNT. The rounds end when the list
//      closes (its result 0 with no restart asked; CNT is then 0), not when
//      the list is empty: an empty list (none loaded, or the last entry
//      dropped) shows the screen with its keys, where the handler gets item
//      0 and only Esc and Ins reach it, so that a first entry can be made.
//   5. Puts the screen and the colour back as they were.
void run_list_screen(const ListScreen& parts, value::Value& CNT);

}  // namespace kepla::lists
