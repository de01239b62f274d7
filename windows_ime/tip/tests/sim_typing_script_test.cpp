// SPDX-License-Identifier: Apache-2.0
// The key script of tavn-tip-sim with its focus moves, and the candidates line it prints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/candidate_line.h"
#include "sim/typing_script.h"

namespace tavn::sim {
namespace {

TEST(TypingScriptTest, FocusMovesSplitTheKeysWhichStayAsWritten) {
  struct Case {
    std::string script;
    std::vector<ScriptStep> steps;
  };
  const Case cases[] = {
      {"nihao{space}", {{.keys = "nihao{space}"}}},
      {"", {}},
      {"ni{doc:2}hao{space}{doc:1}", {{.keys = "ni"}, {.document = 2}, {.keys = "hao{space}"}, {.document = 1}}},
      {"{doc:2}{doc:1}a", {{.document = 2}, {.document = 1}, {.keys = "a"}}},
      // Other names, {lbrace} too, are the key script's.
      {"{lbrace}{doc:2}{bs}", {{.keys = "{lbrace}"}, {.document = 2}, {.keys = "{bs}"}}},
  };
  for (const Case& c : cases) {
    const auto split = split_focus_moves(c.script, 2);
    ASSERT_TRUE(split.has_value()) << c.script << ": " << split.error();
    EXPECT_EQ(*split, c.steps) << c.script;
  }
}

TEST(TypingScriptTest, AFocusMoveToADocumentThatIsNotThereIsRefused) {
  struct Case {
    std::string script;
    std::string error;
  };
  const Case cases[] = {
      {"a{doc:3}", "no document {doc:3} (there are 2)"},
      {"{doc:0}", "no document {doc:0} (there are 2)"},
      {"{doc:}", "no document {doc:} (there are 2)"},
      {"{doc:1x}", "no document {doc:1x} (there are 2)"},
      {"{doc:-1}", "no document {doc:-1} (there are 2)"},
      {"ab{doc:2", "no document {doc:2 (there are 2)"},
  };
  for (const Case& c : cases) {
    const auto split = split_focus_moves(c.script, 2);
    ASSERT_FALSE(split.has_value()) << c.script;
    EXPECT_EQ(split.error(), c.error);
  }
}

TEST(CandidateLineTest, TheShownListGivesItsFirstNineWithTheSelectionInBrackets) {
  CandidateListView list{.id = 1, .description = u"Candidates", .candidates = {u"你好", u"你", u"呢"}, .selection = 0,
                     .shown = true};
  EXPECT_EQ(candidate_line(list), "  candidates: [1.你好] 2.你 3.呢");
  list.selection = 2;
  EXPECT_EQ(candidate_line(list), "  candidates: 1.你好 2.你 [3.呢]");

  CandidateListView long_list{.shown = true};
  for (char16_t c = u'a'; c < u'a' + 12; ++c) long_list.candidates.push_back(std::u16string(1, c));
  long_list.selection = 10;  // beyond what is printed: no brackets
  EXPECT_EQ(candidate_line(long_list), "  candidates: 1.a 2.b 3.c 4.d 5.e 6.f 7.g 8.h 9.i");

  // The service draws a list the application does not show itself.
  list.shown = false;
  EXPECT_EQ(candidate_line(list), "  candidates: 1.你好 2.你 [3.呢]");
  // Nothing to show: no list, an empty one.
  EXPECT_EQ(candidate_line(std::nullopt), "");
  EXPECT_EQ(candidate_line(CandidateListView{.shown = true}), "");
}

}  // namespace
}  // namespace tavn::sim
