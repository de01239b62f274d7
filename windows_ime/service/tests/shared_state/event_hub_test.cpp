// SPDX-License-Identifier: Apache-2.0
#include "shared_state/event_hub.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "hub_probes.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using namespace server_event;
using Clock = EventHub::Clock;

// Every event the connection would receive now, without waiting.
std::vector<ServerEvent> drain(EventHub& hub, std::uint64_t connection) {
  // A deadline of now lets wait_session_event hand out what is queued and return nullopt as soon
  // as nothing is left, which ends the loop. Events are removed as they are taken, so a second
  // drain shows just what arrived in between, and the vector keeps delivery order.
  std::vector<ServerEvent> events;
  while (auto event = hub.wait_session_event(connection, Clock::now())) events.push_back(std::move(*event));
  return events;
}

// A hub with one registered owner.
struct OwnedHub {
  EventHub hub;
  // Registers first and activates second; activating a connection that is not registered would
  // make it owner without letting it receive anything. Owner 1 gets the session id "s1" and the
  // process id 100.
  explicit OwnedHub(std::uint64_t owner = 1) {
    hub.register_input_session(owner, "s" + std::to_string(owner), 100);
    hub.activate_event_session(owner);
  }
};

TEST(EventHubQueue, CoalescesByKindAndKeepsTheLastSixteen) {
  struct Case {
    const char* name;
    // A factory instead of a fixed event, so that the expected list can be rebuilt from the
    // numbers of the pushes that should remain.
    std::function<ServerEvent(int)> make;
    std::vector<int> expected;  // the pushes left, by their number
  };
  std::vector<int> last16;
  // Seventeen events, 0 to 16, are pushed into room for sixteen, so event 0 is the one missing
  // from the notices.
  for (int i = 1; i <= 16; ++i) last16.push_back(i);
  const Case cases[] = {
      {"CandidatesReady", [](int i) { return ServerEvent(CandidatesReady{1, static_cast<std::uint64_t>(i)}); }, {16}},
      {"EngineReady", [](int i) { return ServerEvent(EngineReady{"zh", static_cast<std::uint64_t>(i)}); }, {16}},
      {"ActivateLang", [](int i) { return ServerEvent(ActivateLang{"zh" + std::to_string(i)}); }, {16}},
      {"Notice", [](int i) { return ServerEvent(Notice{std::to_string(i)}); }, last16},
  };
  for (const Case& c : cases) {
    OwnedHub owned;
    // Each push reports true, also the ones that replace an earlier event or push the oldest
    // notice out: the result says that the event was accepted, not that nothing was lost.
    for (int i = 0; i <= 16; ++i) EXPECT_TRUE(owned.hub.push_session_event(1, c.make(i))) << c.name;
    std::vector<ServerEvent> expected;
    for (int i : c.expected) expected.push_back(c.make(i));
    // The first three kinds keep one event whatever it carries: "zh16" replaces "zh15" although
    // the languages differ. Notices are not merged.
    EXPECT_EQ(drain(owned.hub, 1), expected) << c.name;
  }
}

TEST(EventHubQueue, VoiceRevisionsReplaceOnlyTheSameCaptureAndNeverRevisionZero) {
  OwnedHub owned;
  auto voice = [](std::uint64_t capture, std::uint64_t revision) {
    // The text carries the revision, so a comparison also shows which push an event came from.
    return ServerEvent(VoiceRevision{capture, revision, "t" + std::to_string(revision), false});
  };
  // Revision 3 of capture 7 removes revision 2 of the same capture but leaves revision 2 of
  // capture 8. The closing revision 0 neither replaces nor is replaced, so it is queued beside the
  // first one.
  for (const ServerEvent& event : {voice(7, 0), voice(7, 2), voice(8, 2), voice(7, 3), voice(7, 0)}) {
    owned.hub.push_session_event(1, event);
  }
  // The replacing event goes to the back of the queue: 7/3 comes after 8/2, not into the place 7/2
  // had.
  EXPECT_EQ(drain(owned.hub, 1), (std::vector<ServerEvent>{voice(7, 0), voice(8, 2), voice(7, 3), voice(7, 0)}));
}

