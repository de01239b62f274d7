// SPDX-License-Identifier: Apache-2.0
// A Backspace the service hands back to the application, as TavnTip replays it in the simulated
// host against a service of the benchmark's own on the real socket protocol (each request decoded
// and each answer encoded as the service does).
// Apply: a reply with the host key (vk 8, a commit token) applied as the service's own answers are,
// in a write session; the event window's WM_APP+19 then asks ValidateHostKey, overrides the
// keyboard, sends WM_KEYDOWN and WM_CHAR 8 to the focused window (the document loses its last
// character), restores the keyboard and sends CommitApplied. Timed from the apply until the
// service has read that CommitApplied: median at most 60 us. With and without tip.log, which the
// dispatch writes a line to on every user's machine.
// Stroke: the press of Backspace answered with the host key, from the injected press until the
// key pump is done, beside the same press answered eaten with nothing to do (its test and real
// KeyEvent round trips alone), so that the host key's own share is the difference.
// Host share: the two messages sent straight to the document window, no text service active.
// Median and 99th percentile per iteration; the document gets its character back after each,
// outside the time.
// Run pinned to one CPU: the service's thread and the application's then hand it to each other at
// each round trip, where two idle CPUs of a virtual machine wait for a wake-up (about four times
// as long), e.g. taskset -c 3 build/benchmarks/tip_host_key_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fake_service.h"
#include "ipc/message_codecs.h"
#include "platform/window_system/message_loop.h"
#include "sim/host.h"
#include "sim/tip_profiles.h"
#include "temp_dir/temp_dir.h"
#include "text_service.h"
#include "tip_bench_pipe.h"
#include "tip/tsf/tsf_types.h"
#include "tip_log.h"
#include "utf16_text.h"

namespace tavn {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kVkBack = 0x08;
constexpr std::uint32_t kWmKeyDown = 0x0100;
constexpr std::uint32_t kWmChar = 0x0102;
// Backspace's scan code and one repeat, as its press carries them.
constexpr std::uint32_t kBackKeyData = 0x000E0001;
// Longer than the 64 units the CommitApplied carries from before the caret, so every report
// carries as many.
constexpr std::size_t kDocumentLength = 200;
constexpr std::size_t kTextBeforeUnits = 64;
constexpr std::u16string_view kFill = u"字";

std::string frame_of(const Response& response) {
  std::string body;
  encode_response(response, body);
  return tip::testing::frame(body);
}

// The service's side, on the tests' fake service: every request decoded as the service reads it.
// A Backspace press is answered as the benchmark says (handed back with a new token, or eaten);
// ValidateHostKey is pending only for the token last handed out; CommitApplied is kept with the
// moment it was read.
class HostKeyService {
 public:
  enum class Backspace { HandBack, Eat };
  struct Commit {
    std::uint64_t token = 0;
    bool success = false;
    bool continue_input = false;
    std::size_t host_units = 0;
    Clock::time_point read_at;
  };

  explicit HostKeyService(const std::filesystem::path& socket)
      : fake_(socket.string(), [this](const std::string& body) { return answer_to(body, Clock::now()); }) {
    if (!fake_.listening()) throw std::runtime_error("the service socket could not listen");
    // Millions of requests: the benchmark counts what it needs itself.
    fake_.keep_requests(false);
  }

  void answer_backspace(Backspace answer) {
    std::lock_guard guard(mutex_);
    backspace_ = answer;
  }
  // A token for a host key the benchmark applies itself, pending from now on.
  std::uint64_t hand_out_token() {
    std::lock_guard guard(mutex_);
    pending_ = ++last_token_;
    return pending_;
  }
  std::uint64_t last_token() const {
    std::lock_guard guard(mutex_);
    return last_token_;
  }
  std::optional<Commit> last_commit() const {
    std::lock_guard guard(mutex_);
    return commit_;
  }
  std::uint64_t key_events() const {
    std::lock_guard guard(mutex_);
    return key_events_;
  }
  std::uint64_t validations() const {
    std::lock_guard guard(mutex_);
    return validations_;
  }

