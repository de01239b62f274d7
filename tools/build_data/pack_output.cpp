// SPDX-License-Identifier: Apache-2.0
#include "build_data/pack_output.h"

#include <fmt/core.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <iterator>
#include <stdexcept>

#include "pack_writer/pack_writer.h"

namespace tavn::builddata {
namespace {

// The pack reader refuses frames whose window is over 2^23 bytes.
constexpr int kMaxWindowLog = 23;

// Binary mode keeps the bytes as stored; the empty braces are the end-of-stream iterator, so an
// empty file gives an empty vector.
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_text(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// Lists just the members it is given. write_language_pack calls it before adding the NOTICE
// member, so the notice does not list itself or its own size.
std::string notice_text(const LanguageBuild& build, const std::vector<MemberSize>& members) {
  std::string text = fmt::format(
      "Tavn Type default data: {}.imp (pack version {})\n"
      "Built by tools/build-data from the Debian packages installed on the building machine.\n\n"
      "Sources:\n",
      build.language, kPackVersionText);
  for (const NoticeSource& source : build.sources) {
    text += fmt::format("\n- {}{}\n  Licence: {}\n  Used: {}\n", source.package,
                        source.version.empty() ? "" : " " + source.version, source.licence, source.use);
  }
  if (!build.notes.empty()) {
    text += "\nNotes:\n";
    for (const std::string& note : build.notes) text += fmt::format("- {}\n", note);
  }
  text += "\nFiles:\n";
  for (const MemberSize& member : members) text += fmt::format("- {} ({} bytes)\n", member.name, member.bytes);
  return text;
}

WrittenPack write_language_pack(const LanguageBuild& build, const std::filesystem::path& folder,
                                const std::filesystem::path& out, int zstd_level) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting keeps the member order, and with it the
  // notice's file list, the same from run to run.
  std::sort(files.begin(), files.end());

  WrittenPack written;
  testdata::PackTables tables;
  tables.language = build.language;
  tables.version_text = std::string(kPackVersionText);
  for (const auto& file : files) {
    testdata::PackMemberData member;
    member.name = file.filename().string();
    member.bytes = read_bytes(file);
    // The name and size must be recorded before the move below empties the member.
    written.members.push_back({member.name, member.bytes.size()});
    tables.members.push_back(std::move(member));
  }
  const std::string notice = notice_text(build, written.members);
  // The last change to the size of tables.members: the tasks below hold references to its
  // elements, which a reallocation would leave dangling.
  tables.members.push_back({std::string(kNoticeMemberName), testdata::bytes_of(notice), std::nullopt});

  // Members compress side by side; each frame depends only on its own bytes.
  std::vector<std::future<std::vector<std::uint8_t>>> frames;
  for (const auto& member : tables.members) {
    frames.push_back(std::async(std::launch::async, [&member, zstd_level] {
      return testdata::zstd_frame(member.bytes, zstd_level, kMaxWindowLog);
    }));
  }
  // Tasks may finish in any order, but frame i goes to member i. get() rethrows a task's exception
  // here, before any output is written. The remaining futures then wait for their tasks when
  // destroyed, and since frames is declared after tables, the members outlive those tasks.
  for (std::size_t i = 0; i < frames.size(); ++i) tables.members[i].stored = frames[i].get();

  std::filesystem::create_directories(out);
  written.pack = out / (build.language + ".imp");
  written.notice = out / (build.language + ".NOTICE");
  // write_pack needs the stored frames filled in above; the image it returns gives the pack's size
  // without reading the file back.
  const auto image = testdata::write_pack(tables, written.pack);
  written.pack_bytes = image.bytes.size();
  write_text(written.notice, notice);
  return written;
}

}  // namespace tavn::builddata
