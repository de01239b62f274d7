// SPDX-License-Identifier: Apache-2.0
// One accepted Chinese choice through the model-writer thread's five steps, from take to
// acknowledge, on the generated 500,000-word engine with a persistent model of 100,000 learned
// words: median at most 500 ms. Meanwhile four threads create queries under the owner's mutex,
// as sessions do; none may wait more than 1 ms for it. Reported: job times, the longest wait of a
// contended acquisition and how often the mutex was contended, and each holder's longest hold.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture/synthetic_sentences.h"
#include "ime_core/choice_event/choice_trace.h"
#include "ime_core/choice_event/prepared_choice.h"
#include "ime_core/engine_owner/acceptance.h"
#include "ime_core/engine_owner_ffi/choice_calls.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"
#include "ime_core/engine_owner_ffi/page_calls.h"
#include "ime_core/engine_owner_ffi/writer_calls.h"
#include "ime_core/format/lexicon_access.h"
#include "temp_dir/temp_dir.h"

namespace {

using namespace tavn;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kChoices = 30;
constexpr std::size_t kModelWords = 100'000;
constexpr int kQueryThreads = 4;

struct Corpus {
  std::shared_ptr<const Engine> engine;
  std::vector<std::string> keys;  // sentence prefixes of at most 16 letters
  std::string model_text;
};

const Corpus& corpus() {
  static const Corpus built = [] {
    std::mt19937 random(42);
    auto generated = testdata::synthetic_zh_corpus(500000, 20000, 400, random);
    Corpus c;
    for (const testdata::SyntheticSentence& sentence : generated.sentences) {
      std::string typed;
      for (const std::uint32_t id : sentence.words) {
        std::string letters = generated.engine.spellings[id];
        std::erase(letters, '\'');
        if (typed.size() + letters.size() > 16) break;
        typed += letters;
      }
      if (typed.size() >= 4) c.keys.push_back(std::move(typed));
    }
    // The model learned the most frequent words of the lexicon once each.
    std::string model = R"({"v": 1, "lang": "zh", "n": 100000, "uni": {)";
    const LexiconFile& lexicon = generated.engine.engine->lexicon;
    for (std::uint32_t id = 0; id < kModelWords; ++id) {
      auto text = word_text(lexicon, id);
      if (id > 0) model += ',';
      model += '"';
      model += text ? std::string(*text) : "w" + std::to_string(id);
      model += "\":1";
    }
    model += R"(}, "bi": {}})";
    c.model_text = std::move(model);
    c.engine = std::move(generated.engine.engine);
    return c;
  }();
  return built;
}

// The owner and its mutex, as the engine manager holds them, with the longest time each holder
// kept it.
struct Owner {
  std::mutex mutex;
  EngineOwner* owner = nullptr;
  std::array<std::atomic<std::int64_t>, 5> longest_hold_ns{};
};

enum Holder { kTake, kPublish, kAcknowledge, kSessionAccept, kQuery };

void note_longest(std::atomic<std::int64_t>& longest, Clock::duration span) {
  const std::int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(span).count();
  std::int64_t seen = longest.load();
  while (ns > seen && !longest.compare_exchange_weak(seen, ns)) {
  }
}

// Held for one step; on release the hold time is kept when it is the holder's longest.
class TimedLock {
 public:
  TimedLock(Owner& o, Holder holder) : o_(o), holder_(holder), lock_(o.mutex), since_(Clock::now()) {}
  ~TimedLock() { note_longest(o_.longest_hold_ns[holder_], Clock::now() - since_); }