 private:
  std::string answer_to(const std::string& body, Clock::time_point read_at) {
    const Result<Request> decoded = decode_request(body);
    if (!decoded) return tip::testing::frame(R"({"t":"Ack"})");
    const auto& request = static_cast<const Request::Base&>(*decoded);
    if (std::holds_alternative<request::Hello>(request)) return tip::testing::hello_ack();
    if (std::holds_alternative<request::InputLanguage>(request)) {
      return tip::testing::frame(R"({"t":"InputLanguage","lang":"zh"})");
    }
    std::lock_guard guard(mutex_);
    if (const auto* key = std::get_if<request::KeyEvent>(&request)) {
      ++key_events_;
      response::KeyResponse reply;
      if (key->key_up || key->vk != kVkBack) return frame_of(Response{reply});
      reply.eaten = true;
      if (!key->test_only && backspace_ == Backspace::HandBack) {
        pending_ = ++last_token_;
        reply.host_key = HostKey{kVkBack, kBackKeyData, 0, false};
        reply.commit_token = pending_;
      }
      return frame_of(Response{reply});
    }
    if (const auto* validate = std::get_if<request::ValidateHostKey>(&request)) {
      ++validations_;
      return frame_of(Response{response::HostKeyPending{pending_ != 0 && validate->token == pending_}});
    }
    if (const auto* applied = std::get_if<request::CommitApplied>(&request)) {
      if (applied->token == pending_) pending_ = 0;
      commit_ = Commit{applied->token, applied->success, applied->continue_input,
                       applied->host_utf16 ? applied->host_utf16->size() : 0, read_at};
    }
    return tip::testing::frame(R"({"t":"Ack"})");
  }

  mutable std::mutex mutex_;
  Backspace backspace_ = Backspace::HandBack;
  std::uint64_t last_token_ = 0;
  std::uint64_t pending_ = 0;
  std::uint64_t key_events_ = 0;
  std::uint64_t validations_ = 0;
  std::optional<Commit> commit_;
  // Last: it answers on its thread until it goes, through the members above.
  tip::testing::FakeService fake_;
};

// TavnTip on its Chinese profile in a focused document of the sim's own window class, whose
// application deletes a character for WM_CHAR 8, the channel to the service up.
struct HostKeyDocument {
  explicit HostKeyDocument(bool logged) : service(folder.file("TavnType_bench_v1")) {
    // The log's folder exists only for the logged run: a missing data folder means no log at all.
    tip::init_log_file_over(logged ? std::optional<std::string>(folder.path().string()) : std::nullopt);
    host.set_active_profile(sim::tavn_tip_chinese_profile());
    text_service = new tip::CTextService(pipe_system(), event_system());
    if (!host.activate_text_service(text_service, 0)) throw std::runtime_error("activation failed");
    context = host.new_document(std::u16string(kDocumentLength, kFill[0]));
    context->set_selection(kDocumentLength, kDocumentLength);
    (void)host.focus_document(*context);
    text_service->UpdateInputScope(context.get());
    if (text_service->focus_report_pending()) throw std::runtime_error("the focus was not reported");
  }
  ~HostKeyDocument() {
    (void)host.unload_text_service();
    text_service->Release();
    tip::init_log_file_over(std::nullopt);
  }

  tip::PipeClientSystem pipe_system() const {
    return bench_pipe_system(tip::toWide(folder.file("TavnType_bench_v1").string()));
  }
  // Nobody serves the event socket: the event channel would otherwise poll the benchmark's
  // service, and the measured answers come through the key channel anyway.
  tip::EventChannelSystem event_system() const {
    tip::EventChannelSystem system = tip::real_event_channel_system();
    const std::u16string name = tip::toWide(folder.file("TavnType_bench_events").string());
    system.pipe_name = [name] { return name; };
    return system;
  }

  std::size_t length() const { return context->text().size(); }
  // The character a Backspace took, given back without the application or the text service
  // hearing of it, so that every iteration meets the same document.
  void restore() {
    const std::size_t now = length();
    if (now < kDocumentLength) context->replace_text(now, now, std::u16string(kDocumentLength - now, kFill[0]));
    context->set_selection(kDocumentLength, kDocumentLength);
  }

