// The embedded engine's answer to the dialect's catalog questions
// (dialect/catalog.h): objects by owner and name as the user may reach
// them (own objects; every object with DBA; the dictionary views; DUAL),
// their columns with Oracle types read from the stored declarations, and
// rights checked as Oracle's version 6 checks them.
//
// A view is read with its owner's rights: whoever names it, the view's
// query is bound again as its owner, with the rights the owner holds now,
// so a view whose owner may no longer read what it reads fails
// (ORA-01031), and so does every view and statement over it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/dialect/catalog.h"
#include "engine/sqlite/catalog.h"

namespace kepla::engine::sqlite {

// What rendering needs of an object: its record (storage name, ROWID file).
struct StoredObject final : dialect::DriverObject {
  ObjectInfo info;
  bool dual = false;  // the one-row table DUAL, which is no stored object
};

// The ROWID file number of DUAL's one row.
inline constexpr int kDualId = 6;

// What binding views' queries for their owners found, by view id: the
// error, or the types of the result columns. A view's check depends on the
// file alone (its text, its owner's rights, what it reads), not on who
// reads it, so a session keeps the checks from one statement to the next
// while the file has not changed (no commit by any connection).
struct ViewChecks {
  struct Check {
    Error error;
    std::vector<dialect::Type> types;
  };
  std::map<int, Check> by_view;
  unsigned version = 0;  // the file's data version they were made at
};

class DialectCatalog final : public dialect::Catalog {
 public:
  // user upper case; dba: the user holds DBA. catalog must outlive this,
  // and so must kept: the session's view checks, forgotten here when the
  // file changed since they were made (null: views are checked afresh).
  DialectCatalog(sqlite::Catalog& catalog, std::string user, bool dba, ViewChecks* kept = nullptr);

  Error find_object(const std::string& owner, const std::string& name, dialect::Access access,
                    dialect::ObjectInfo& object, std::vector<dialect::ColumnDef>& columns) override;
  Error find_sequence(const std::string& owner, const std::string& name, dialect::SequenceInfo& sequence) override;

 private:
  // The catalog that binds a view's query for its owner, depth views down,
  // sharing views (the views checked for the statement, each once).
  DialectCatalog(sqlite::Catalog& catalog, std::string owner, bool dba, int depth, ViewChecks* views)
      : catalog_(catalog), user_(std::move(owner)), dba_(dba), depth_(depth), views_(views) {}

  // Binds view's query for its owner with the owner's rights (once per
  // statement) and sets the types of columns that the stored declarations
  // do not tell (expressions: MAX(HIREDATE), SAL * 12). ORA-01031 when the
  // owner may not read what the view reads; ORA-04063 when its query no
  // longer binds (a synonym it named is gone) or views nest too deep.
  Error check_view(const ObjectInfo& view, std::vector<dialect::ColumnDef>& columns);

  sqlite::Catalog& catalog_;
  std::string user_;
  bool dba_;
  int depth_ = 0;  // the views above, whose queries are being bound
  ViewChecks own_views_;
  ViewChecks* views_;
};

}  // namespace kepla::engine::sqlite
