// SPDX-License-Identifier: Apache-2.0
// Many clients typing Chinese through the real socket at once, each as the text input processor
// does it: an input channel that types pinyin of its own and commits it with Enter, confirming
// each commit, and an event channel that long-polls all the while. Only the focused session gets
// its pages announced, and every key takes the focus, so with all typing at once the pages are
// not waited for; one client alone fetches its page and commits a row through the socket. Meanwhile
// one client sends a frame over the limit.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../engine_mgr/engine_ops_fixture.h"
#include "engine_mgr/native_engine_ops.h"
#include "ipc/framing.h"
#include "ipc/message_codecs.h"
#include "ipc/pipe_name.h"
#include "candidate_task/lookahead_pool.h"
#include "ipc_client/ipc_client.h"
#include "keymap/key_names.h"
#include "scripted_pages/key_answers.h"
#include "scripted_pages/test_service_context.h"
#include "served_pipe/served_pipe.h"
#include "server/server.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::key_responses;
using testdata::units_json;
using testdata::utf16_of;

constexpr int kClients = 32;
constexpr auto kTypingTime = 10s;
// The work between keys runs at idle priority: while other tests' processes keep every core busy
// it gets almost no time, a minute late and more, and only late, never wrong. The wait ends as
// soon as the work has.
constexpr auto kIdleWorkLimit = 600s;

// Pinyin of its own for each client, so that an answer meant for another is seen at once.
std::string client_keys(int client) {
  static const char* const syllables[] = {"ni", "hao", "men", "wo", "shi", "zhong", "guo", "ren"};
  return fmt::format("{}{}{}", syllables[client % 8], syllables[(client / 8) % 8], syllables[(client + 3) % 8]);
}

std::string without_apostrophes(std::string text) {
  std::erase(text, '\'');
  return text;
}

// A punctuation key and the Chinese mark it commits on an empty composition.
struct Mark {
  std::uint32_t vk;
  std::uint32_t scan;
  std::uint32_t mods;
  std::string text;
};
const Mark kMarks[] = {{0xBC, 0x33, 0, "，"}, {0xBE, 0x34, 0, "。"}, {0xBA, 0x27, 0, "；"}, {0xBF, 0x35, 1, "？"}};

class QuietPoster final : public UiPoster {
 public:
  bool post(std::uint32_t, std::uintptr_t, std::intptr_t) override { return true; }
};

// One text input processor: its two channels and what it saw go wrong.
class TipClient {
 public:
  TipClient(const std::filesystem::path& pipe, std::string session_id) : session_id_(std::move(session_id)) {
    auto input = IpcClient::connect(pipe);
    auto events = IpcClient::connect(pipe);
    if (!input || !events) {
      fault("no connection");
      return;
    }
    input_.emplace(std::move(*input));
    events_.emplace(std::move(*events));
  }

  // Handshakes on both channels and a focused zh profile.
  bool open() {
    if (!input_) return false;
    for (auto [channel, role] : {std::pair{&*input_, "input"}, std::pair{&*events_, "event"}}) {
      auto ack = call(*channel, fmt::format(R"({{"t":"Hello","proto_ver":24,"session_id":"{}","build":"tip","role":"{}"}})",
                                            session_id_, role));
      const auto* hello = ack ? std::get_if<response::HelloAck>(&*ack) : nullptr;
      if (hello == nullptr || !hello->accepted) return fault(std::string("Hello refused on ") + role);
    }
    return input_call(R"({"t":"ProfileChanged","lang":"zh","native_mode":true})").has_value() &&
           input_call(R"({"t":"FocusChanged","in_password":false,"focused":true})").has_value();
  }