TEST(EventHubOwner, ActivationDropsTheOldOwnersEventsAndRequeuesTheStoredEngineReady) {
  EventHub hub;
  hub.register_input_session(1, "a", 100);
  hub.register_input_session(2, "b", 100);
  hub.activate_event_session(1);
  hub.notify_engine_event(2, EngineReady{"mvf", 4});  // stored only: 2 is not the owner
  EXPECT_TRUE(hub.push_session_event(1, Notice{"for 1"}));
  // A notice for a connection that is not the owner is refused outright, while the engine event
  // above was kept for it.
  EXPECT_FALSE(hub.push_session_event(2, Notice{"for 2"}));

  // The change of owner does two things: it discards the notice still queued for 1, and it queues
  // the EngineReady stored for 2.
  hub.activate_event_session(2);
  EXPECT_TRUE(drain(hub, 1).empty());
  EXPECT_EQ(drain(hub, 2), (std::vector<ServerEvent>{EngineReady{"mvf", 4}}));
  // Activating the owner again changes nothing; republishing queues the stored event once more.
  hub.activate_event_session(2);
  EXPECT_TRUE(drain(hub, 2).empty());
  // The stored event survives being delivered, which is why it can be queued again after the
  // drain.
  hub.republish_session_event(2);
  hub.republish_session_event(1);  // not the owner: nothing
  EXPECT_EQ(drain(hub, 2), (std::vector<ServerEvent>{EngineReady{"mvf", 4}}));
}

// A session's held keys wait for its page or its commit's confirmation, whoever owns the events.
TEST(EventHubOwner, WhatHeldKeysWaitForStaysTheirSessionsAcrossAChangeOfOwner) {
  EventHub hub;
  hub.register_input_session(1, "a", 100);
  hub.register_input_session(2, "b", 100);
  hub.activate_event_session(1);
  // Page and input events belong to the session they are pushed for, while the notice on the next
  // line belongs to whoever owns the events.
  EXPECT_TRUE(hub.push_session_event(1, CandidatesReady{7, 3}));
  EXPECT_TRUE(hub.push_session_event(1, Notice{"for 1"}));
  EXPECT_TRUE(hub.push_session_event(2, InputReady{7}));    // not the owner: kept for 2 itself
  EXPECT_TRUE(hub.push_session_event(2, CandidatesReady{7, 4}));
  EXPECT_TRUE(hub.push_session_event(2, CandidatesReady{7, 5}));  // replaces the older page
  EXPECT_FALSE(hub.push_session_event(2, Notice{"for 2"}));  // an owner event is still the owner's
  EXPECT_FALSE(hub.push_session_event(9, CandidatesReady{7, 1}));  // nobody registered

  hub.activate_event_session(2);
  // The page is still there for 1 after it lost ownership; its notice went with the change.
  EXPECT_EQ(drain(hub, 1), (std::vector<ServerEvent>{CandidatesReady{7, 3}}));
  // For 2 the older page 4 was replaced by 5 and InputReady, of another kind, stayed in front of
  // it. Both were pushed before 2 became the owner.
  EXPECT_EQ(drain(hub, 2), (std::vector<ServerEvent>{InputReady{7}, CandidatesReady{7, 5}}));

  // A session that goes takes what was kept for it along.
  EXPECT_TRUE(hub.push_session_event(1, CandidatesReady{7, 6}));
  hub.unregister_session_events(1);
  // The same connection and session id come back, yet start with an empty queue.
  hub.register_input_session(1, "a", 100);
  EXPECT_TRUE(drain(hub, 1).empty());
}

TEST(EventHubOwner, AnUnregisteredOwnerReceivesNothingAndItsEventsGoAtTheNextActivation) {
  EventHub hub;
  hub.register_input_session(2, "b", 100);
  // Connection 9 becomes the owner although it was not registered, so the push to the current
  // owner below is accepted even though 9 cannot collect it.
  hub.activate_event_session(9);
  EXPECT_TRUE(hub.push_current_event(Notice{"kept"}));
  EXPECT_FALSE(hub.wait_session_event(9, Clock::now() + 1s).has_value());  // returns at once
  // Activating 2 discards "kept", so the drain finds just what was pushed afterwards.
  hub.activate_event_session(2);
  hub.push_current_event(Notice{"for b"});
  EXPECT_EQ(drain(hub, 2), (std::vector<ServerEvent>{Notice{"for b"}}));
}