  testdata::TempDir folder;
  HostKeyService service;
  sim::SimHost host;
  tip::CTextService* text_service = nullptr;
  com::ComPtr<sim::SimContext> context;
};

double micros_of(Clock::duration elapsed) { return std::chrono::duration<double, std::micro>(elapsed).count(); }

void report(benchmark::State& state, std::vector<double>& micros, std::string_view prefix = "") {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double share) {
    return micros[std::min(micros.size() - 1, static_cast<std::size_t>(static_cast<double>(micros.size()) * share))];
  };
  const std::string name(prefix);
  state.counters[name + "median_us"] = at(0.5);
  state.counters[name + "p99_us"] = at(0.99);
}

// One host key applied and replayed: how long it took, or the step that did not happen.
struct AppliedKey {
  Clock::duration to_commit{};
  Clock::duration to_idle{};
  const char* failure = nullptr;
};

AppliedKey apply_host_key(HostKeyDocument& document) {
  AppliedKey result;
  tip::KeyResponse reply;
  reply.eaten = true;
  reply.has_host_key = true;
  reply.host_vk = kVkBack;
  reply.host_key_flags = kBackKeyData;
  reply.commit_token = document.service.hand_out_token();
  const std::uint64_t validated = document.service.validations();
  const auto start = Clock::now();
  const com::HRESULT applied = document.text_service->RequestAndApplyResponseAsync(
      document.context.get(), [&reply](tip::KeyResponse& out) {
        out = reply;
        return true;
      });
  // Queued, not replayed yet: the replay must be the event window's.
  const bool queued = document.text_service->has_host_key_dispatch() && document.length() == kDocumentLength;
  (void)document.host.pump();
  const auto idle = Clock::now();
  const std::optional<HostKeyService::Commit> commit = document.service.last_commit();
  if (applied != com::S_OK && applied != tsf::TF_S_ASYNC) {
    result.failure = "the apply failed";
  } else if (!queued) {
    result.failure = "the host key was not left to the event window";
  } else if (document.service.validations() != validated + 1) {
    result.failure = "ValidateHostKey was not asked once";
  } else if (!commit || commit->token != *reply.commit_token) {
    result.failure = "no CommitApplied for the token";
  } else if (!commit->success || !commit->continue_input || commit->host_units != kTextBeforeUnits) {
    result.failure = "the CommitApplied does not report a replay with the text before the caret";
  } else if (document.length() != kDocumentLength - 1) {
    result.failure = "the document did not lose one character";
  } else if (document.text_service->has_host_key_dispatch() || document.text_service->keyboard_override().overridden()) {
    result.failure = "the replay is not over";
  }
  result.to_commit = commit ? commit->read_at - start : Clock::duration{};
  result.to_idle = idle - start;
  return result;
}

void BM_TipHostKeyApplyToCommitApplied(benchmark::State& state) {
  HostKeyDocument document(state.range(0) != 0);
  // The first replays make the event window and the dispatch's first allocations.
  for (int i = 0; i < 3; ++i) {
    if (const AppliedKey warm = apply_host_key(document); warm.failure != nullptr) {
      return state.SkipWithError(warm.failure);
    }
    document.restore();
  }
  std::vector<double> to_commit;
  std::vector<double> to_idle;
  to_commit.reserve(1 << 16);
  to_idle.reserve(1 << 16);
  for (auto _ : state) {
    const AppliedKey key = apply_host_key(document);
    if (key.failure != nullptr) return state.SkipWithError(key.failure);
    state.SetIterationTime(std::chrono::duration<double>(key.to_commit).count());
    to_commit.push_back(micros_of(key.to_commit));
    to_idle.push_back(micros_of(key.to_idle));
    document.restore();
  }
  report(state, to_commit);
  // Until the event window's last message (WM_APP+18 after the replay) has run too.
  report(state, to_idle, "idle_");
}
BENCHMARK(BM_TipHostKeyApplyToCommitApplied)->ArgName("logged")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The press of Backspace through the framework's key flow, until the key pump is idle; the
// release follows outside the time.
struct PressedKey {
  Clock::duration to_idle{};
  Clock::duration to_commit{};
  const char* failure = nullptr;
};

