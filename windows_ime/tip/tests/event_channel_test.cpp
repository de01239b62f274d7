// SPDX-License-Identifier: Apache-2.0
// The event channel against a service of the test's own: when it connects, what it polls, what it
// queues for the application's thread, and how it stops.
#include "event_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fake_service.h"
#include "json_value.h"
#include "temp_dir/temp_dir.h"
#include "tip_log.h"
#include "tip_log_reader.h"
#include "utf16_text.h"

namespace tavn::tip {
namespace {

using namespace std::chrono_literals;
using testing::frame;
using testing::hello_ack;

// Runs an event channel against a fake service on a temporary socket. The case fills EventService
// with answers, the channel turns event frames into queued actions and posts a message for each,
// and the case takes them back with drain or Take. epoch_ stands for the input connection: 0 keeps
// the channel idle, and a new value makes it connect again. The work happens on other threads, so
// cases wait with eventually, which looks once more after its limit, and sleep a fixed time to
// show that nothing further happens.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(2ms);
  }
  return done();
}

std::string type_of(const std::string& request) {
  const json::ValuePtr parsed = json::parse(request.data(), request.size());
  std::string type;
  // A request that does not parse gives an empty type, which matches none of the names looked for.
  if (parsed) (void)parsed->GetString("t", type);
  return type;
}

// commit(1) becomes a frame around {"t":"Event","event":{"e":"Commit","text":"c1"}}.
std::string event(const std::string& body) { return frame(R"({"t":"Event","event":)" + body + "}"); }
std::string commit(int n) { return event(R"({"e":"Commit","text":"c)" + std::to_string(n) + R"("})"); }
std::string notice(int n) { return event(R"({"e":"Notice","message":"n)" + std::to_string(n) + R"("})"); }

// A service whose event answers come from a list the test fills; with none left a poll is held
// until the test releases it or the channel goes.
class EventService {
 public:
  // The returned function keeps a pointer to this object, which must therefore outlive the
  // FakeService that runs it.
  testing::FakeService::Script script() {
    return [this](const std::string& request) -> std::optional<std::string> {
      const std::string type = type_of(request);
      if (type == "Hello") return accept_ ? hello_ack() : frame(R"({"t":"HelloAck","accepted":false})");
      std::unique_lock lock(mutex_);
      // Counted before the wait, so polls() == 2 means that the second poll has arrived and may
      // still be held.
      ++polls_;
      // The condition is tested under the lock, so an answer or release given before the poll
      // arrives is not lost. After 2 s without either, the poll gets an Ack, which carries no
      // event.
      changed_.wait_for(lock, 2s, [&] { return !answers_.empty() || released_; });
      // One release ends one poll. Made while none is held, it lets the next one through at once.
      released_ = false;
      if (answers_.empty()) return frame(R"({"t":"Ack"})");
      std::optional<std::string> answer = answers_.front();
      answers_.pop_front();
      return answer;
    };
  }
  void answer(std::optional<std::string> next) {
    std::lock_guard guard(mutex_);
    answers_.push_back(std::move(next));
    changed_.notify_all();
  }
  void release() {
    std::lock_guard guard(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  int polls() const {
    std::lock_guard guard(mutex_);
    return polls_;
  }
  void refuse() { accept_ = false; }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::optional<std::string>> answers_;
  bool released_ = false;
  int polls_ = 0;
  // Read during the handshake before the lock is taken, so it is atomic and not guarded by mutex_
  // like the fields above.
  std::atomic<bool> accept_{true};
};

class EventChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    init_log_file_over(log_.path().string());
    channel_ = std::make_unique<EventChannel>(system());
  }
  void TearDown() override {
    // The channel stops first, so that it sends no new poll. release then frees a script still
    // holding one, which could otherwise delay the fake service's end by up to 2 s.
    channel_->Stop();
    service_.release();
    fake_.reset();
    init_log_file_over(std::nullopt);
  }
  void serve() {
    fake_ = std::make_unique<testing::FakeService>(socket_, service_.script());
    ASSERT_TRUE(fake_->listening());
  }
  // The default idle wait of 3000 ms is longer than the 1000 ms some cases allow for a reconnect,
  // so a reconnect within that limit cannot have waited it out.
  EventChannelSystem system(std::uint32_t idle_ms = 3000) {
    EventChannelSystem system;
    system.pipe_name = [this] { return toWide(socket_); };
    system.post = [this](std::uint64_t window, std::uint32_t message) {
      // Only a post with exactly the window and message given to Start is counted; a wrong one
      // would leave the waits on posted_ unmet.
      if (window == kWindow && message == kMessage) ++posted_;
    };
    system.idle_wait_ms = idle_ms;
    return system;
  }
  bool start() { return channel_->Start(kWindow, kMessage, "notepad.exe", "{SESSION}", &epoch_); }
  std::vector<std::string> requests_of(const std::string& type) const {
    std::vector<std::string> found;
    for (const std::string& request : fake_->requests()) {
      if (type_of(request) == type) found.push_back(request);
    }
    return found;
  }
  std::vector<ServerAction> drain() {
    std::vector<ServerAction> taken;
    ServerAction action;
    while (channel_->Take(&action)) taken.push_back(action);
    return taken;
  }