TEST(EventHubOwner, AfterTheOwnerDisconnectsThereIsNoOwnerAndCurrentPushesAreDropped) {
  OwnedHub owned;
  owned.hub.push_current_event(Notice{"queued"});
  owned.hub.unregister_session_events(1);
  // Unregistering the owner does not pass ownership on, so a push to the current owner has nobody
  // to go to and reports false.
  EXPECT_EQ(owned.hub.current_event_session(), std::nullopt);
  EXPECT_FALSE(owned.hub.push_current_event(Notice{"late"}));
  owned.hub.register_input_session(1, "s1", 100);
  owned.hub.activate_event_session(1);
  // Neither "queued" nor "late" turns up when the same connection returns and is activated again.
  EXPECT_TRUE(drain(owned.hub, 1).empty());
}

TEST(EventHubRegistry, AnotherProcessCannotTakeASessionIdOver) {
  EventHub hub;
  hub.register_input_session(1, "same", 100);
  hub.activate_event_session(1);
  hub.notify_engine_event(1, EngineReady{"zh", 3});
  // The process id decides: "same" belongs to process 100, so a registration from 200 is refused
  // and changes nothing. From the same process it would count as a reconnect and take the id over.
  EXPECT_FALSE(hub.register_input_session(2, "same", 200));
  EXPECT_EQ(hub.find_session_by_id("same"), 1u);
  EXPECT_EQ(hub.registered_peer_pid(2), std::nullopt);
  EXPECT_EQ(hub.current_event_session(), 1u);
  EXPECT_EQ(drain(hub, 1).size(), 1u);  // its events stay
}

TEST(EventHubRegistry, ASecondRegistrationOfASessionIdEvictsTheFirstAndWakesItsPoller) {
  EventHub hub;
  hub.register_input_session(1, "same", 100);
  hub.activate_event_session(1);
  hub.notify_engine_event(1, EngineReady{"zh", 3});
  // Empties the queue, so that the poller below really has to wait instead of returning with the
  // EngineReady.
  drain(hub, 1);

  // Atomic because it is read while the poller is still running. The plain variables got and woke
  // are read after join(), which makes that access ordered.
  std::atomic<bool> returned{false};
  std::optional<ServerEvent> got;
  Clock::time_point woke;
  std::thread poller([&] {
    got = hub.wait_session_event(1, Clock::now() + 10s);
    woke = Clock::now();
    returned = true;
  });
  // Gives the poller time to block. Should it start late, the wait still returns at once, because
  // connection 1 is no longer registered by then.
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(returned.load());
  const auto evicted = Clock::now();
  EXPECT_TRUE(hub.register_input_session(2, "same", 100));  // the same process reconnects
  poller.join();
  EXPECT_FALSE(got.has_value());
  // Two seconds leaves room for a slow machine yet stays far below the ten-second deadline, so
  // passing means the eviction woke the poller and not the timeout.
  EXPECT_LT(woke - evicted, 2s);
  EXPECT_EQ(hub.find_session_by_id("same"), 2u);
  EXPECT_EQ(hub.registered_session_id(1), std::nullopt);
  EXPECT_EQ(hub.registered_peer_pid(1), std::nullopt);
  EXPECT_EQ(hub.registered_peer_pid(2), 100u);
  // The stored engine event and the ownership went with the first registration.
  EXPECT_EQ(hub.current_event_session(), std::nullopt);
  // Activation does not bring the evicted registration back: connection 1 still receives nothing.
  hub.activate_event_session(1);
  EXPECT_FALSE(hub.wait_session_event(1, Clock::now() + 5s).has_value());  // at once: unregistered

  // The same connection registering its own session_id again keeps its entry.
  hub.register_input_session(2, "same", 100);
  EXPECT_EQ(hub.find_session_by_id("same"), 2u);
  // Under another session_id the entry is replaced.
  hub.register_input_session(2, "other", 100);
  // A connection holds one session id at a time, so taking "other" releases "same".
  EXPECT_EQ(hub.find_session_by_id("same"), std::nullopt);
  EXPECT_EQ(hub.find_session_by_id("other"), 2u);
}

