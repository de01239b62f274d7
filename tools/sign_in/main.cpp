// SPDX-License-Identifier: Apache-2.0
// tavn-sign-in: signs the data folder's account in with a given access token, for trying the cloud
// actions against tavn-fake-api before there is a settings program to sign in with.
//
//   tavn-sign-in TOKEN
//
// Writes account.bin of the data folder (TAVN_DATA_DIR, else the user's) protected for this user, as
// a sign-in does. A running service takes it at its next Reload. The token must be three
// dot-separated parts whose middle one is base64url JSON with an integer "user_id".
#include <cstdio>
#include <string_view>

#include "account/account_file.h"
#include "account/account_token.h"
#include "dirs/install_dirs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tavn-sign-in TOKEN\n", stderr);
    return 2;
  }
  const std::string_view token = argv[1];
  if (!tavn::token_user_id(token, 0)) {
    std::fputs("tavn-sign-in: the token carries no user_id\n", stderr);
    return 2;
  }
  const auto path = tavn::resolve_data_root() / "account.bin";
  if (auto stored = tavn::store_account_file(path, tavn::AccountRecord{std::string(token), "", false}); !stored) {
    std::fprintf(stderr, "tavn-sign-in: %s\n", stored.error().c_str());
    return 1;
  }
  std::printf("%s\n", path.c_str());
  return 0;
}
