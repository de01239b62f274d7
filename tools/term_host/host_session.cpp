// SPDX-License-Identifier: Apache-2.0
#include "term_host/host_session.h"

#include <fmt/format.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "ime_core/platform/os_random.h"
#include "ipc/message_codecs.h"
#include "ipc/messages.h"
#include "keymap/key_names.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;

// Runs an input session over two connections. On input_ each request is followed by its answer,
// while events_ holds one waiting PollEvent that is renewed whenever it is answered. type() sends
// a key, and the answer passes through apply() and apply_key_response() into document_ and view_,
// where it may cause further calls whose answers are applied the same way. handle_event() turns an
// announcement into a request on input_, so late pages take that path too. awaiting_event_ joins
// the two channels: answers set it, and type() and finish() wait on events_ while it holds.
constexpr std::uint32_t kPollWaitMs = 25'000;
// The longest silence finish() accepts between events once nothing is owed.
constexpr std::chrono::milliseconds kReplayQuiet{300};

std::string channel_fault(const FrameError& error) { return "service channel: " + frame_error_text(error); }

Utf16Text as_units(const std::u16string& units) { return Utf16Text(units.begin(), units.end()); }

}  // namespace

Result<HostSession> HostSession::open(const std::filesystem::path& socket, HostOptions options) {
  auto input = IpcClient::connect(socket);
  if (!input) return fail("no Tavn Type service at " + socket.string());
  auto events = IpcClient::connect(socket);
  if (!events) return fail("no Tavn Type service at " + socket.string());
  auto session_id = random_hex_name(16);
  if (!session_id) return fail(session_id.error());
  HostSession session(std::move(*input), std::move(*events), std::move(options));
  // Each channel finishes its Hello before the next begins, and both carry the same session id.
  for (auto [channel, role] : {std::pair{&session.input_, Role::input}, std::pair{&session.events_, Role::event}}) {
    request::Hello hello{kProtocolVersion, *session_id, std::string(kTermHostBuild), role, std::string(kTermHostProcess)};
    if (auto sent = session.send(*channel, Request{hello}); !sent) return fail(sent.error());
    auto ack = session.receive(*channel);
    if (!ack) return fail(ack.error());
    const auto* accepted = std::get_if<response::HelloAck>(&*ack);
    if (accepted == nullptr || !accepted->accepted) {
      return fail(fmt::format("the service refused the {} channel's Hello", role == Role::input ? "input" : "event"));
    }
  }
  for (const Request& request :
       {Request{request::ProfileChanged{session.options_.lang, true}},
        Request{request::FocusChanged{.focused = true}}}) {
    auto answer = session.call(request);
    if (!answer) return fail(answer.error());
    if (auto applied = session.apply(*answer, std::nullopt); !applied) return fail(applied.error());
  }
  // The first poll has to go out here: take_events() sends another only after receiving an answer,
  // so without this one no event would ever arrive.
  if (auto polled = session.poll_next(); !polled) return fail(polled.error());
  return session;
}

Result<void> HostSession::send(IpcClient& channel, const Request& request) {
  if (options_.frames) {
    std::string payload;
    // Written out only for the display; if that fails the frame is not shown and the send still
    // goes ahead.
    if (auto written = serialize_request(request, payload); written) options_.frames("> " + payload);
  }
  if (auto sent = channel.send(request); !sent) return fail(channel_fault(sent.error()));
  return {};
}

Result<Response> HostSession::receive(IpcClient& channel) {
  auto payload = channel.receive_payload();
  if (!payload) return fail(channel_fault(payload.error()));
  // Shown before decoding, so a payload that cannot be decoded is still seen.
  if (options_.frames) options_.frames("< " + *payload);
  auto response = decode_response(*payload);
  if (!response) return fail("service answer: " + response.error());
  return std::move(*response);
}

// Answers are matched to requests by order alone. Whatever is sent on input_ must have its answer
// received before the next request, or later answers would be taken for the wrong ones.
Result<Response> HostSession::call(const Request& request) {
  if (auto sent = send(input_, request); !sent) return fail(sent.error());
  return receive(input_);
}

Result<void> HostSession::poll_next() { return send(events_, Request{request::PollEvent{kPollWaitMs}}); }