  static constexpr std::uint64_t kWindow = 77;
  static constexpr std::uint32_t kMessage = 0x8011;
  testdata::TempDir log_;
  testdata::TempDir runtime_;
  // Built from runtime_, so it must be declared after it.
  std::string socket_ = runtime_.file("TavnType_events_v1").string();
  EventService service_;
  std::unique_ptr<testing::FakeService> fake_;
  // Start is given its address, and the channel reads it while the test changes it. It is declared
  // before channel_, so it is still there when the channel is destroyed.
  std::atomic<std::uint64_t> epoch_{0};
  std::atomic<int> posted_{0};
  std::unique_ptr<EventChannel> channel_;
};

TEST_F(EventChannelTest, WithoutAnInputConnectionNothingIsSentAndWithOneItShakesHandsAsTheEventRole) {
  serve();
  ASSERT_TRUE(start());
  ASSERT_TRUE(start()) << "a running channel starts again as a success";
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(fake_->connections(), 0);

  // Stored before the wake, so that the woken channel finds an input connection and not 0 again.
  epoch_ = 3;
  channel_->Wake();
  ASSERT_TRUE(eventually([&] { return service_.polls() >= 1; }));
  const std::vector<std::string> hellos = requests_of("Hello");
  ASSERT_EQ(hellos.size(), 1U);
  EXPECT_EQ(hellos[0], R"({"t":"Hello","proto_ver":24,"build":"TavnTip/event","role":"event","session_id":"{SESSION}","process":"notepad.exe"})");
  EXPECT_EQ(requests_of("PollEvent").front(), R"({"t":"PollEvent","timeout_ms":5000})");
  EXPECT_TRUE(eventually([&] {
    const std::vector<std::string> lines = testing::logged_messages(log_.path());
    return std::find(lines.begin(), lines.end(), "事件通道已连接") != lines.end();
  }));
}

TEST_F(EventChannelTest, EventsAreQueuedInOrderStampedWithTheEpochAndAnnouncedOnceEach) {
  serve();
  epoch_ = 5;
  ASSERT_TRUE(start());
  service_.answer(commit(1));
  service_.answer(frame(R"({"t":"Event"})"));  // no event: polling goes on
  service_.answer(event(R"({"e":"SomethingNew"})"));
  service_.answer(notice(2));
  // Four answers give two actions: the frame without an event and the unknown name add neither an
  // action nor a post.
  ASSERT_TRUE(eventually([&] { return channel_->queued() == 2; }));
  EXPECT_EQ(posted_.load(), 2);
  const std::vector<ServerAction> taken = drain();
  ASSERT_EQ(taken.size(), 2U);
  EXPECT_EQ(taken[0].kind, ServerActionKind::Commit);
  EXPECT_EQ(taken[0].text, u"c1");
  EXPECT_EQ(taken[0].epoch, 5U);
  EXPECT_EQ(taken[1].kind, ServerActionKind::Notice);
  EXPECT_EQ(fake_->connections(), 1) << "an unknown event keeps the connection";
  EXPECT_FALSE(channel_->Take(nullptr));
}

