// Oracle's statement kinds: the function code of a parsed statement, as
// the drivers report it (driver.h's Statement::kind) and the cursor area
// carries it.
#pragma once

namespace kepla::engine {

inline constexpr int kKindCreateTable = 1;
inline constexpr int kKindInsert = 3;
inline constexpr int kKindSelect = 4;
inline constexpr int kKindUpdate = 5;
inline constexpr int kKindDropView = 7;
inline constexpr int kKindDropTable = 8;
inline constexpr int kKindDelete = 9;
inline constexpr int kKindCreateView = 10;
inline constexpr int kKindCreateSequence = 13;
inline constexpr int kKindDropSequence = 16;
inline constexpr int kKindCreateIndex = 20;
inline constexpr int kKindDropIndex = 21;
inline constexpr int kKindLockTable = 26;
inline constexpr int kKindGrant = 28;
inline constexpr int kKindRevoke = 29;
inline constexpr int kKindCreateSynonym = 30;
inline constexpr int kKindDropSynonym = 31;
inline constexpr int kKindCreateTablespace = 39;
inline constexpr int kKindDropTablespace = 41;
inline constexpr int kKindCommit = 54;
inline constexpr int kKindRollback = 55;

}  // namespace kepla::engine