  // The keys typed, each answer showing this client's own composition so far; the composition
  // dropped with Escape, and a punctuation mark committed and confirmed.
  bool type_and_commit(const std::string& keys, const Mark& mark) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const KeyName* key = letter(keys[i]);
      auto pressed = key_press(key->vk, key->scan, false);
      if (!pressed) return false;
      std::optional<std::string> composing;
      for (const auto& answer : key_responses(*pressed)) {
        if (!answer.eaten) return fault(fmt::format("letter {} of {} not eaten", i, keys));
        if (answer.composing) composing = answer.composing;
      }
      if (!composing || without_apostrophes(*composing) != keys.substr(0, i + 1)) {
        return fault(fmt::format("composing {} after {}", composing.value_or("none"), keys.substr(0, i + 1)));
      }
      if (!key_press(key->vk, key->scan, true)) return false;
    }
    auto escape = key_press(0x1B, 0x01, false);
    if (!escape) return false;
    for (const auto& answer : key_responses(*escape)) {
      if (answer.composing && !answer.composing->empty()) return fault("Escape left " + *answer.composing);
    }
    if (!key_press(0x1B, 0x01, true)) return false;
    auto marked = key_press(mark.vk, mark.scan, false, mark.mods);
    if (!marked || !confirm_commit(*marked, mark.text)) return false;
    if (!key_press(mark.vk, mark.scan, true, mark.mods)) return false;
    ++commits;
    return true;
  }

  // One word typed, its page fetched when the event channel announces it, a row committed with
  // Space and confirmed: what only the focused session can do.
  bool type_word_from_its_page(const std::string& keys, const std::string& text) {
    for (char c : keys) {
      const KeyName* key = letter(c);
      if (!key_press(key->vk, key->scan, false) || !key_press(key->vk, key->scan, true)) return false;
    }
    if (!fetch_row(text)) return false;
    auto space = key_press(0x20, 0x39, false);
    if (!space || !confirm_commit(*space, text)) return false;
    if (!key_press(0x20, 0x39, true)) return false;
    ++commits;
    return true;
  }

  // One letter pressed and released, its page fetched when it was not in the press's answer;
  // whether it was.
  bool letter_paged_in_answer(char c) {
    const KeyName* key = letter(c);
    auto pressed = key_press(key->vk, key->scan, false);
    if (!pressed) return false;
    bool in_answer = false;
    for (const auto& answer : key_responses(*pressed)) {
      in_answer = in_answer || (!answer.candidates_pending && answer.candidates && !answer.candidates->empty());
    }
    if (!key_press(key->vk, key->scan, true)) return false;
    if (!in_answer) (void)fetch_row(std::nullopt);
    return in_answer;
  }

  // Long polls until stop is set; every answer is an event or, when the time ran out, an Ack.
  void poll_events(const std::atomic<bool>& stop) {
    while (!stop.load()) {
      auto polled = call(*events_, R"({"t":"PollEvent","timeout_ms":500})");
      if (!polled) return;
      if (std::holds_alternative<response::Event>(*polled)) {
        ++events;
      } else if (!std::holds_alternative<response::Ack>(*polled)) {
        fault(fmt::format("PollEvent answered with {}", response_name(*polled)));
        return;
      }
    }
  }

  // Bye on both channels: each answered with one Ack and the end.
  bool close() {
    for (IpcClient* channel : {&*input_, &*events_}) {
      auto ack = call(*channel, R"({"t":"Bye"})");
      if (!ack || !std::holds_alternative<response::Ack>(*ack)) return fault("Bye not acknowledged");
      if (!channel->ended_within(5s)) return fault("the service kept the channel open after Bye");
    }
    return true;
  }

  std::atomic<int> commits = 0;
  std::atomic<int> events = 0;
  std::atomic<int> requests = 0;
  std::string failure;

 private:
  bool fault(std::string what) {
    std::lock_guard guard(failure_mutex_);
    if (failure.empty()) failure = session_id_ + ": " + std::move(what);
    return false;
  }
  static const KeyName* letter(char c) { return key_by_name(std::string("Key") + static_cast<char>(c - 'a' + 'A')); }
  // The answer commits exactly text with a token; the host confirms it.
  bool confirm_commit(const Response& answer, const std::string& text) {
    std::optional<response::KeyResponse> commit;
    for (auto& key : key_responses(answer)) {
      if (key.commit_text) commit = std::move(key);
    }
    if (!commit || commit->commit_text != text || !commit->commit_token) {
      return fault(fmt::format("committed {} for {}", commit ? commit->commit_text.value_or("") : "nothing", text));
    }
    std::string target;
    if (commit->commit_target) {
      target = fmt::format(R"(,"target":{{"start":{},"end":{}}})", commit->commit_target->start,
                           commit->commit_target->end);
    }
    auto confirmed = input_call(fmt::format(
        R"({{"t":"CommitApplied","token":{},"success":true,"continue_input":true,"applied":{{"inserted_utf16":{}{}}}}})",
        *commit->commit_token, units_json(utf16_of(text)), target));
    return confirmed.has_value();
  }
  std::optional<Response> call(IpcClient& channel, const std::string& json) {
    ++requests;
    if (auto sent = channel.send_payload(json); !sent) {
      fault("send: " + frame_error_text(sent.error()));
      return std::nullopt;
    }
    auto answer = channel.receive();
    if (!answer) {
      fault(json + ": " + frame_error_text(answer.error()));
      return std::nullopt;
    }
    return std::move(*answer);
  }
  std::optional<Response> input_call(const std::string& json) { return call(*input_, json); }
  std::optional<Response> key_press(std::uint32_t vk, std::uint32_t scan, bool key_up, std::uint32_t mods = 0) {
    return input_call(
        fmt::format(R"({{"t":"KeyEvent","vk":{},"scan":{},"mods":{},"key_up":{}}})", vk, scan, mods, key_up));
  }
  // Polls the event channel until a page announced there shows the word (any page, without one).
  bool fetch_row(const std::optional<std::string>& text) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
      auto polled = call(*events_, R"({"t":"PollEvent","timeout_ms":1000})");
      if (!polled) return false;
      const auto* event = std::get_if<response::Event>(&*polled);
      if (event == nullptr) continue;  // the poll's time ran out
      const auto* ready = std::get_if<server_event::CandidatesReady>(&event->event);
      if (ready == nullptr) continue;
      auto page = input_call(
          fmt::format(R"({{"t":"RefreshCandidates","generation":{},"revision":{}}})", ready->generation, ready->revision));
      if (!page) return false;
      // An announcement of an earlier query answers with that query's rows; the next one follows.
      for (const auto& answer : key_responses(*page)) {
        if (answer.candidates && !answer.candidates->empty() && (!text || answer.candidates->front().text == *text)) {
          return true;
        }
      }
    }
    return fault("no page for " + text.value_or("the keys"));
  }

  std::mutex failure_mutex_;
  std::string session_id_;
  std::optional<IpcClient> input_;
  std::optional<IpcClient> events_;
};