Result<void> HostSession::apply(const Response& answer, const std::optional<TermKey>& pressed) {
  // Starts as true so that an answer without a verdict on the key, such as an Error, does not type
  // it into the document.
  bool eaten = true;
  if (const auto* key = std::get_if<response::KeyResponse>(&answer)) {
    eaten = key->eaten;
    // Set before the answer is applied, because apply_key_response() may make further calls whose
    // answers set it anew; setting it afterwards would put the older state over the newer.
    if (tells_composition(*key)) awaiting_event_ = key->candidates_pending;
    if (auto applied = apply_key_response(*key); !applied) return applied;
    // Only the first page after a press is timed, as to_page stays set until type() resets it.
    // view_ is already updated here, so composing is the state after this answer.
    if (tells_composition(*key) && !key->candidates_pending && !view_.composing.empty() && !key_page_.to_page) {
      key_page_.to_page = std::chrono::steady_clock::now() - key_pressed_;
      key_page_.in_answer = answering_press_;
    }
  } else if (const auto* batch = std::get_if<response::KeyBatch>(&answer)) {
    eaten = batch->eaten;
    // The parts get no pressed key, so the batch's own eaten flag decides once, and the key is
    // typed at most one time.
    for (const Response& part : batch->responses) {
      if (auto applied = apply(part, std::nullopt); !applied) return applied;
    }
  } else if (const auto* error = std::get_if<response::Error>(&answer)) {
    notices_.push_back(fmt::format("error {}: {}", error->code, error->message));
  }
  // Comes after the answer's own edits: when a key commits "你" and is let through as ".", the
  // document reads "你.".
  if (pressed && !eaten) {
    document_.apply_key(pressed->vk, us_layout_char(pressed->vk, pressed->scan, pressed->mods).value_or(0));
  }
  return {};
}

Result<void> HostSession::apply_key_response(const response::KeyResponse& answer) {
  std::u16string inserted;
  if (answer.delete_before != 0 || answer.commit_text || answer.caret_back != 0) {
    inserted = document_.apply_commit(answer.delete_before, answer.commit_text.value_or(""), answer.caret_back);
  }
  // Only the press edits the document; acting on the release too would apply the key twice.
  if (answer.host_key && !answer.host_key->key_up) {
    const HostKey& key = *answer.host_key;
    document_.apply_key(key.vk, us_layout_char(key.vk, 0, key.mods).value_or(0));
  }
  view_.take(answer);
  // The confirmation has to follow the edit, since it reports the units really inserted; these are
  // empty if the answer changed no text. Its answer may carry more work and is applied in turn.
  if (answer.commit_token) {
    request::CommitApplied applied{.token = *answer.commit_token, .success = true, .continue_input = true,
                                   .applied = AppliedCommit{as_units(inserted), answer.commit_target}};
    auto confirmed = call(Request{applied});
    if (!confirmed) return fail(confirmed.error());
    if (auto taken = apply(*confirmed, std::nullopt); !taken) return taken;
  }
  if (answer.requested_native_mode) {
    // Stored first, as the ProfileChanged below sends native_.
    native_ = *answer.requested_native_mode;
    auto switched = call(Request{request::ProfileChanged{options_.lang, native_}});
    if (!switched) return fail(switched.error());
    if (auto taken = apply(*switched, std::nullopt); !taken) return taken;
  }
  return {};
}

Result<void> HostSession::handle_event(const ServerEvent& event) {
  std::optional<Request> follow_up;
  if (const auto* ready = std::get_if<server_event::CandidatesReady>(&event)) {
    follow_up = Request{request::RefreshCandidates{ready->generation, ready->revision}};
  } else if (const auto* engine = std::get_if<server_event::EngineReady>(&event)) {
    follow_up = Request{request::RefreshEngine{engine->lang, engine->generation}};
    // Never cleared again, so a wait_for_engine() call made after this event returns at once.
    engine_ready_ = true;
  } else if (const auto* input = std::get_if<server_event::InputReady>(&event)) {
    follow_up = Request{request::ResumeInput{input->generation}};
  } else if (const auto* commit = std::get_if<server_event::Commit>(&event)) {
    document_.apply_commit(commit->delete_before, commit->text, 0);
  } else if (const auto* notice = std::get_if<server_event::Notice>(&event)) {
    notices_.push_back(notice->message);
  }
  if (!follow_up) return {};
  auto answer = call(*follow_up);
  if (!answer) return fail(answer.error());
  // An answer that holds no key response (a stale page's Ack) changes nothing it was waiting for.
  if (!std::holds_alternative<response::KeyResponse>(*answer) && !std::holds_alternative<response::KeyBatch>(*answer)) {
    return {};
  }
  return apply(*answer, std::nullopt);
}

