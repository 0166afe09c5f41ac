#include "sql/sql_window.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "access/logon.h"
#include "frame/bell.h"
#include "frame/error_box.h"
#include "frame/status_line.h"
#include "frame/window.h"
#include "lists/working_variable.h"
#include "screen/input.h"
#include "screen/form.h"
#include "screen/keys.h"
#include "screen/memo_view.h"
#include "screen/screen.h"
#include "sql/open_work.h"
#include "sql/placeholder_form.h"
#include "sql/query_browser.h"
#include "sql/script_text.h"
#include "sql/sql_statement.h"
#include "sql/statement_history.h"
#include "value/text.h"
#include "value/value.h"
#include "value/variables.h"

namespace kepla::sql {

using lists::variable_text;

namespace {

constexpr int kCommitKey = screen::kF5;
constexpr int kRollbackKey = screen::kF6;
constexpr int kFindKey = screen::function_key(7);
constexpr int kEndKeys[] = {screen::kCtrlP, screen::kCtrlN, kFindKey};

// The words of a statement shown when it fails in a script.
constexpr std::size_t kFirstWordsWidth = 40;

void draw_frame() {
  screen::draw_box(2, 1, 15, 77, screen::kSingleLine);
  frame::window_title(2, 37, "SQL", screen::kSingleLine);
}

// The cursor's line and column, on the window's upper frame line at its
// right end: "┤Ln 3 Col 14├" and the frame line after it.
constexpr int kPositionCol = 56;
constexpr std::size_t kPositionCells = 20;

void show_position(std::size_t line, std::size_t column) {
  const std::string figures = "Ln " + std::to_string(line) + " Col " + std::to_string(column);
  std::string shown = "\xe2\x94\xa4" + figures + "\xe2\x94\x9c";
  for (std::size_t cells = figures.size() + 2; cells < kPositionCells; ++cells) {
    shown += "\xe2\x94\x80";
  }
  screen::say(2, kPositionCol, shown);
}

void draw_window() {
  const std::string awind = variable_text("P_COLAWIND");
  frame::draw_window(2, 1, 15, 77, awind, screen::kSingleLine);
  frame::window_title(2, 37, "SQL", screen::kSingleLine);
  screen::clear_region(17, 1, 21, 77);
  screen::draw_box(17, 1, 21, 77, screen::kSingleLine);
  frame::window_title(17, 33, "Key Options", screen::kSingleLine);
  screen::say(18, 3, "Ctrl+W - Run          Ctrl+P - Previous     F5 - Commit     F7 - Find");
  screen::say(19, 3, "Esc    - Back Out     Ctrl+N - Next / New   F6 - Rollback");
  screen::say(
      20, 3,
      "Rows: arrows, PgUp, PgDn, Ctrl+\xe2\x86\x90/\xe2\x86\x92 pan, Esc - back to the text");
}

// Commits or rolls back the open work on the logon and says so; a refusal
// goes through the error box.
void end_work(bool commit) {
  if (end_sql_work(commit)) frame::KEP_STATUS(commit ? "Work committed" : "Work rolled back");
}

// The bindings of the commit and rollback keys, for as long as the window
// runs: the editor runs a bound key's action and goes on, so the text and
// the cursor stay where they were.
class WorkKeys {
 public:
  WorkKeys() {
    screen::on_key(kCommitKey, [] { end_work(true); });
    screen::on_key(kRollbackKey, [] { end_work(false); });
  }
  ~WorkKeys() {
    screen::on_key(kCommitKey, {});
    screen::on_key(kRollbackKey, {});
  }
  WorkKeys(const WorkKeys&) = delete;
  WorkKeys& operator=(const WorkKeys&) = delete;
};

// The room the status line gives an error's message (frame/error_box.h):
// a server's error (a negative number) from column 12 up to the prompt at
// 64, a warning from column 20 over 45 columns.
constexpr std::size_t kErrorRoom = 52;
constexpr std::size_t kWarningRoom = 45;

// The message's lines, broken at the last blank that fits in width.
std::vector<std::string> wrapped(std::string_view message, std::size_t width) {
  std::vector<std::string> lines;
  while (message.size() > width) {
    std::size_t cut = message.rfind(' ', width);
    if (cut == std::string_view::npos || cut == 0) cut = width;
    lines.emplace_back(message.substr(0, cut));
    message.remove_prefix(cut);
    while (!message.empty() && message.front() == ' ') message.remove_prefix(1);
  }
  if (!message.empty()) lines.emplace_back(message);
  return lines;
}

// The pending error through the error box; a message longer than the
// status line has room for is shown whole above it, wrapped in a box over
// the editor's lower rows, until the error box's Esc.
void show_error() {
  const double number = access::O_ERRNO().number_or_zero();
  const std::string message = value::trim(access::O_ERRMESS().text_or_empty());
  const std::size_t room = number > 0 ? kWarningRoom : kErrorRoom;
  if (message.size() <= room) {
    frame::KEP_ERROR();
    return;
  }
  const screen::ScreenImage saved = screen::save_screen();
  const std::string colour = screen::set_colour();
  const std::vector<std::string> lines = wrapped(message, 66);
  const int top = 13 - static_cast<int>(lines.size());
  screen::set_colour(variable_text("P_COLERRBO"));
  screen::clear_region(top, 4, 14, 74);
  screen::draw_box(top, 4, 14, 74, screen::kSingleLine);
  frame::window_title(top, 6, "Message", screen::kSingleLine);
  screen::set_colour(variable_text("P_COLERRME"));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    screen::say(top + 1 + static_cast<int>(k), 6, lines[k]);
  }
  frame::KEP_ERROR();
  screen::restore_screen(saved);
  screen::set_colour(colour);
}

// The statement's first words, its blanks and line breaks as single
// blanks, cut to fit a frame line.
std::string first_words(std::string_view statement) {
  std::string words;
  for (char c : statement) {
    const bool blank = c == ' ' || c == '\n' || c == '\t';
    if (blank && (words.empty() || words.back() == ' ')) continue;
    words += blank ? ' ' : c;
  }
  if (words.size() > kFirstWordsWidth) words = words.substr(0, kFirstWordsWidth - 3) + "...";
  return words;
}

// Runs the editor's text, its statements in turn: a query's rows are
// browsed (Esc goes on to the next statement), anything else reports on the
// status line; the first refusal stops the run and goes through the error
// box, the failed statement of a script named on the window's lower frame.
// A script ends with the sum on the status line. The text joins the
// history whatever its outcome; when the history file cannot be written,
// that is told once a run of the program (the text is kept for the run).
void run(const std::string& edited) {
  const std::string typed = statement_text(edited);
  const std::vector<std::string> statements = split_statements(typed);
  if (statements.empty()) {
    frame::BELL();
    return;
  }
  static bool history_failure_told = false;
  if (!record_statement(typed) && !history_failure_told) {
    history_failure_told = true;
    frame::KEP_STATUS("History file not writable: kept for this run only", "Y");
  }
  draw_frame();
  std::int64_t changed = 0;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    BoundStatement statement(statements[i]);
    if (!statement.placeholders.empty() && !ask_placeholder_values(statement)) {
      frame::KEP_STATUS(i == 0 ? std::string("Not run")
                               : "Stopped before statement " + std::to_string(i + 1));
      return;
    }
    frame::KEP_STATUS("Running, Esc cancels");
    const auto started = std::chrono::steady_clock::now();
    Processed processed;
    const Ran ran = run_statement(statement, processed);
    changed += processed.rows;
    if (ran == Ran::done && (!processed.change || processed.rows > 0)) {
      set_sql_work_open(processed.change);
    }
    if (ran == Ran::refused) {
      frame::KEP_STATUS();
      if (statements.size() > 1) {
        frame::window_title(15, 3,
                            "Statement " + std::to_string(i + 1) + " of " +
                                std::to_string(statements.size()) +
                                " failed: " + first_words(statement.text),
                            screen::kSingleLine);
      }
      show_error();
      return;
    }
    if (ran == Ran::query) browse_query(statement, started);
  }
  if (statements.size() > 1) {
    frame::KEP_STATUS(std::to_string(statements.size()) + " statements run, " +
                      std::to_string(changed) + " rows changed");
  }
}

