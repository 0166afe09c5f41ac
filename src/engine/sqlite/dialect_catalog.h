// The embedded engine's answer to the dialect's catalog questions
// (dialect/catalog.h): objects by owner and name as the user may reach
// them (own objects; every object with DBA; the dictionary views; DUAL),
// their columns with Oracle types read from the stored declarations, and
// rights checked as Oracle's version 6 checks them.
#pragma once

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

class DialectCatalog final : public dialect::Catalog {
 public:
  // user upper case; dba: the user holds DBA. catalog must outlive this.
  // depth counts the views whose queries are being read to type their
  // columns (a view over views reads theirs in turn).
  DialectCatalog(sqlite::Catalog& catalog, std::string user, bool dba, int depth = 0)
      : catalog_(catalog), user_(std::move(user)), dba_(dba), depth_(depth) {}

  Error find_object(const std::string& owner, const std::string& name, dialect::Access access,
                    dialect::ObjectInfo& object, std::vector<dialect::ColumnDef>& columns) override;
  Error find_sequence(const std::string& owner, const std::string& name, dialect::SequenceInfo& sequence) override;

 private:
  sqlite::Catalog& catalog_;
  std::string user_;
  bool dba_;
  int depth_;
};

}  // namespace kepla::engine::sqlite
