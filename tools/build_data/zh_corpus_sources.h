// SPDX-License-Identifier: Apache-2.0
#pragma once
// The sources of the Chinese corpus, as tools/build_data/zh_corpus.py lists them in
// "zh_sources.tsv": one line per source, in the order the corpus is built,
// "id<TAB>role<TAB>packages<TAB>lines<TAB>ideographs". Train sources are counted by the builder
// ("zh_corpus/<id>.txt"); held-out sources are only measured. Every source has the lines to
// measure it on in "zh_eval/<id>.txt".
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavn::builddata {

enum class ZhSourceRole { Train, HeldOut };

struct ZhCorpusSource {
  std::string id;                     // [a-z0-9-]+
  ZhSourceRole role = ZhSourceRole::Train;
  std::vector<std::string> packages;  // the Debian packages its text came from
  std::uint64_t lines = 0;
  std::uint64_t ideographs = 0;
};

// Parses the manifest's text; `name` is what errors call it. Throws std::runtime_error naming the
// name and the line for a missing column, a bad id, an unknown role, a count that is not a
// decimal number or an id listed twice.
std::vector<ZhCorpusSource> parse_zh_sources(std::string_view text, const std::string& name);

// Reads and parses the manifest; throws std::runtime_error naming the file when it cannot be read.
std::vector<ZhCorpusSource> read_zh_sources(const std::filesystem::path& path);

// The train sources the builder counts, in manifest order, without `leave_out` ("" leaves none
// out). Throws std::runtime_error when `leave_out` is not the id of a train source.
std::vector<const ZhCorpusSource*> counted_zh_sources(const std::vector<ZhCorpusSource>& sources,
                                                      const std::string& leave_out);

// What the pack's NOTICE says of a package a source read ("zh_source_notices.tsv":
// "package<TAB>licence<TAB>use", written beside the manifest).
struct ZhSourceNotice {
  std::string package;
  std::string licence;
  std::string use;
};

// Reads the notices file; throws std::runtime_error naming the file and line for a line that is
// not three non-empty columns, and naming the file when it cannot be read.
std::vector<ZhSourceNotice> read_zh_source_notices(const std::filesystem::path& path);

// The notices of the packages the counted sources read, in the notices file's order. Throws
// std::runtime_error naming a counted source's package the file has no notice for: text no
// licence was recorded for never goes into a pack.
std::vector<ZhSourceNotice> counted_source_notices(const std::vector<ZhSourceNotice>& notices,
                                                   const std::vector<const ZhCorpusSource*>& counted);

// Where the work folder keeps a source's training and measuring lines.
std::filesystem::path zh_training_file(const std::filesystem::path& work, std::string_view id);
std::filesystem::path zh_eval_file(const std::filesystem::path& work, std::string_view id);
std::filesystem::path zh_sources_file(const std::filesystem::path& work);
std::filesystem::path zh_source_notices_file(const std::filesystem::path& work);

}  // namespace tavn::builddata