// Whether the editor's text is the statement run last.
bool is_newest(const std::string& edited) {
  const value::ArrayData& history = *statement_history().array();
  return !history.empty() && history.back().text_or_empty() == statement_text(edited);
}

// Asks for a text to find in the history (the last one asked offered
// again); nothing on Esc or an empty text.
std::optional<std::string> ask_find_text(std::string& last) {
  const screen::ScreenImage saved = screen::save_screen();
  const std::string colour = screen::set_colour();
  frame::draw_window(6, 10, 8, 68, variable_text("P_COLAWIND"), screen::kSingleLine);
  frame::window_title(6, 12, "Find in history", screen::kSingleLine);
  screen::say(7, 12, "Text:");
  value::Value field(last + std::string(kValueWidth - std::min(last.size(), kValueWidth), ' '));
  screen::set_colour(variable_text("P_COLWINP"));
  screen::form_field(7, 18, field, "@S48");
  screen::read_form();
  const bool given = screen::last_key() != screen::kEsc;
  screen::restore_screen(saved);
  screen::set_colour(colour);
  if (!given) return std::nullopt;
  last = value::trim(field.text_or_empty());
  if (last.empty()) return std::nullopt;
  return last;
}

}  // namespace

void O_DBU41() {
  const screen::ScreenImage KEP_SCR1 = screen::save_screen();
  const std::string colour = screen::set_colour();
  draw_window();
  WorkKeys work_keys;
  Recall recall(statement_history());
  value::Variables& variables = value::program_variables();
  if (!variables.find(kSqlTextName)) variables.declare_global(kSqlTextName, value::Value(""));
  std::string text(variables.find(kSqlTextName)->text_or_empty());
  std::string find_text;
  for (;;) {
    screen::set_colour(variable_text("P_COLAWIND"));
    const screen::MemoEdit edit =
        screen::memo_edit(text, 3, 2, 14, 76, kEndKeys, {show_position, true});
    text = edit.text;
    *variables.find(kSqlTextName) = value::Value(text);
    if (edit.key == screen::kEsc) break;
    if (edit.key == screen::kSaveKey) {
      run(text);
      recall.restart();
      continue;
    }
    std::optional<std::string> recalled;
    if (edit.key == kFindKey) {
      const std::optional<std::string> wanted = ask_find_text(find_text);
      if (!wanted) continue;
      recalled = recall.find(*wanted, text);
    } else if (edit.key == screen::kCtrlP) {
      recalled = recall.older(text);
    } else {
      recalled = recall.newer();
    }
    // Past the newest, a text that has just been run gives way to a new
    // statement; it can be brought back with Ctrl+P.
    if (!recalled && edit.key == screen::kCtrlN && is_newest(text)) recalled = std::string();
    if (recalled) {
      text = *recalled;
      *variables.find(kSqlTextName) = value::Value(text);
    } else {
      frame::BELL();
    }
  }
  screen::restore_screen(KEP_SCR1);
  screen::set_colour(colour);
}

}  // namespace kepla::sql
