// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a Chinese commit proves before anything is learned: the committed text is the texts of
// the selected rows followed by the terminal text, and the application's text holds it at the
// reported range. Everything learning needs is frozen into a shared, read-only record that may
// travel to the model-writer thread while the session goes on.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ime_core/choice_event/choice_trace.h"
#include "ime_core/choice_joined/joined_key_map.h"

namespace tavn {

// Caller memory. Target kinds: 0 a shown row by its action, 1 none (the selections cover all the
// keys), 2 a text for the remaining keys, 3 a text with no tie to the keys.
struct TerminalChoice {
  std::uint32_t gesture = 0;  // 0 to 6
  std::uint32_t target_kind = 0;
  const RowAction* row_action = nullptr;
  const char* text = nullptr;
};

// Caller memory: the composition's text, the whole text handed to the application and the UTF-16
// range of the first within the second.
struct CommitEvidence {
  const char* committed_text = nullptr;
  const char* host_text = nullptr;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

inline constexpr std::uint32_t kGestureText = 3;
inline constexpr std::uint32_t kGestureKeyed = 4;
inline constexpr std::uint32_t kGestureLast = 6;

// The variant index is the target kind.
struct RowTerminal {
  PublishedRowsRef rows;
  std::uint64_t row = 0;
};
struct NoTerminal {};
struct RemainingKeysText {
  std::string text;
};
struct FreeText {
  std::string text;
};
using TerminalTarget = std::variant<RowTerminal, NoTerminal, RemainingKeysText, FreeText>;

struct CommittedEvidence {
  std::string committed_text;
  std::string host_text;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

// Present only for a learnable choice whose selections are all native rows with a choice record.
struct NativeCommit {
  std::string committed_text;
  std::string native_text;  // the path arcs' texts, in order
  std::string reading;      // the path arcs' readings joined by "'"
};

struct ProspectiveRecord {
  TerminalTarget terminal;
  AuthorityStamp stamp;
  CanonicalQuery query;
  std::vector<std::string> recent_texts;
  std::uint64_t context_limit = 1;
  std::uint64_t caller_key = 0;
  std::uint64_t caller_serial = 0;
  std::vector<TraceLogEntry> log;  // with a native terminal row logged as a last selection
  std::vector<PublishedRowsRef> publications;
  std::vector<TraceSelection> selections;  // with a native terminal row as the last one
  CanonicalQuery joined_query;
  CanonicalQuery committed_query;
  JoinedKeyMap key_map;
  CommittedEvidence evidence;
  std::vector<std::string> chosen_words;  // empty when the choice is not learnable
  std::optional<NativeCommit> native_commit;
  std::uint8_t exact_first_row = 0;
  std::uint8_t terminal_kind = 0;  // a RowKind value
  std::uint8_t gesture = 0;
};

// Valid for acceptance while the trace still has this token and this revision.
struct ProspectiveChoice {
  std::shared_ptr<const TraceToken> token;
  std::shared_ptr<const ProspectiveRecord> record;
  std::uint64_t revision = 0;
};

// Whether host_text holds committed_text at UTF-16 units [start, end); counts units in place.
bool host_text_holds(std::string_view host_text, std::string_view committed_text, std::uint64_t start,
                     std::uint64_t end);

// Leaves the trace unchanged; on failure out_slot stays empty.
std::int32_t prepare_prospective_choice(const ChoiceTrace* trace, const TerminalChoice* terminal,
                                        const CommitEvidence* evidence, ProspectiveChoice** out_slot);
// For a choice that was not accepted; a null slot or an empty one is ignored.
void free_prospective_choice(ProspectiveChoice** slot);

}  // namespace tavn
