// Password hashing for the engine's users: libsodium's argon2id
// crypto_pwhash_str with the interactive limits, so a logon stays quick.
// Passwords are compared case-insensitively (as Oracle version 6 did) by
// hashing them in capitals. No clear password is ever stored.
#pragma once

#include <string>
#include <string_view>

namespace kepla::engine::sqlite {

// The hash text of password (upper-cased first); empty when libsodium
// cannot hash (out of memory).
std::string hash_password(std::string_view password);

// True when password (upper-cased first) matches hash.
bool verify_password(std::string_view password, const std::string& hash);

}  // namespace kepla::engine::sqlite
