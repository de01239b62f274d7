// SPDX-License-Identifier: Apache-2.0
// The choice-trace work of every shown page and of every Chinese commit, on pages of native rows
// with choice records: publishing a 9-row page to a trace and taking its 9 row actions, and
// preparing the prospective choice of a commit made of 3 selections and a terminal row.
// Targets: each at most 20 us.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ime_core/choice_event/choice_trace.h"
#include "ime_core/choice_event/prepared_choice.h"
#include "ime_core/engine_owner_ffi/choice_calls.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"
#include "engine_fixture/engine_from_tables.h"

namespace {

using namespace tavn;

// Both benchmarks drive the choice-trace calls through the same steps: a page is published to a
// trace, row actions are taken from the publication, and the publication is freed while its
// actions live on. The first times those steps. The second does them once as setup, turns three of
// the actions into selections, and times just the preparation of the choice. They share one engine
// owner over a two-word lexicon, built on first use and kept until the process ends; the rows are
// made by hand, so no query runs. A failing call aborts the process, so no time is reported for
// work that did not happen.
EngineOwner* make_owner() {
  static EngineOwner* owner = [] {
    testdata::ImlxTables tables;
    tables.words = {"a", "b"};
    auto* handle = new EngineHandle(make_engine_handle(std::shared_ptr<const Engine>(testdata::engine_from_tables(tables))));
    EngineOwner* made = nullptr;
    if (create_owner(&handle, nullptr, &made) != 0) std::abort();
    return made;
  }();
  return owner;
}

// A page of native rows with sealed-looking records of two arcs, as a realtime page has.
std::unique_ptr<CandidatePage> native_page(const EngineOwner& owner, const std::string& keys,
                                           std::vector<std::string> context, const std::vector<std::string>& texts,
                                           const std::vector<std::uint64_t>& covered) {
  // covered is read at every index of texts, so it must be at least as long.
  auto shown = std::make_shared<ShownPage>();
  // The stamp is taken from the owner's currently published revision and the page below gets the
  // owner's identity, so page, trace and owner all belong together.
  shown->stamp = *owner_flags_record(owner, owner.published_revision);
  shown->query.keys = keys;
  shown->query.context = std::move(context);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    CandidateRow row;
    row.arc.text = texts[i];
    row.arc.readings = "shi'jie";
    row.arc.tokens = texts[i];
    // Scores fall with the row, 1.0, 0.5, 0.33 and so on, so the rows are in descending score
    // order.
    row.arc.ui_score = 1.0 / static_cast<double>(i + 1);
    row.arc.key_count = covered[i];
    NativeChoice choice;
    // Copied once the arc is complete; a field set on row.arc after this line would be missing
    // from the choice record.
    choice.display = row.arc;
    for (int arc = 0; arc < 2; ++arc) {
      SegmentText segment;
      segment.text = texts[i];
      segment.reading = "shi";
      choice.segments.push_back(segment);
    }
    row.choice = std::move(choice);
    // Every row gets the same 64-character identity, so rows of these pages differ by position and
    // text, not by identity.
    row.identity = std::string(64, 'a');
    shown->rows.push_back(std::move(row));
  }
  auto page = std::make_unique<CandidatePage>();
  page->identity = owner.identity;
  page->shown = std::move(shown);
  return page;
}

ChoiceTrace* begin_trace(const EngineOwner& owner, const char* keys) {
  ChoiceTrace* trace = nullptr;
  if (begin_choice_trace(&owner, 0, 0, keys, 0, 0, 0, "我们", 8, nullptr, 0, &trace) != 0) std::abort();
  return trace;
}

void BM_PublishNinePageRowsAndTakeTheirActions(benchmark::State& state) {
  EngineOwner* owner = make_owner();
  const std::vector<std::string> texts = {"世界", "事件", "视界", "时节", "实际", "试件", "市界", "誓戒", "石阶"};
  // Each row covers 6 keys, the whole of "shijie", so all nine are full candidates.
  auto page = native_page(*owner, "shijie", {"我们"}, texts, std::vector<std::uint64_t>(9, 6));
  ChoiceTrace* trace = begin_trace(*owner, "shijie");
  std::vector<UiChoiceRow> rows(9);
  for (std::uint32_t i = 0; i < 9; ++i) rows[i].page_row = i;
  RowAction* actions[9] = {};
  for (auto _ : state) {
    ChoicePublication* publication = nullptr;
    if (publish_choice_rows(owner, trace, page.get(), rows.data(), rows.size(), &publication) != 0) std::abort();
    // Actions have to be taken before the publication is freed; they are used and freed on their
    // own afterwards.
    for (std::uint64_t i = 0; i < 9; ++i) {
      if (take_row_action(publication, i, &actions[i]) != 0) std::abort();
    }
    benchmark::DoNotOptimize(actions[8]);
    free_choice_publication(&publication);
    // Freed inside the timed loop, so the figure includes the cleanup of the publication and its
    // nine actions. The next pass fills the same array again.
    for (RowAction*& action : actions) free_row_action(&action);
    trace->publications.pop_back();  // keeps the trace as it was for the next page
  }
  release_choice_trace(&trace);
}
BENCHMARK(BM_PublishNinePageRowsAndTakeTheirActions);

