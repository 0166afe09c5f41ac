// TO_CHAR, TO_DATE, TO_NUMBER, ROWIDTOCHAR and CHARTOROWID as Oracle's.
// A format model is read once per statement where it is a constant (kept
// as SQLite's auxiliary data of the argument). NULL gives NULL.
//
// TO_CHAR(x[, model]): a date with a date model (DD-MON-YY without one); a
// number with a number model (number_text without one); a text given a
// model is read as a number first (ORA-01722). TO_DATE(text[, model]):
// the date text stands for under the model (read_default_date without
// one); a text in the stored form of a date is read as the text it is. TO_NUMBER(text): the number text holds, ORA-01722 for none.
// ROWIDTOCHAR and CHARTOROWID: the 18-character ROWID form, ORA-01410 for a
// text that is none.
#include <array>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "engine/dialect/date_model.h"
#include "engine/dialect/number_model.h"
#include "engine/errors.h"
#include "engine/rowid.h"
#include "engine/sqlite/function_families.h"
#include "engine/sqlite/function_values.h"
#include "engine/text_values.h"

namespace kepla::engine::sqlite {

namespace {

// A model text read as a date model and as a number model, each when first
// needed.
struct Models {
  std::string text;
  std::optional<dialect::DateModel> date;
  Error date_error;
  std::optional<dialect::NumberModel> number;
  Error number_error;
};

void free_models(void* models) { delete static_cast<Models*>(models); }

// The models of argument k of the call, kept with the argument.
Models* models_of(sqlite3_context* context, sqlite3_value** argv, int k) {
  const std::string_view text = raw_text(argv[k]);
  auto* models = static_cast<Models*>(sqlite3_get_auxdata(context, k));
  if (models && models->text == text) return models;
  auto fresh = std::make_unique<Models>();
  fresh->text = std::string(text);
  models = fresh.get();
  sqlite3_set_auxdata(context, k, fresh.release(), free_models);
  // SQLite may free it at once (a format that is not a constant): ask again.
  if (sqlite3_get_auxdata(context, k) != models) return nullptr;
  return models;
}

template <typename Model>
const Model* model_of(std::optional<Model>& model, Error& error, const std::string& text) {
  if (!model && !error) {
    Model parsed;
    error = Model::parse(text, parsed);
    if (!error) model = std::move(parsed);
  }
  return model ? &*model : nullptr;
}

// The local date and time now.
DateTime now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void to_char(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(context);
  const std::optional<DateTime> date = stored_date(argv[0]);
  if (argc == 1) {
    if (date) return result_text(context, dialect::default_date_model().format(*date));
    TextArgument text;
    return result_text(context, text.read(argv[0]));
  }
  Models* kept = models_of(context, argv, 1);
  Models local;
  if (!kept) {
    local.text = std::string(raw_text(argv[1]));
    kept = &local;
  }
  if (date) {
    const dialect::DateModel* model = model_of(kept->date, kept->date_error, kept->text);
    if (!model) return fail(context, kept->date_error);
    // One buffer serves every row.
    thread_local std::string written;
    model->format(*date, written);
    return result_built_text(context, written);
  }
  const std::optional<double> value = number_argument(context, argv[0]);
  if (!value) return;
  const dialect::NumberModel* model = model_of(kept->number, kept->number_error, kept->text);
  if (!model) return fail(context, kept->number_error);
  result_text(context, model->format(*value));
}

void to_date(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(context);
  // A text is read as it is written, even in the stored form of a date.
  TextArgument text_argument;
  const std::string_view text =
      sqlite3_value_type(argv[0]) == SQLITE_TEXT ? raw_text(argv[0]) : text_argument.read(argv[0]);
  DateTime date;
  if (argc == 1) {
    if (Error error = read_default_date(text, date)) return fail(context, error);
    return result_date(context, date);
  }
  Models* kept = models_of(context, argv, 1);
  Models local;
  if (!kept) {
    local.text = std::string(raw_text(argv[1]));
    kept = &local;
  }
  const dialect::DateModel* model = model_of(kept->date, kept->date_error, kept->text);
  if (!model) return fail(context, kept->date_error);
  if (Error error = model->read(text, now(), date)) return fail(context, error);
  result_date(context, date);
}

void to_number(sqlite3_context* context, int, sqlite3_value** argv) {
  if (any_null(1, argv)) return sqlite3_result_null(context);
  const int type = sqlite3_value_type(argv[0]);
  if (type == SQLITE_INTEGER) return sqlite3_result_value(context, argv[0]);
  if (type == SQLITE_FLOAT) return result_number(context, sqlite3_value_double(argv[0]));
  TextArgument text;
  const std::optional<Cell> number = parse_number_text(text.read(argv[0]));
  if (!number) return fail(context, kInvalidNumber);
  if (const auto* whole = std::get_if<std::int64_t>(&*number)) return sqlite3_result_int64(context, *whole);
  result_number(context, std::get<double>(*number));
}

void rowid_form(sqlite3_context* context, int, sqlite3_value** argv) {
  if (any_null(1, argv)) return sqlite3_result_null(context);
  TextArgument text;
  const std::optional<RowAddress> address = parse_rowid(text.read(argv[0]));
  if (!address) return fail(context, kInvalidRowid);
  result_text(context, format_rowid(*address));
}

constexpr std::array<SqlFunction, 7> kFunctions = {{
    {"kepla_to_char", 1, true, to_char, nullptr, nullptr},
    {"kepla_to_char", 2, true, to_char, nullptr, nullptr},
    {"kepla_to_date", 1, true, to_date, nullptr, nullptr},
    {"kepla_to_date", 2, false, to_date, nullptr, nullptr},
    {"kepla_to_number", 1, true, to_number, nullptr, nullptr},
    {"kepla_rowidtochar", 1, true, rowid_form, nullptr, nullptr},
    {"kepla_chartorowid", 1, true, rowid_form, nullptr, nullptr},
}};

}  // namespace

std::span<const SqlFunction> conversion_functions() { return kFunctions; }

}  // namespace kepla::engine::sqlite
