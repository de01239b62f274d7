// SPDX-License-Identifier: Apache-2.0
// The dictionary pack container: any bytes as a pack file, its table read and every member name
// checked, then the whole extraction (each member's zstd frames decompressed with their limits,
// the checks of its kind, the verification) into a scratch folder. What the reader or the
// extraction accepts must be what lands on disk, and nothing of the staging may stay behind.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "ime_core/base/utf8.h"
#include "ime_core/pack/pack.h"
#include "ime_core/pack_stream/pack_stream.h"
#include "support/fuzz_input.h"

namespace {

namespace fs = std::filesystem;


// No staging folder stays behind. Members are plain files, so a member that merely carries the
// staging prefix in its name is no leftover.
void check_no_staging_left(const fs::path& destination) {
  std::error_code ec;
  if (!fs::exists(destination, ec)) return;
  for (const auto& entry : fs::directory_iterator(destination, ec)) {
    CHECK(!(entry.is_directory() && entry.path().filename().native().starts_with(tavn::kStagingPrefix)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tavn::fuzz::ScratchDir scratch;
  const fs::path pack_path = scratch.write("pack.imp", tavn::fuzz::as_bytes(data, size));

  auto pack = tavn::open_dictionary_pack(pack_path);
  if (pack) {
    for (const tavn::PackMember& member : pack->members) {
      CHECK(tavn::is_valid_utf8(member.name));
      CHECK(tavn::is_single_member_name(member.name));
      (void)tavn::member_name_fold(member.name);
      CHECK(pack->data_start + member.offset + member.stored_length + tavn::kPackTrailerSize <= size);
    }
  }

  const fs::path destination = scratch.path() / "out";
  auto extracted = tavn::extract_distribution_pack(pack_path, destination);
  check_no_staging_left(destination);
  if (!extracted) return 0;
  // An extraction never succeeds on a pack the reader refuses, and gives one verified file per member.
  CHECK(pack.has_value());
  CHECK(extracted->members.size() == pack->members.size());
  CHECK(extracted->files.size() == extracted->members.size());
  for (std::size_t i = 0; i < extracted->files.size(); ++i) {
    const tavn::InstalledFile& file = extracted->files[i];
    CHECK(file.name == extracted->members[i].name);
    CHECK(file.size == extracted->members[i].declared_length);
    CHECK(file.sha256.size() == 64);
    std::error_code ec;
    CHECK(fs::file_size(destination / file.name, ec) == file.size && !ec);
  }
  return 0;
}