// Setup walks the composition the way a user picks it piece by piece: each step publishes a page
// for the keys still left, takes its first row and, except at the last step, selects it in the
// trace. The four publications stay in the trace, and the timed loop prepares from that same state
// on every pass.
void BM_PrepareProspectiveChoiceOverThreeSelections(benchmark::State& state) {
  EngineOwner* owner = make_owner();
  ChoiceTrace* trace = begin_trace(*owner, "shijiehepingle");
  const std::vector<std::string> keys = {"shijiehepingle", "jiehepingle", "hepingle", "pingle"};
  const std::vector<std::string> words = {"世", "界", "和", "平乐"};
  std::vector<std::unique_ptr<CandidatePage>> pages;
  std::vector<RowAction*> picked;
  std::vector<SelectionHandle*> selections;
  std::vector<std::string> context = {"我们"};
  for (std::size_t step = 0; step < keys.size(); ++step) {
    // Keys this step uses up: the drop in length to the next entry, 14 - 11 = 3 ("shi"), 11 - 8 =
    // 3 ("jie"), 8 - 6 = 2 ("he"). The last step has no next entry and takes all 6 of "pingle".
    const std::uint64_t n = step == 3 ? keys[step].size() : keys[step].size() - keys[step + 1].size();
    std::vector<std::string> texts(9, words[step]);
    pages.push_back(native_page(*owner, keys[step], context, texts, std::vector<std::uint64_t>(9, n)));
    std::vector<UiChoiceRow> rows(9);
    for (std::uint32_t i = 0; i < 9; ++i) rows[i].page_row = i;
    ChoicePublication* publication = nullptr;
    if (publish_choice_rows(owner, trace, pages.back().get(), rows.data(), rows.size(), &publication) != 0) {
      std::abort();
    }
    RowAction* action = nullptr;
    if (take_row_action(publication, 0, &action) != 0) std::abort();
    free_choice_publication(&publication);
    picked.push_back(action);
    // The fourth action is left unselected, because it serves as the terminal row of the commit.
    if (step < 3) {
      SelectionHandle* selection = nullptr;
      const std::string consumed = keys[step].substr(0, n);
      if (select_in_choice_trace(trace, action, keys[step].c_str(), consumed.c_str(), &selection) != 0) std::abort();
      selections.push_back(selection);
      // The next page's context must include the word just chosen: it grows from 我们 to 我们, 世, 界, 和
      // by the last step.
      context.push_back(words[step]);
    }
  }
  // Must equal the entries of words joined in order, 世 + 界 + 和 + 平乐, or the commit would not match
  // the picked rows.
  const std::string committed = "世界和平乐";
  const std::string host = "他说：" + committed + "。";
  TerminalChoice terminal{1, 0, picked.back(), nullptr};
  // 3 and 8 bound the committed text within host in characters, not UTF-8 bytes: 他说： is 3
  // characters and the commit adds 5. Change them along with either string.
  CommitEvidence evidence{committed.c_str(), host.c_str(), 3, 8};
  for (auto _ : state) {
    ProspectiveChoice* choice = nullptr;
    if (prepare_prospective_choice(trace, &terminal, &evidence, &choice) != 0) std::abort();
    benchmark::DoNotOptimize(choice);
    free_prospective_choice(&choice);
  }
  // The terminal choice points at the last picked action, so nothing is freed until the loop is
  // over; the trace goes last.
  for (RowAction*& action : picked) free_row_action(&action);
  for (SelectionHandle*& selection : selections) free_selection_handle(&selection);
  release_choice_trace(&trace);
}
BENCHMARK(BM_PrepareProspectiveChoiceOverThreeSelections);

}  // namespace