class TypingLoadTest : public testdata::EngineOpsTest {
 protected:
  void SetUp() override {
    EngineOpsTest::SetUp();
    runtime_ = testdata::make_private_runtime_folder(dir_);
    std::filesystem::create_directories(dir_ / "data");
    ASSERT_NE(loaded_zh(), nullptr);
    context_ = testdata::make_test_service_context(manager_, dir_ / "data", *log_, std::make_shared<QuietPoster>());
    pipe_ = pipe_socket_path(runtime_);
    ASSERT_TRUE(server_.start(pipe_, context_));
  }
  void TearDown() override {
    EXPECT_TRUE(server_.stop()) << "a server thread kept the context";
    context_.reset();
    EngineOpsTest::TearDown();
  }

  std::filesystem::path runtime_;
  std::filesystem::path pipe_;
  std::shared_ptr<ServiceContext> context_;
  testdata::ServedPipe server_;
};

TEST_F(TypingLoadTest, ThirtyTwoClientsTypeTheirOwnTextWhileAnOversizedFrameEndsOnlyItsConnection) {
  std::vector<std::unique_ptr<TipClient>> clients;
  for (int i = 0; i < kClients; ++i) clients.push_back(std::make_unique<TipClient>(pipe_, fmt::format("tip-{}", i)));
  for (auto& client : clients) ASSERT_TRUE(client->open()) << client->failure;
  ASSERT_EQ(context_->live_connections.load(), 2U * kClients);

  const auto deadline = std::chrono::steady_clock::now() + kTypingTime;
  std::atomic<bool> typing_over{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < kClients; ++i) {
    threads.emplace_back([&, i] {
      TipClient& client = *clients[i];
      const std::string keys = client_keys(i);
      while (std::chrono::steady_clock::now() < deadline) {
        if (!client.type_and_commit(keys, kMarks[i % std::size(kMarks)])) return;
      }
    });
    threads.emplace_back([&, i] { clients[i]->poll_events(typing_over); });
  }

  // A third of the way in, a client announces 2 MiB and starts sending them. Its Hello makes it
  // the next connection after the clients' two channels each.
  std::this_thread::sleep_for(kTypingTime / 3);
  const std::uint64_t oversized_id = 2 * kClients + 1;
  if (auto big = IpcClient::connect(pipe_)) {
    (void)big->send_payload(R"({"t":"Hello","proto_ver":24,"session_id":"big","build":"tip","role":"input"})");
    auto hello = big->receive();
    EXPECT_TRUE(hello && std::holds_alternative<response::HelloAck>(*hello));
    std::string frame = frame_length_prefix(2 * kFrameLimit);
    frame.append(256 * 1024, ' ');
    (void)big->send_bytes(frame);  // the service may close before taking it all
    EXPECT_TRUE(big->ended_within(5s));
  } else {
    ADD_FAILURE() << big.error();
  }
  while (std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  typing_over.store(true);
  for (auto& thread : threads) thread.join();

  int total = 0;
  for (auto& client : clients) {
    EXPECT_EQ(client->failure, "");
    EXPECT_GT(client->commits.load(), 0);
    total += client->commits.load();
  }
  // Still connected after the oversized frame: the focused client alone fetches a page and commits
  // a row of the engine.
  EXPECT_TRUE(clients[0]->type_word_from_its_page("nihao", "你好")) << clients[0]->failure;
  for (auto& client : clients) EXPECT_TRUE(client->close()) << client->failure;
  EXPECT_EQ(log_->lines(LogLevel::Warn),
            std::vector<std::string>{fmt::format("#{} 读帧失败：帧长 2097152 超出上限 1048576", oversized_id)});
  std::cout << "commits: " << total << " by " << kClients << " clients\n";
}

// The connection begins the work between keys once a key's answer is written: with the time a
// person leaves between keys, the next letter's page comes with that letter's own answer. The
// test pack's syllables allow only g after n, and g or u after ng.
TEST_F(TypingLoadTest, ThroughTheSocketTheNextLettersPageIsMadeWhileTheUserPauses) {
  TipClient client(pipe_, "tip-ahead");
  ASSERT_TRUE(client.open()) << client.failure;
  // A change the engine's writer still has in hand (the session's own, asked for as it opened)
  // moves its view later and makes every page made before it stale: the user starts typing once
  // the engine has settled.
  const std::shared_ptr<NativeEngine> zh = loaded_zh();
  const auto settle_deadline = std::chrono::steady_clock::now() + kIdleWorkLimit;
  for (;;) {
    auto settled = engine_owner_settled(*zh);
    ASSERT_TRUE(settled.has_value()) << settled.error();
    if (*settled) break;
    ASSERT_LT(std::chrono::steady_clock::now(), settle_deadline) << "the engine's writer never settled";
    std::this_thread::sleep_for(10ms);
  }
  const std::uint64_t view = engine_owner_view_revision(*zh)->revision;
  (void)client.letter_paged_in_answer('n');
  ASSERT_TRUE(LookaheadPool::shared().wait_idle(kIdleWorkLimit)) << "the pages after n";
  // Made after n's page, which came later than its answer; g's own page came with its answer,
  // so what follows g is planned once that answer is out.
  ASSERT_TRUE(client.letter_paged_in_answer('g')) << client.failure;
  ASSERT_TRUE(LookaheadPool::shared().wait_idle(kIdleWorkLimit)) << "the pages after g";
  EXPECT_TRUE(client.letter_paged_in_answer('u')) << client.failure;
  EXPECT_EQ(engine_owner_view_revision(*zh)->revision, view) << "the engine's view moved while typing";
  EXPECT_TRUE(client.close()) << client.failure;
}

}  // namespace
}  // namespace tavn