Result<void> HostSession::take_events(std::chrono::milliseconds wait) {
  while (events_.readable_within(wait)) {
    auto polled = receive(events_);
    if (!polled) return fail(polled.error());
    // The next poll goes out before the event is handled, so one is waiting even if handling fails
    // or makes calls of its own.
    if (auto again = poll_next(); !again) return again;
    if (const auto* event = std::get_if<response::Event>(&*polled)) {
      if (auto handled = handle_event(event->event); !handled) return handled;
    }
    // Only the first event is waited for; after it the loop takes just what has already arrived.
    wait = 0ms;
  }
  return {};
}

Result<void> HostSession::type(const TermKey& key) {
  request::KeyEvent down{.vk = key.vk, .scan = key.scan, .mods = key.mods};
  // Cleared for each key, so last_key_page() never shows the time of an earlier one.
  key_page_ = {};
  key_pressed_ = std::chrono::steady_clock::now();
  auto pressed = call(Request{down});
  if (!pressed) return fail(pressed.error());
  answering_press_ = true;
  auto applied_press = apply(*pressed, key);
  // Cleared before the error check, so a failed apply does not leave it set. Pages applied later,
  // from the release or an event, then count as not in the press's answer.
  answering_press_ = false;
  if (!applied_press) return applied_press;
  request::KeyEvent up = down;
  up.key_up = true;
  // In a tap the Shift key itself goes up, so its release no longer carries the modifier.
  if (key.shift_tap) up.mods &= ~kShiftMod;
  auto released = call(Request{up});
  if (!released) return fail(released.error());
  if (auto applied = apply(*released, std::nullopt); !applied) return applied;
  // One deadline covers the whole loop, so a run of unrelated events cannot stretch the wait
  // beyond settle_wait.
  const auto deadline = std::chrono::steady_clock::now() + options_.settle_wait;
  while (awaiting_event_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= 0ms || !events_.readable_within(left)) break;
    if (auto taken = take_events(0ms); !taken) return taken;
  }
  // Running out of time is not an error, and clearing the flag keeps the next key from waiting for
  // this key's page.
  awaiting_event_ = false;
  return take_events(0ms);
}

Result<void> HostSession::finish(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // While something is owed the whole remaining time may pass; otherwise at most kReplayQuiet.
    // With 4000 ms left that is 4000 or 300, with 100 ms left it is 100 either way.
    const bool owed = awaiting_event_ || (!view_.composing.empty() && view_.candidates.empty());
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Once nothing is owed, what the replay still brings follows closely.
    if (left <= 0ms || !events_.readable_within(owed ? left : std::min(left, kReplayQuiet))) break;
    if (auto taken = take_events(0ms); !taken) return taken;
  }
  return {};
}

Result<void> HostSession::wait_for_engine(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!engine_ready_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Time running out ends the wait without an error, just as the ready event does.
    if (left <= 0ms || !events_.readable_within(left)) break;
    if (auto taken = take_events(0ms); !taken) return taken;
  }
  return {};
}

Result<void> HostSession::wait_for_pages(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  const TermKey letter = parse_key_script("a")->front();
  const TermKey escape = *named_key("esc");
  for (;;) {
    if (auto typed = type(letter); !typed) return typed;
    // Read before Escape is typed, since that key is there to drop the composition and its page.
    const bool served = !view_.candidates.empty();
    if (auto dropped = type(escape); !dropped) return dropped;
    // Checked only after a full round, so the letter is tried at least once even with a wait of 0,
    // and the call can run past the deadline by the time that round takes.
    if (served || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(10ms);
  }
  (void)take_line();
  return {};
}

std::string HostSession::take_line() {
  std::string line = screen_line(document_, view_, notices_);
  // Cleared only after the line is built, so each notice appears in one line. wait_for_pages()
  // uses this to throw away the notices its trial keys caused.
  notices_.clear();
  return line;
}

void HostSession::close() {
  // The service gets up to a second to end the channel, but only if it answered the Bye. Failures
  // are ignored, as both channels are closed in any case.
  if (call(Request{request::Bye{}})) (void)input_.ended_within(1s);
  input_.close();
  events_.close();
}

}  // namespace tavn