TEST(EventHubTargets, APanelResultIsDeliveredOnceAndOnlyForTheAwaitedCapture) {
  EventHub hub;
  hub.register_input_session(1, "a", 100);  // not the owner: targeted events go all the same
  EXPECT_FALSE(hub.set_event_target(5, 1));  // unregistered
  // Names capture 7 as the one whose panel result connection 1 awaits. Until a result is
  // delivered, register_event_target agrees for 7 and refuses 8.
  EXPECT_TRUE(hub.set_event_target(1, 7));
  EXPECT_TRUE(hub.register_event_target(1, 7));
  EXPECT_FALSE(hub.register_event_target(1, 8));

  // Neither refused post uses the target up: the right capture is still accepted two lines further
  // down.
  EXPECT_FALSE(hub.post_session_event(1, TranslationPanelCommit{8, "wrong capture"}));
  EXPECT_FALSE(hub.post_session_event(1, Notice{"not a panel result"}));
  EXPECT_TRUE(hub.post_session_event(1, TranslationPanelCommit{7, "first"}));
  // The first delivery consumed the target, so a second result for the same capture is refused,
  // and register_event_target no longer agrees for 7 either.
  EXPECT_FALSE(hub.post_session_event(1, TranslationPanelCommit{7, "second"}));
  EXPECT_FALSE(hub.register_event_target(1, 7));
  EXPECT_EQ(drain(hub, 1), (std::vector<ServerEvent>{TranslationPanelCommit{7, "first"}}));

  // Targeted results come before owner events; a new target discards undelivered results.
  hub.activate_event_session(1);
  hub.push_session_event(1, Notice{"owner"});
  hub.set_event_target(1, 9);
  hub.post_session_event(1, EmojiPanelCommit{9, "x", 0});
  // Moving the target from 9 to 10 removes the result for 9 that is queued but not yet collected.
  hub.set_event_target(1, 10);
  hub.post_session_event(1, EmojiPanelCancel{10});
  // The notice was pushed before the cancel but comes out after it, since targeted results are
  // handed out first.
  EXPECT_EQ(drain(hub, 1), (std::vector<ServerEvent>{EmojiPanelCancel{10}, Notice{"owner"}}));

  hub.set_event_target(1, 11);
  // Clears the awaited capture too, not just queued events, so the post for 11 is refused.
  hub.drop_session_events(1);
  EXPECT_FALSE(hub.post_session_event(1, EmojiPanelCancel{11}));
}

TEST(EventHubClose, ClosingDropsEverythingWakesPollersAndRefusesLaterWork) {
  OwnedHub owned;
  EventHub& hub = owned.hub;
  hub.set_event_target(1, 3);
  hub.push_session_event(1, Notice{"queued"});
  // Starts out filled, so that finding it empty after the join proves the wait returned without an
  // event.
  std::optional<ServerEvent> got = Notice{"unset"};
  std::thread poller([&] {
    // Takes "queued" out first; otherwise the wait would return with it instead of blocking until
    // close().
    drain(hub, 1);
    got = hub.wait_session_event(1, Clock::now() + 10s);
  });
  std::this_thread::sleep_for(30ms);
  hub.close();
  poller.join();
  EXPECT_FALSE(got.has_value());
  EXPECT_FALSE(hub.push_session_event(1, Notice{"late"}));
  EXPECT_FALSE(hub.push_current_event(Notice{"late"}));
  // Capture 3 was set as the target before closing, so this would have been accepted on an open
  // hub.
  EXPECT_FALSE(hub.post_session_event(1, EmojiPanelCancel{3}));
  EXPECT_FALSE(hub.set_event_target(1, 4));
  hub.register_input_session(1, "s1", 100);
  // Registering after close() leaves no entry behind, and the engine event that follows is not
  // delivered either.
  EXPECT_EQ(hub.find_session_by_id("s1"), std::nullopt);
  hub.notify_engine_event(1, EngineReady{"zh", 1});
  EXPECT_FALSE(hub.wait_session_event(1, Clock::now()).has_value());
}

TEST(EventHubClose, ABrokenLockDropsEventsAndAnswersNothing) {
  OwnedHub owned;
  EventHub& hub = owned.hub;
  try {
    // The exception leaves the block while the lock is held, so the guard is destroyed during
    // unwinding. That is what marks the state as broken for every call below.
    auto held = hub.state_for_tests().lock();
    throw std::runtime_error("holder dies");
  } catch (const std::runtime_error&) {
  }
  // Connection 1 is still the registered owner, yet the calls that follow answer as an empty hub
  // would: false or nullopt, without throwing.
  EXPECT_FALSE(hub.push_session_event(1, Notice{"x"}));
  EXPECT_FALSE(hub.push_current_event(Notice{"x"}));
  EXPECT_EQ(hub.current_event_session(), std::nullopt);
  EXPECT_EQ(hub.find_session_by_id("s1"), std::nullopt);
  EXPECT_FALSE(hub.wait_session_event(1, Clock::now() + 5s).has_value());
}