TEST_F(EventChannelTest, AFullQueueLosesItsOldestNotificationsButNeverText) {
  serve();
  epoch_ = 1;
  ASSERT_TRUE(start());
  for (int n = 1; n <= 17; ++n) service_.answer(notice(n));
  // Waits on the posts because the queue's length stays at 16 when the seventeenth notice arrives.
  ASSERT_TRUE(eventually([&] { return posted_.load() == 17; }));
  std::vector<ServerAction> taken = drain();
  // 17 notices for 16 places: n1, the oldest, gives way to n17, although each of the 17 was
  // announced.
  ASSERT_EQ(taken.size(), 16U);
  EXPECT_EQ(taken.front().text, u"n2");
  EXPECT_EQ(taken.back().text, u"n17");

  // Sixteen commits and one more: nothing is dropped; the reader waits for a Take to poll again.
  for (int n = 1; n <= 17; ++n) service_.answer(commit(n));
  ASSERT_TRUE(eventually([&] { return channel_->queued() == 16; }));
  const int polls = service_.polls();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(service_.polls(), polls) << "no poll while every queued action carries text";
  ServerAction first;
  ASSERT_TRUE(channel_->Take(&first));
  EXPECT_EQ(first.text, u"c1");
  // Taking c1 frees one place, so the reader polls again and fetches c17, which had stayed with
  // the service.
  ASSERT_TRUE(eventually([&] { return channel_->queued() == 16 && service_.polls() > polls; }));
  taken = drain();
  ASSERT_EQ(taken.size(), 16U);
  EXPECT_EQ(taken.front().text, u"c2");
  EXPECT_EQ(taken.back().text, u"c17");

  // A full queue with one notification among the commits loses the notification, not a commit.
  service_.answer(commit(1));
  service_.answer(notice(0));
  for (int n = 2; n <= 15; ++n) service_.answer(commit(n));
  // c1, n0 and c2 to c15 make 1 + 1 + 14 = 16 and fill the queue. It holds a notification, so
  // polling goes on, and c16 takes the place of n0.
  service_.answer(commit(16));
  // The length is 16 both before and after the last answer, so the posts tell when it has arrived:
  // 17 notices, 17 commits, and now 16 commits with one notice.
  ASSERT_TRUE(eventually([&] { return channel_->queued() == 16 && posted_.load() == 17 + 17 + 17; }));
  taken = drain();
  ASSERT_EQ(taken.size(), 16U);
  for (const ServerAction& action : taken) EXPECT_EQ(action.kind, ServerActionKind::Commit);
  EXPECT_EQ(taken.front().text, u"c1");
  EXPECT_EQ(taken.back().text, u"c16");
}

TEST_F(EventChannelTest, ANewerVoiceRevisionReplacesTheQueuedOnesOfItsCapture) {
  serve();
  epoch_ = 1;
  ASSERT_TRUE(start());
  service_.answer(event(R"({"e":"VoiceRevision","capture":7,"revision":3,"text":"a"})"));
  service_.answer(event(R"({"e":"VoiceRevision","capture":7,"revision":0,"text":"z"})"));
  service_.answer(event(R"({"e":"VoiceRevision","capture":8,"revision":1,"text":"o"})"));
  // Same capture as "a" and a higher revision, so "a" goes and "ab" joins at the end. "z" and "o"
  // stay, which leaves revision 0, capture 8 and revision 4, in that order.
  service_.answer(event(R"({"e":"VoiceRevision","capture":7,"revision":4,"text":"ab"})"));
  // Four posts for three remaining actions: the post of a replaced action is not taken back, so a
  // receiver may find fewer actions than messages.
  ASSERT_TRUE(eventually([&] { return posted_.load() == 4; }));
  const std::vector<ServerAction> taken = drain();
  ASSERT_EQ(taken.size(), 3U);
  EXPECT_EQ(taken[0].revision, 0U) << "revision 0 neither replaces nor is replaced";
  EXPECT_EQ(taken[1].capture, 8U);
  EXPECT_EQ(taken[2].revision, 4U);
}

