// What the dialect's binder asks of a driver about the names a statement
// uses: the objects (tables, views, the dictionary, DUAL; synonyms followed
// to their target), their columns with Oracle types, and sequences. Each
// driver implements it over its own records and checks the user's rights
// in it: the binder decides nothing about rights.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/dialect/types.h"

namespace kepla::engine::dialect {

struct ColumnDef {
  std::string name;  // upper case (a quoted name as written)
  Type type;
  bool nullable = true;
};

enum class ObjectKind { kTable, kView, kDictionary, kDual };

// What a driver keeps about an object for rendering it (its storage name,
// where its ROWIDs come from). The binder only carries it.
struct DriverObject {
  virtual ~DriverObject() = default;
};

struct ObjectInfo {
  std::string owner;  // upper case; empty for the dictionary and DUAL
  std::string name;   // the object's own name (a synonym's target's)
  ObjectKind kind = ObjectKind::kTable;
  std::shared_ptr<const DriverObject> driver;
};

struct SequenceInfo {
  std::string owner, name;
  std::shared_ptr<const DriverObject> driver;
};

enum class Access { kRead, kWrite };

class Catalog {
 public:
  virtual ~Catalog() = default;

  // The object that owner.name (owner empty: not given) names for the
  // logged-on user, following a synonym, with its visible columns in
  // order. The Oracle error when there is none (ORA-00942) or the user may
  // not use it that way (ORA-01031).
  virtual Error find_object(const std::string& owner, const std::string& name, Access access,
                            ObjectInfo& object, std::vector<ColumnDef>& columns) = 0;

  // The sequence owner.name; ORA-02289 when there is none.
  virtual Error find_sequence(const std::string& owner, const std::string& name, SequenceInfo& sequence) = 0;

  // Whether the server has a function (not a group function) of this name
  // that the dialect does not know: a call of it is then the server's,
  // written as called. A driver whose server has none of its own keeps the
  // default.
  virtual Error find_server_function(const std::string& name, bool& found) {
    (void)name;
    found = false;
    return {};
  }
};

}  // namespace kepla::engine::dialect