TEST(EventHubEngineEvents, AnOlderEngineReadyIsNotStoredAndAnotherKindCountsAsGenerationZero) {
  OwnedHub owned;
  EventHub& hub = owned.hub;
  hub.notify_engine_event(1, EngineReady{"zh", 5});
  hub.notify_engine_event(1, InputReady{9});  // generation 0 against a stored 5: dropped
  hub.notify_engine_event(1, EngineReady{"zh", 4});
  // One event is left of three: neither the older generation 4 nor the InputReady reached the
  // queue.
  EXPECT_EQ(drain(hub, 1), (std::vector<ServerEvent>{EngineReady{"zh", 5}}));
  hub.notify_engine_event(1, EngineReady{"zh", 5});  // equal generation replaces
  hub.notify_engine_event(1, EngineReady{"mvf", 6});
  // Generation 6 also replaced the equal 5 in the queue, so a single event comes out.
  EXPECT_EQ(drain(hub, 1), (std::vector<ServerEvent>{EngineReady{"mvf", 6}}));
}

TEST(EventHubWait, AnEmptyPollEndsAtItsDeadlineAndAPushDuringTheWaitReturnsAtOnce) {
  OwnedHub owned;
  EventHub& hub = owned.hub;
  // Taken once and used both for the deadline and for the elapsed time, so the lower bound of 120
  // ms is exact.
  const auto start = Clock::now();
  EXPECT_FALSE(hub.wait_session_event(1, start + 120ms).has_value());
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, 120ms);
  EXPECT_LT(waited, 1s);

  Clock::time_point pushed;
  std::thread producer([&] {
    std::this_thread::sleep_for(50ms);
    // Read before the push, so the measured time includes the push itself. The main thread reads
    // it after join().
    pushed = Clock::now();
    hub.push_session_event(1, Notice{"now"});
  });
  auto got = hub.wait_session_event(1, Clock::now() + 10s);
  // Taken before join(), so that the time the producer needs to finish is not counted as delivery
  // time.
  const auto received = Clock::now();
  producer.join();
  EXPECT_EQ(got, ServerEvent(Notice{"now"}));
  EXPECT_LT(received - pushed, 500ms);
}

