// SPDX-License-Identifier: Apache-2.0
#include <string>
#include <vector>

#include "imlx_writer/imlx_writer.h"
#include "pack_writer/pack_writer.h"
#include "seeds/seed_registry.h"

namespace {

using tavn::testdata::aux_bytes;
using tavn::testdata::bytes_of;
using tavn::testdata::PackImage;
using tavn::testdata::PackTables;
using tavn::testdata::zstd_frame;

// Builds language packs in memory, first valid ones and then packs with a single oddity. Small
// lexicons or plain bytes become members of a PackTables, build_pack turns that into an image, and
// text_of yields the seed. Oddities the tables can express are set before building; a wrong offset
// or declared length is patched into the finished image afterwards.
std::string text_of(const PackImage& image) { return {image.bytes.begin(), image.bytes.end()}; }

std::vector<std::uint8_t> v5_lexicon() {
  return tavn::testdata::build_imlx(tavn::testdata::minimal_v5_tables({"世界", "你好"})).bytes;
}

// The tables hold only a version and two words, with no counts or rows set, which keeps the member
// small.
std::vector<std::uint8_t> v3_lexicon() {
  tavn::testdata::ImlxTables tables;
  tables.version = 3;
  tables.words = {"a", "b"};
  return tavn::testdata::build_imlx(tables).bytes;
}

PackTables zh_pack() { return tavn::testdata::zh_pack_of(v5_lexicon()); }

// The member's third field is left empty here; callers that need special stored bytes fill it in
// afterwards through members[0].stored.
PackTables one_member(std::string name, std::vector<std::uint8_t> bytes, std::string language = "latin") {
  PackTables tables;
  tables.language = std::move(language);
  tables.members = {{std::move(name), std::move(bytes), {}}};
  return tables;
}

}  // namespace

TAVN_FUZZ_SEEDS(pack) {
  tavn::fuzz::Seeds seeds;
  auto add = [&](std::string name, const PackTables& tables) {
    seeds.emplace_back(std::move(name), text_of(tavn::testdata::build_pack(tables)));
  };
  add("zh", zh_pack());
  add("empty", PackTables{});
  add("v3-lexicon", one_member("latin.imlx", v3_lexicon()));
  add("aux-vkax", one_member("latin_core.aux", aux_bytes("VKAX", 3, 15, 8)));
  add("aux-short-table", one_member("latin_core.aux", aux_bytes("VKCX", 1, 3)));
  add("plain", one_member("notes.txt", bytes_of("some plain member text"), "mn"));

  PackTables two_frames = one_member("a.bin", bytes_of("content"));
  two_frames.members[0].stored = zstd_frame(bytes_of("content"));
  auto extra = zstd_frame(bytes_of("!"));
  // Appends a second complete zstd frame, so the stored bytes decompress to "content!" when both
  // frames are read but to "content" when reading stops after the first.
  two_frames.members[0].stored->insert(two_frames.members[0].stored->end(), extra.begin(), extra.end());
  add("two-frames", two_frames);

  PackTables cut = one_member("a.bin", bytes_of("content that is cut"));
  cut.members[0].stored = zstd_frame(bytes_of("content that is cut"));
  // Dropping the last three bytes leaves the frame with its header but without its proper end.
  cut.members[0].stored->resize(cut.members[0].stored->size() - 3);
  add("cut-frame", cut);

  PackTables wide = one_member("a.bin", bytes_of("a wide window"));
  // The frame asks for a window far larger than its 13 bytes of content need.
  wide.members[0].stored = zstd_frame(bytes_of("a wide window"), 1, 24);
  add("wide-window", wide);

  // One name holds a backslash, and the two added next differ from each other only in case, so
  // they would clash on a file system that ignores case.
  PackTables names = one_member("a\\b", bytes_of("x"));
  names.members.push_back({"A.bin", bytes_of("y"), {}});
  names.members.push_back({"a.bin", bytes_of("z"), {}});
  add("names", names);

  PackTables padded = zh_pack();
  // Set on the tables and not on the image, so the builder can lay out the members with the extra
  // bytes in place.
  padded.extra_table_bytes = 24;
  add("padded-table", padded);

  PackImage overlapping = tavn::testdata::build_pack(zh_pack());
  // Points the second member at the start of the first, so both claim the same bytes.
  overlapping.set_offset(1, overlapping.offset(0));
  seeds.emplace_back("overlap", text_of(overlapping));
  PackImage short_declared = tavn::testdata::build_pack(one_member("a.bin", bytes_of("declared")));
  // The content "declared" has 8 bytes, but the pack now says 3.
  short_declared.set_declared_length(0, 3);
  seeds.emplace_back("declared-short", text_of(short_declared));
  return seeds;
}
