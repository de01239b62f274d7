// SPDX-License-Identifier: Apache-2.0
#include <string>
#include <vector>

#include "seeds/seed_registry.h"
#include "tar_writer/tar_writer.h"

namespace {

using namespace tavn::testdata;

// The target gzips each input itself too, so plain tar bytes reach the tar reader as well.
std::vector<TarEntry> every_kind() {
  TarEntry prefixed = tar_file("mon_o/b1.tvn", "prefixed");
  // A ustar reader joins prefix and name with a slash, which gives
  // pkgroot/data/ocr-data/mon_o/b1.tvn.
  prefixed.ustar_prefix = "pkgroot/data/ocr-data";
  TarEntry base256 = tar_file("data/ocr-data/mon_i/b.tvn", std::string(600, 'b'));
  // Must equal the length of the data above; 600 bytes also run past one 512-byte block, so the
  // entry needs padding up to 1024.
  base256.base256_size = 600;
  // Order matters here: the long-name and pax entries rename the entry right after them, so "x"
  // and "y" have to follow directly. The long name has 20 + 120 + 4 = 144 bytes, more than the 100
  // that a header's name field holds.
  return {tar_file("pkgroot/data/ocr-data/mon_i/m1.tvn", "model"),
          prefixed,
          base256,
          tar_long_name("data/ocr-data/mon_o/" + std::string(120, 'l') + ".tvn"),
          tar_file("x", "long"),
          tar_pax({{"mtime", "1700000000"}, {"path", "data/ocr-data/mon_o/a1.tvn"}}),
          tar_file("y", "pax"),
          tar_folder("data/ocr-data/mon_i/"),
          tar_symlink("data/ocr-data/mon_i/l.tvn", "/etc/passwd"),
          tar_file("data/../x", "skipped"),
          tar_file("data/readme.txt", "skipped")};
}

}  // namespace

TAVN_FUZZ_SEEDS(offline_tarball) {
  // The first entry takes a 512-byte header and one data block, 1024 bytes in all, so the split at
  // 1000 for two-members falls inside an entry and not on a block edge.
  const std::string tar = tar_bytes(every_kind());
  TarEntry bad_size = tar_file("data/ocr-data/mon_i/s.tvn", "s");
  // Tar sizes are octal, so the digits 8 and 9 make this field malformed.
  bad_size.raw_size = "12389";
  return {
      {"every-kind", gzip_member(tar)},
      {"every-kind-tar", tar},
      {"two-members", gzip_members({tar.substr(0, 1000), tar.substr(1000)})},
      {"no-end-blocks", tar_gz({tar_file("data/ocr-data/mon_i/m1.tvn", "m")}, false)},
      {"cut-data", gzip_member(tar.substr(0, 1100))},
      {"bad-size", tar_gz({bad_size})},
      {"symlink-then-file", tar_bytes({tar_symlink("data/ocr-data", "/tmp"), tar_file("data/ocr-data/mon_i/m.tvn", "m")})},
  };
}