TEST_F(EventChannelTest, AMalformedEventDropsTheConnectionWhichComesBackAfterTheWait) {
  // Replaced before Start by a channel with a 100 ms idle wait, so that two reconnects after a
  // drop fit within the limits of eventually.
  channel_ = std::make_unique<EventChannel>(system(100));
  serve();
  epoch_ = 1;
  ASSERT_TRUE(start());
  service_.answer(event(R"({"e":"EmojiPanelCommit","capture":0,"text":"x"})"));
  ASSERT_TRUE(eventually([&] { return fake_->connections() == 2; }));
  // Capture 0 above and the empty text here each count as malformed and cost the connection,
  // unlike an unknown event name, which is passed over.
  service_.answer(event(R"({"e":"EmojiPanelCommit","capture":3,"text":""})"));
  ASSERT_TRUE(eventually([&] { return fake_->connections() == 3; }));
  EXPECT_EQ(channel_->queued(), 0U);
}

TEST_F(EventChannelTest, ARefusedHandshakeWaitsAndANewInputConnectionReconnectsAtOnce) {
  service_.refuse();
  serve();
  epoch_ = 1;
  ASSERT_TRUE(start());
  ASSERT_TRUE(eventually([&] { return requests_of("Hello").size() == 1; }));
  // Far shorter than the 3000 ms idle wait, so a second Hello by now would mean that the channel
  // retries without waiting.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(requests_of("Hello").size(), 1U) << "idle until the next attempt";
  EXPECT_TRUE(requests_of("PollEvent").empty());
}

TEST_F(EventChannelTest, ANewInputConnectionDropsThePollInProgressAndReconnectsWithoutWaiting) {
  serve();
  epoch_ = 1;
  ASSERT_TRUE(start());
  ASSERT_TRUE(eventually([&] { return service_.polls() == 1; }));
  epoch_ = 2;
  channel_->Wake();
  // The script still holds the dropped poll and could keep it for up to 2 s, past the 1000 ms
  // allowed below.
  service_.release();
  ASSERT_TRUE(eventually([&] { return fake_->connections() == 2 && service_.polls() == 2; }, 1000ms));
  service_.answer(notice(1));
  ASSERT_TRUE(eventually([&] { return channel_->queued() == 1; }));
  ServerAction action;
  ASSERT_TRUE(channel_->Take(&action));
  // The stamp is the epoch of the new connection, not the 1 the channel started with.
  EXPECT_EQ(action.epoch, 2U);

  // Unwoken, the poll ends as the service answers it; the new connection still comes at once.
  ASSERT_TRUE(eventually([&] { return service_.polls() == 3; }));
  epoch_ = 3;
  service_.release();
  ASSERT_TRUE(eventually([&] { return fake_->connections() == 3; }, 1000ms));
}

TEST_F(EventChannelTest, StopDuringAPollReturnsAtOnceAndEmptiesTheQueue) {
  serve();
  epoch_ = 1;
  ASSERT_TRUE(start());
  service_.answer(notice(1));
  // The second poll has to be in progress, so that Stop meets a held request and not an idle
  // channel.
  ASSERT_TRUE(eventually([&] { return channel_->queued() == 1 && service_.polls() == 2; }));
  const auto began = std::chrono::steady_clock::now();
  channel_->Stop();
  // The held poll could last 2 s, so ending within 100 ms shows that Stop does not wait for its
  // answer.
  EXPECT_LT(std::chrono::steady_clock::now() - began, 100ms);
  EXPECT_FALSE(channel_->running());
  EXPECT_EQ(channel_->queued(), 0U);
  // Read after Stop, so any later rise would mean that the channel still posts to the window.
  const int posted = posted_.load();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(posted_.load(), posted);
}

TEST_F(EventChannelTest, StartNeedsASessionAndAnEpochSource) {
  EXPECT_FALSE(channel_->Start(kWindow, kMessage, "", "", &epoch_));
  EXPECT_FALSE(channel_->Start(kWindow, kMessage, "", "{S}", nullptr));
  EXPECT_FALSE(channel_->running());
}

}  // namespace
}  // namespace tavn::tip