PressedKey press_backspace(HostKeyDocument& document, bool handed_back) {
  PressedKey result;
  const std::uint64_t events = document.service.key_events();
  const std::uint64_t token = document.service.last_token();
  const auto start = Clock::now();
  const std::vector<sim::KeyOffer> offers = document.host.press(sim::KeyStroke{kVkBack});
  result.to_idle = Clock::now() - start;
  const std::optional<HostKeyService::Commit> commit = document.service.last_commit();
  if (offers.empty() || !sim::eaten_by_sink(offers.front())) {
    result.failure = "Backspace was not eaten";
  } else if (document.service.key_events() != events + 2) {
    result.failure = "the press was not asked of the service as a test and a real KeyEvent";
  } else if (handed_back) {
    if (!commit || commit->token != token + 1 || !commit->success || !commit->continue_input) {
      result.failure = "no CommitApplied for the press's token";
    } else if (document.length() != kDocumentLength - 1) {
      result.failure = "the document did not lose one character";
    } else if (document.text_service->has_host_key_dispatch() ||
               document.text_service->keyboard_override().overridden()) {
      result.failure = "the replay is not over";
    } else {
      result.to_commit = commit->read_at - start;
    }
  } else if (document.length() != kDocumentLength || document.service.last_token() != token) {
    result.failure = "a press answered eaten changed the document";
  }
  (void)document.host.release(sim::KeyStroke{kVkBack});
  document.host.clear_key_offers();
  return result;
}

void press_backspaces(benchmark::State& state, bool handed_back) {
  HostKeyDocument document(false);
  document.service.answer_backspace(handed_back ? HostKeyService::Backspace::HandBack
                                                : HostKeyService::Backspace::Eat);
  for (int i = 0; i < 3; ++i) {
    if (const PressedKey warm = press_backspace(document, handed_back); warm.failure != nullptr) {
      return state.SkipWithError(warm.failure);
    }
    document.restore();
  }
  std::vector<double> to_idle;
  std::vector<double> to_commit;
  to_idle.reserve(1 << 16);
  to_commit.reserve(1 << 16);
  for (auto _ : state) {
    const PressedKey key = press_backspace(document, handed_back);
    if (key.failure != nullptr) return state.SkipWithError(key.failure);
    state.SetIterationTime(std::chrono::duration<double>(key.to_idle).count());
    to_idle.push_back(micros_of(key.to_idle));
    if (handed_back) to_commit.push_back(micros_of(key.to_commit));
    document.restore();
  }
  report(state, to_idle);
  report(state, to_commit, "commit_");
}

void BM_TipHostKeyBackspacePress(benchmark::State& state) { press_backspaces(state, true); }
BENCHMARK(BM_TipHostKeyBackspacePress)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same press answered eaten with nothing to apply: its two KeyEvent round trips and the key
// path around them.
void BM_TipBackspacePressEatenAlone(benchmark::State& state) { press_backspaces(state, false); }
BENCHMARK(BM_TipBackspacePressEatenAlone)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The simulated application's part of the replay: WM_KEYDOWN and WM_CHAR 8 sent to its window,
// which deletes the last character, with no text service to tell.
void BM_TipHostKeyHostShare(benchmark::State& state) {
  sim::SimHost host;
  const com::ComPtr<sim::SimContext> context = host.new_document(std::u16string(kDocumentLength, kFill[0]));
  context->set_selection(kDocumentLength, kDocumentLength);
  (void)host.focus_document(*context);
  const WindowHandle window = host.document_window(*context);
  std::vector<double> micros;
  micros.reserve(1 << 16);
  for (auto _ : state) {
    const auto start = Clock::now();
    (void)send_message(window, kWmKeyDown, kVkBack, kBackKeyData);
    (void)send_message(window, kWmChar, kVkBack, kBackKeyData);
    const auto stop = Clock::now();
    if (context->text().size() != kDocumentLength - 1) return state.SkipWithError("the document did not change");
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    micros.push_back(micros_of(stop - start));
    context->replace_text(kDocumentLength - 1, kDocumentLength - 1, kFill);
    context->set_selection(kDocumentLength, kDocumentLength);
  }
  report(state, micros);
}
BENCHMARK(BM_TipHostKeyHostShare)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavn
