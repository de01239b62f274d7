// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ipc/message_codecs.h"
#include "seeds/seed_registry.h"

namespace {

// Collects service replies from two sources: JSON written by hand for edge cases, and Response
// values run through encode_response, which follow the service's present format. The seed function
// starts the list, then add_key_replies and add_events append to it. The constant is 2^64 - 1,
// which a double cannot hold exactly, so a reader that goes through one changes the value.
constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();

std::string encoded(const tavn::Response& response) {
  std::string text;
  tavn::encode_response(response, text);
  return text;
}

// Score and label are the same for each candidate; text and display vary. nullopt leaves display
// unset, so full covers a candidate with it and one without.
tavn::Cand candidate(std::string text, std::optional<std::string> display) {
  tavn::Cand cand;
  cand.text = std::move(text);
  cand.score = -1.5;
  cand.label = "1";
  cand.display = std::move(display);
  return cand;
}

// Key replies as the service writes them: every field, a host key, a batch ending in one.
void add_key_replies(tavn::fuzz::Seeds& seeds) {
  tavn::response::KeyResponse full;
  full.requested_native_mode = true;
  full.eaten = true;
  full.delete_before = 2;
  full.commit_text = "\xE1\xA0\xAE\xE1\xA0\xA3\xF0\x9F\x98\x80";
  full.caret_back = 1;
  full.candidate_space = true;
  full.composing = "ni";
  full.candidates = std::vector<tavn::Cand>{candidate("\xE4\xBD\xA0", std::nullopt), candidate("b", "B")};
  full.selected = 1;
  full.candidates_visible = true;
  full.candidate_revision = kU64Max;
  // One below the revision, so the two numbers differ in the text. Read as doubles, both would
  // round to 2^64.
  full.commit_token = kU64Max - 1;
  // The text is two Mongolian letters and an emoji, 1 + 1 + 2 = 4 UTF-16 units. The range 1 to 4
  // therefore covers the second letter and the whole surrogate pair.
  full.commit_target = tavn::CommitTarget{1, 4};
  full.candidates_pending = true;
  full.has_more = true;
  full.page = 1;
  full.page_count = 2;
  seeds.emplace_back("service-key-response", encoded(full));

  tavn::response::KeyResponse shortcut;
  shortcut.eaten = false;
  shortcut.host_key = tavn::HostKey{67, 0, 2, false};
  shortcut.commit_token = 9;
  seeds.emplace_back("service-host-key", encoded(shortcut));

  tavn::response::KeyResponse backspace;
  backspace.host_key = tavn::HostKey{8, 0, 0, false};
  tavn::response::KeyBatch batch;
  batch.eaten = true;
  // The reply with the host key stands last; batch-host-key-first has the opposite order.
  batch.responses = {full, backspace};
  seeds.emplace_back("service-key-batch", encoded(batch));
}

// The event list is kept by hand: a new kind of event gets a seed once a value of it is added
// here.
void add_events(tavn::fuzz::Seeds& seeds) {
  namespace ev = tavn::server_event;
  const std::vector<tavn::ServerEvent> events = {
      ev::EngineReady{"mn_cyrl", kU64Max},
      ev::CandidatesReady{1, kU64Max},
      ev::InputReady{7},
      ev::VoiceRevision{3, 4, "\xE1\xA0\xB0\xE1\xA0\xA0", true},
      ev::EmojiPanelCommit{5, "\xF0\x9F\x91\x8D", 1},
      ev::EmojiPanelCancel{5},
      ev::TranslationPanelCommit{6, "\xE4\xBD\xA0\xE5\xA5\xBD"},
      ev::TranslationPanelCancel{6},
      ev::Commit{2, "ab"},
      ev::RequestSelection{},
      ev::OpenUrl{"https://example.org/"},
      ev::Notice{"saved"},
      ev::CandidateClick{3, 11},
      ev::CandidatePage{-1, 12},
      ev::CandidateExpand{13},
      ev::CandidateUnlearn{2, 14},
      ev::InvokeAction{"writing_tool"},
      ev::InvokeInputTool{"voice", kU64Max},
      ev::PreservedKeys{{{"emoji", 190, 2}, {"ocr", 79, 3}}},
      ev::ActivateLang{"zh"},
  };
  for (const tavn::ServerEvent& event : events) {
    // The seed is named after the event's kind, and seeds are written to files by name. Two events
    // of one kind in the list would therefore share a file name.
    seeds.emplace_back("service-event-" + std::string(tavn::server_event_name(event)),
                       encoded(tavn::response::Event{event}));
  }
}

}  // namespace

