// SPDX-License-Identifier: Apache-2.0
#pragma once
// What every language builder of the default data shares: where the extracted sources are, the
// versions of the Debian packages they came from, and what a builder reports for the NOTICE file.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tavn::builddata {

// The inputs of a run. `work` holds what tools/build-data extracted from the packages before the
// builders run (see the layout in tools/build-data); `root` prefixes every absolute system path a
// builder reads directly ("/" for the installed packages; tests point it at a small tree).
struct BuildInputs {
  std::filesystem::path work;
  std::filesystem::path root = "/";
  std::map<std::string, std::string> versions;  // Debian package -> installed version
  // A train source of the Chinese corpus the zh builder does not count ("" counts them all): a
  // fold of the leave-one-source-out measure.
  std::string zh_leave_out;

  // root / path, for an absolute system path such as "/usr/share/hunspell/mn_MN.dic".
  std::filesystem::path system_file(const std::filesystem::path& absolute) const;
  // The version of a source package; throws std::runtime_error when it was not recorded.
  const std::string& version_of(const std::string& package) const;
};

// Reads "<package>\t<version>" lines (versions.tsv in the work folder).
std::map<std::string, std::string> read_versions(const std::filesystem::path& path);

// One source of a language's data, as the NOTICE file lists it.
struct NoticeSource {
  std::string package;  // Debian package name, or "hand-made"
  std::string version;  // installed version ("" for hand-made data)
  std::string licence;  // as the package's copyright file states it
  std::string use;      // what was taken from it, in a short sentence
};

// What one language builder made: its folder holds "<lang>.imlx" and the asset files beside it,
// exactly the members of the language's pack.
struct LanguageBuild {
  std::string language;  // the lexicon header's language code and the pack's name
  std::vector<NoticeSource> sources;
  std::vector<std::string> notes;  // facts worth a line in the NOTICE (word counts, limits taken)
};

// Builders throw std::runtime_error naming the missing or unreadable input.
LanguageBuild build_zh(const BuildInputs& inputs, const std::filesystem::path& folder);
LanguageBuild build_mn_cyrl(const BuildInputs& inputs, const std::filesystem::path& folder);
LanguageBuild build_bo(const BuildInputs& inputs, const std::filesystem::path& folder);
LanguageBuild build_ug(const BuildInputs& inputs, const std::filesystem::path& folder);
LanguageBuild build_kk_arab(const BuildInputs& inputs, const std::filesystem::path& folder);
LanguageBuild build_mvf(const BuildInputs& inputs, const std::filesystem::path& folder);

}  // namespace tavn::builddata