TEST(EventHubWait, FourPollersAndProducersEachOwnerEventReachesTheCurrentOwnerOnce) {
  EventHub hub;
  constexpr int kPollers = 4;
  constexpr int kProducers = 3;
  constexpr int kRounds = 40;
  constexpr int kPerRound = 5;
  for (int p = 1; p <= kPollers; ++p) hub.register_input_session(p, "s" + std::to_string(p), 100);

  std::mutex mutex;
  std::map<std::string, std::vector<int>> receivers;  // event text -> pollers that got it
  std::atomic<bool> stop{false};
  std::vector<std::thread> pollers;
  for (int p = 1; p <= kPollers; ++p) {
    // p is captured by value: the loop variable changes while the thread is already running, and a
    // reference would mix the pollers up.
    pollers.emplace_back([&, p] {
      while (!stop.load()) {
        // The short deadline bounds how long a poller takes to notice stop; with no events it
        // looks again about every 20 ms.
        if (auto event = hub.wait_session_event(p, Clock::now() + 20ms)) {
          std::lock_guard guard(mutex);
          // Nothing but notices is pushed in this test, so std::get cannot meet another kind. The
          // list grows by one entry per receipt, which makes a double delivery visible.
          receivers[std::get<Notice>(*event).message].push_back(p);
        }
      }
    });
  }
  std::map<std::string, int> sent;  // text -> the owner it was accepted for
  std::mutex sent_mutex;
  for (int round = 0; round < kRounds; ++round) {
    // Ownership goes round the pollers: round 0 belongs to 1, round 3 to 4, round 4 to 1 again.
    const int owner = 1 + round % kPollers;
    hub.activate_event_session(owner);
    std::vector<std::thread> producers;
    for (int t = 0; t < kProducers; ++t) {
      producers.emplace_back([&, round, t, owner] {
        for (int i = 0; i < kPerRound; ++i) {
          // Round, producer and index make each text unique, for example "12/2/4", so a receipt
          // can be traced to a single push.
          std::string text = std::to_string(round) + "/" + std::to_string(t) + "/" + std::to_string(i);
          if (hub.push_session_event(owner, Notice{text})) {
            std::lock_guard guard(sent_mutex);
            // Recorded after the push, so a poller may have the event before it stands here. That
            // does no harm, as the two maps are compared after the producers are joined.
            sent[text] = owner;
          }
        }
      });
    }
    // With the producers gone, no push for this owner can fall into the next round, and sent can
    // be read below without its mutex.
    for (auto& producer : producers) producer.join();
    // Let the owner's poller take its events before ownership moves on.
    const auto until = Clock::now() + 2s;
    for (;;) {
      {
        std::lock_guard guard(mutex);
        std::size_t got = 0;
        for (const auto& [text, owner_of] : sent) got += receivers.contains(text) ? 1 : 0;
        if (got == sent.size()) break;
      }
      // Gives up after two seconds instead of hanging; an event that did not arrive is then
      // reported by the checks at the end.
      if (Clock::now() > until) break;
      std::this_thread::sleep_for(1ms);
    }
  }
  stop = true;
  for (auto& poller : pollers) poller.join();
  // 40 rounds of 3 producers with 5 events each make 600. All must have been accepted, since the
  // owner does not change while producers run.
  EXPECT_EQ(sent.size(), static_cast<std::size_t>(kRounds * kProducers * kPerRound));
  for (const auto& [text, owner] : sent) {
    // Checked before the indexing below, because operator[] on a map would insert an empty list
    // for a text that was not received.
    ASSERT_TRUE(receivers.contains(text)) << text;
    // Equality with a list of one catches both a wrong receiver and a repeated one: a double
    // delivery to owner 2 would read {2, 2}.
    EXPECT_EQ(receivers[text], std::vector<int>{owner}) << text;
  }
  // The loop covers the sent texts; equal sizes add that nothing else was received.
  EXPECT_EQ(receivers.size(), sent.size());
}

TEST(EventHub, AnEngineReadyOfAnEarlierBindIsDroppedAndALaterOneReplacesIt) {
  EventHub hub_;
  hub_.register_input_session(3, "three", 100);
  hub_.activate_event_session(3);
  hub_.notify_engine_event(3, server_event::EngineReady{"zh", 7});
  hub_.notify_engine_event(3, server_event::EngineReady{"zh", 5});
  // Looks at the event stored for the connection, not at the queue, so it does not disturb what
  // take_queued returns later.
  EXPECT_EQ(testdata::kept_ready(hub_, 3)->generation, 7u);
  hub_.notify_engine_event(3, server_event::EngineReady{"mvf", 9});
  EXPECT_EQ(testdata::kept_ready(hub_, 3)->lang, "mvf");
  // The queue keeps only the newest EngineReady.
  auto first = testdata::take_queued(hub_, 3);
  // Two accepted events, generations 7 and 9, leave one in the queue. ASSERT guards the access to
  // first[0].
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(std::get<server_event::EngineReady>(first[0]).lang, "mvf");

  hub_.register_input_session(4, "four", 100);
  // Connection 4 is registered but 3 is still the owner, so both events update the stored one,
  // where 7 replaces 5, and none is queued.
  hub_.notify_engine_event(4, server_event::EngineReady{"zh", 5});
  hub_.notify_engine_event(4, server_event::EngineReady{"zh", 7});
  EXPECT_EQ(testdata::kept_ready(hub_, 4)->generation, 7u);
  EXPECT_TRUE(testdata::take_queued(hub_, 4).empty());  // not current: kept for later
  hub_.activate_event_session(4);
  auto queued = testdata::take_queued(hub_, 4);
  ASSERT_EQ(queued.size(), 1u);
  // The activation queued the stored event, so the new owner learns the latest generation without
  // another notify.
  EXPECT_EQ(std::get<server_event::EngineReady>(queued[0]).generation, 7u);

  // Nothing is stored for a connection without a registration, so a later registration of 99 would
  // find no leftover from this call.
  hub_.notify_engine_event(99, server_event::EngineReady{"zh", 1});  // never registered
  EXPECT_FALSE(testdata::kept_ready(hub_, 99).has_value());
}

}  // namespace
}  // namespace tavn
