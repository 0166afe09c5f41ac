/*
 * Hashes passwords and checks them through one shared upper-casing step, which must stay identical
 * for stored hashes to match.
 */
#include "engine/sqlite/password.h"

#include <sodium.h>

#include <cctype>

namespace kepla::engine::sqlite {

namespace {

std::string capitals(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool ready() {
  // The static runs sodium_init once; it returns 1 when already initialised, hence >= 0.
  static const bool ok = sodium_init() >= 0;
  return ok;
}

}  // namespace

std::string hash_password(std::string_view password) {
  if (!ready()) return {};
  std::string clear = capitals(password);
  char hash[crypto_pwhash_STRBYTES];
  int rc = crypto_pwhash_str(hash, clear.data(), clear.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                             crypto_pwhash_MEMLIMIT_INTERACTIVE);
  sodium_memzero(clear.data(), clear.size());
  return rc == 0 ? std::string(hash) : std::string();
}

bool verify_password(std::string_view password, const std::string& hash) {
  // An empty hash, hash_password's failure result, matches no password.
  if (!ready() || hash.empty()) return false;
  std::string clear = capitals(password);
  // Salt and limits come from the hash text itself.
  bool ok = crypto_pwhash_str_verify(hash.c_str(), clear.data(), clear.size()) == 0;
  sodium_memzero(clear.data(), clear.size());
  return ok;
}

}  // namespace kepla::engine::sqlite
