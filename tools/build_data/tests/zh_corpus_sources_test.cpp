// SPDX-License-Identifier: Apache-2.0
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "build_data/zh_corpus_sources.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::builddata {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Checks the reader of the tab-separated corpus manifest, mostly on text held in memory. A row
// gives id, role, comma-separated packages, line count and ideograph count, and this sample parses
// into three sources. The tests then go through rejected rows, the choice of training sources with
// one optionally left out, and a read from disk. Parsing takes the file name as a separate
// argument, so an error can name a file that was not opened.
constexpr std::string_view kManifest =
    "manpages\ttrain\tmanpages-zh\t120\t4000\n"
    "lo-help\ttrain\tlibreoffice-help-zh-cn,libreoffice-l10n-zh-cn\t300\t9000\n"
    "gnome-help\theld-out\tgnome-user-docs-zh\t40\t800\n";

TEST(ZhCorpusSources, ParsesEveryColumnInOrder) {
  const auto sources = parse_zh_sources(kManifest, "zh_sources.tsv");
  ASSERT_EQ(sources.size(), 3u);
  EXPECT_EQ(sources[0].id, "manpages");
  EXPECT_EQ(sources[0].role, ZhSourceRole::Train);
  EXPECT_THAT(sources[1].packages, ElementsAre("libreoffice-help-zh-cn", "libreoffice-l10n-zh-cn"));
  EXPECT_EQ(sources[1].lines, 300u);
  EXPECT_EQ(sources[1].ideographs, 9000u);
  EXPECT_EQ(sources[2].id, "gnome-help");
  EXPECT_EQ(sources[2].role, ZhSourceRole::HeldOut);
}

TEST(ZhCorpusSources, BadManifestsAreRefusedNamingFileAndLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const std::string good = "manpages\ttrain\tmanpages-zh\t1\t2\n";
  const Case cases[] = {
      {"unknown role", good + "lo-help\tvalidate\tx\t1\t2\n", "m.tsv:2: unknown role 'validate'"},
      {"duplicate id", good + "manpages\theld-out\tx\t1\t2\n", "m.tsv:2: source id 'manpages' is listed twice"},
      {"too few columns", "manpages\ttrain\tmanpages-zh\t1\n", "m.tsv:1: expected 5 tab-separated columns"},
      {"too many columns", "manpages\ttrain\tmanpages-zh\t1\t2\t3\n", "m.tsv:1: expected 5"},
      {"capital in id", good + "LoHelp\ttrain\tx\t1\t2\n", "m.tsv:2: bad source id 'LoHelp'"},
      {"slash in id", "../x\ttrain\tx\t1\t2\n", "m.tsv:1: bad source id"},
      {"empty id", "\ttrain\tx\t1\t2\n", "m.tsv:1: bad source id"},
      {"empty package", "manpages\ttrain\ta,,b\t1\t2\n", "m.tsv:1: empty package name"},
      {"count not decimal", "manpages\ttrain\tx\t1x\t2\n", "m.tsv:1: the line and ideograph counts"},
      {"negative count", "manpages\ttrain\tx\t1\t-2\n", "m.tsv:1: the line and ideograph counts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // EXPECT_THROW would check the type alone; catching here lets the message be compared too.
    // ADD_FAILURE does not return, so the remaining cases still run.
    try {
      parse_zh_sources(c.text, "m.tsv");
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

TEST(ZhCorpusSources, CountedSourcesAreTheTrainOnesInOrderLessTheOneLeftOut) {
  // The extra train row follows the held-out gnome-help, so the selection has to step over a row
  // in the middle and go on.
  const auto sources = parse_zh_sources(std::string(kManifest) + std::string("ui-system\ttrain\tx\t1\t1\n"), "m.tsv");
  struct Case {
    std::string leave_out;
    std::vector<std::string> counted;
  };
  const Case cases[] = {
      {"", {"manpages", "lo-help", "ui-system"}},
      {"lo-help", {"manpages", "ui-system"}},
      {"manpages", {"lo-help", "ui-system"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leave_out);
    std::vector<std::string> ids;
    for (const ZhCorpusSource* source : counted_zh_sources(sources, c.leave_out)) ids.push_back(source->id);
    EXPECT_EQ(ids, c.counted);
  }
  // Only a training source can be left out: gnome-help is listed but held out, nowhere is not
  // listed, and both throw.
  for (const char* wrong : {"gnome-help", "nowhere"}) {
    SCOPED_TRACE(wrong);
    EXPECT_THROW(counted_zh_sources(sources, wrong), std::runtime_error);
  }
}

class ZhCorpusSourcesFile : public testdata::TempDirTest {};

TEST_F(ZhCorpusSourcesFile, AMissingManifestIsNamed) {
  try {
    read_zh_sources(dir_ / "zh_sources.tsv");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr((dir_ / "zh_sources.tsv").string()));
  }
}

}  // namespace
}  // namespace tavn::builddata