 private:
  Owner& o_;
  Holder holder_;
  std::lock_guard<std::mutex> lock_;
  Clock::time_point since_;
};

// As a session does: the query made under the mutex and run outside it, then under the mutex the
// page's third full row picked and the commit accepted. False when the page had no such row.
bool accept_third_full_row(Owner& o, const std::string& keys) {
  QueryHandle* query = nullptr;
  {
    std::lock_guard lock(o.mutex);
    if (create_query(o.owner, &query) != 0) return false;
  }
  CandidatePage* page = nullptr;
  if (query_page_call(&query, keys.c_str(), 0, 0, 0, "", 9, 0, nullptr, nullptr, &page) != 0) return false;
  TimedLock lock(o, kSessionAccept);
  std::optional<std::uint32_t> row;
  std::size_t full = 0;
  for (std::uint32_t i = 0; i < page->shown->rows.size(); ++i) {
    const CandidateRow& r = page->shown->rows[i];
    if (r.choice && r.arc.key_count == keys.size() && ++full == 3) {
      row = i;
      break;
    }
  }
  bool accepted = false;
  ChoiceTrace* trace = nullptr;
  if (row && begin_choice_trace(o.owner, 1, 1, keys.c_str(), 0, 0, 0, "", 8, nullptr, 0, &trace) == 0) {
    std::vector<UiChoiceRow> shown(page->shown->rows.size());
    for (std::size_t i = 0; i < shown.size(); ++i) shown[i].page_row = static_cast<std::uint32_t>(i);
    ChoicePublication* publication = nullptr;
    RowAction* action = nullptr;
    if (publish_choice_rows(o.owner, trace, page, shown.data(), shown.size(), &publication) == 0 &&
        take_row_action(publication, *row, &action) == 0) {
      const std::string text = page->shown->rows[*row].arc.text;
      std::uint64_t units = 0;
      for (const char c : text) units += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
      TerminalChoice terminal{1, 0, action, nullptr};
      CommitEvidence evidence{text.c_str(), text.c_str(), 0, units};
      ProspectiveChoice* choice = nullptr;
      std::uint64_t sequence = 0;
      accepted = prepare_prospective_choice(trace, &terminal, &evidence, &choice) == 0 &&
                 accept_choice(o.owner, trace, &choice, 1, &sequence) == 0;
      free_prospective_choice(&choice);
    }
    free_row_action(&action);
    free_choice_publication(&publication);
  }
  release_choice_trace(&trace);
  free_candidate_page(&page);
  return accepted;
}

// Take, prepare, publish, make durable and acknowledge, the mutex held only to take, publish and
// acknowledge; false when a step refused or the job failed.
bool run_job(Owner& o, std::string& why) {
  WriterWork* work = nullptr;
  PreparedWork* prepared = nullptr;
  PublishedWork* published = nullptr;
  FinalizedWork* finalized = nullptr;
  WriterResult* result = nullptr;
  {
    TimedLock lock(o, kTake);
    if (take_writer_work(o.owner, &work) != 0) return false;
  }
  if (prepare_writer_work(&work, 0.999, 10'000, 100'000, &prepared) != 0) return false;
  {
    TimedLock lock(o, kPublish);
    if (publish_prepared_work(o.owner, &prepared, &published) != 0) return false;
  }
  if (finalize_writer_work(&published, &finalized) != 0) return false;
  TimedLock lock(o, kAcknowledge);
  if (acknowledge_writer_work(o.owner, &finalized, &result) != 0) return false;
  const bool learned = result->status == 0 && result->outcome == 1;
  if (!learned && result->message) why = result->message;
  free_writer_result(&result);
  return learned;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

void BM_ChoiceJobGenerated500k(benchmark::State& state) {
  const Corpus& c = corpus();
  testdata::TempDir folder;
  testdata::write_file(folder.file("zh_user.json"), c.model_text);
  auto model = std::make_shared<UserModel>();
  model->language = "zh";
  model->attachment = ModelAttachment{folder.file("zh_user.json"), 0};
  auto* handle = new EngineHandle(make_engine_handle(c.engine));
  handle->user_model = model;
  Owner o;
  const std::string identity = folder.file(".local-installation").string();
  if (create_owner(&handle, identity.c_str(), &o.owner) != 0) {
    delete handle;
    state.SkipWithError("the persistent owner could not be made");
    return;
  }
  const std::unique_ptr<EngineOwner> held(o.owner);

  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> longest_wait_ns{0};
  std::atomic<std::int64_t> acquisitions{0};
  std::atomic<std::int64_t> contended{0};
  std::vector<std::thread> sessions;
  for (int t = 0; t < kQueryThreads; ++t) {
    sessions.emplace_back([&] {
      while (!stop.load()) {
        // Only an acquisition the mutex refused at first waited for it: time the thread was not
        // scheduled before it asked is the machine's, not the owner's.
        std::unique_lock lock(o.mutex, std::try_to_lock);
        if (!lock.owns_lock()) {
          const auto asked = Clock::now();
          lock.lock();
          note_longest(longest_wait_ns, Clock::now() - asked);
          contended.fetch_add(1);
        }
        acquisitions.fetch_add(1);
        const auto held = Clock::now();
        QueryHandle* query = nullptr;
        const bool made = create_query(o.owner, &query) == 0;
        note_longest(o.longest_hold_ns[kQuery], Clock::now() - held);
        lock.unlock();
        // A query may hold the last reference to a replaced model: freed outside the mutex, as the
        // engine manager frees its queries.
        if (made) free_query_handle(&query);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  }

  std::vector<double> job_ms;
  std::size_t next_keys = 0;
  std::string failure;
  for (auto _ : state) {
    job_ms.clear();
    while (job_ms.size() < kChoices && next_keys < c.keys.size()) {
      if (!accept_third_full_row(o, c.keys[next_keys++])) continue;
      const auto start = Clock::now();
      std::string why;
      const bool learned = run_job(o, why);
      job_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      if (!learned && failure.empty()) failure = c.keys[next_keys - 1] + ": " + why;
    }
  }
  stop.store(true);
  for (std::thread& t : sessions) t.join();
  if (!failure.empty()) {
    state.SkipWithError(failure.c_str());
    return;
  }
  if (job_ms.empty()) {
    state.SkipWithError("no choice to learn");
    return;
  }
  state.counters["choices"] = static_cast<double>(job_ms.size());
  state.counters["median_ms"] = percentile(job_ms, 0.5);
  state.counters["p95_ms"] = percentile(job_ms, 0.95);
  state.counters["max_ms"] = *std::max_element(job_ms.begin(), job_ms.end());
  state.counters["longest_mutex_wait_ms"] = static_cast<double>(longest_wait_ns.load()) / 1e6;
  state.counters["query_locks"] = static_cast<double>(acquisitions.load());
  state.counters["contended_locks"] = static_cast<double>(contended.load());
  const char* holders[] = {"hold_take_ms", "hold_publish_ms", "hold_ack_ms", "hold_accept_ms", "hold_query_ms"};
  for (std::size_t h = 0; h < std::size(holders); ++h) {
    state.counters[holders[h]] = static_cast<double>(o.longest_hold_ns[h].load()) / 1e6;
  }
}
BENCHMARK(BM_ChoiceJobGenerated500k)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