// What the service writes, and the replies at the edges of the readers' rules: revisions at 2^64,
// counts to saturate, the host keys allowed and refused, commit targets in UTF-16 units, batches
// with a host key last and not last, malformed and unknown events.
TAVN_FUZZ_SEEDS(tip_replies) {
  // In commit-target the text is an emoji and a, 2 + 1 = 3 UTF-16 units, so end 3 falls exactly at
  // the end; in target-past-text ab has 2 units and the same end lies beyond it. The emoji's
  // literal is closed before a, which is a hex digit and would otherwise join the \x80 escape.
  // 1e300 is a valid JSON number but far outside every integer type. bare-event has no outer
  // object with t, unlike the other events here.
  tavn::fuzz::Seeds seeds = {
      {"revision-max", R"({"t":"KeyResponse","candidate_revision":18446744073709551615,"eaten":true})"},
      {"revision-fraction", R"({"t":"KeyResponse","candidate_revision":1.5})"},
      {"counts", R"({"t":"KeyResponse","delete_before":-3,"caret_back":1e300,"commit_text":"a"})"},
      {"host-key-up", R"({"t":"KeyResponse","host_key":{"vk":38,"key_flags":0,"mods":0,"key_up":false}})"},
      {"host-key-letter",
       R"({"t":"KeyResponse","host_key":{"vk":67,"key_flags":0,"mods":3,"key_up":true},"commit_token":4})"},
      {"host-key-with-text",
       R"({"t":"KeyResponse","host_key":{"vk":8,"key_flags":0,"mods":0,"key_up":false},"commit_text":""})"},
      {"commit-target",
       "{\"t\":\"KeyResponse\",\"commit_text\":\"\xF0\x9F\x98\x80"
       "a\","
       "\"commit_target\":{\"start\":0,\"end\":3}}"},
      {"target-past-text", R"({"t":"KeyResponse","commit_text":"ab","commit_target":{"start":0,"end":3}})"},
      {"selected-without-candidates", R"({"t":"KeyResponse","selected":1})"},
      {"candidates",
       R"({"t":"KeyResponse","candidates":[{"text":"t"},{"display":"d"},{"score":1},null],"selected":1})"},
      {"batch-host-key-first",
       R"({"t":"KeyBatch","eaten":true,"responses":[{"t":"KeyResponse","host_key":{"vk":8,"key_flags":0,)"
       R"("mods":0,"key_up":false}},{"t":"KeyResponse","commit_text":"a"}]})"},
      {"batch-empty", R"({"t":"KeyBatch","eaten":true,"responses":[]})"},
      {"error", R"({"t":"Error","code":3,"message":"busy"})"},
      {"event-counts", R"({"t":"Event","event":{"e":"CandidatePage","candidate_revision":1,"delta":-1e300}})"},
      {"event-emoji-empty", R"({"t":"Event","event":{"e":"EmojiPanelCommit","capture":0,"text":""}})"},
      {"event-capture-zero", R"({"t":"Event","event":{"e":"TranslationPanelCancel","capture":0}})"},
      {"event-caret-back", R"({"t":"Event","event":{"e":"EmojiPanelCommit","capture":1,"text":"a","caret_back":-3}})"},
      {"event-keys",
       R"({"t":"Event","event":{"e":"PreservedKeys","keys":[{"id":"abcdefghijklmnopqrstuvwxyz"},{"vk":1},7]}})"},
      {"event-unknown", R"({"t":"Event","event":{"e":"Unknown","capture":1}})"},
      {"bare-event", R"({"e":"InvokeInputTool","host_window":1,"id":"ocr"})"},
  };
  // Both calls append, so the seeds above keep their places. The service- prefix keeps the added
  // names apart from those written by hand.
  add_key_replies(seeds);
  add_events(seeds);
  return seeds;
}
