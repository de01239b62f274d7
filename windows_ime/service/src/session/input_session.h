// SPDX-License-Identifier: Apache-2.0
#pragma once
// The state of one pipe connection. A connection of role input uses all of it; connections of
// roles event and control use only the identity part (role, session_id, the paired input
// session). The connection thread owns the record alone; other threads reach a session only
// through the event hub and the UI host, which know it by its connection id.
#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "candidate_task/query_cancel.h"
#include "ime_core/zh_prediction/host_text.h"
#include "ipc/messages.h"
#include "language/language.h"
#include "platform/monitor_work_area.h"
#include "quirks/quirks.h"
#include "rules/language_rules.h"
#include "session/key_outcome.h"
#include "session/session_row.h"
#include "settings/settings.h"
#include "shared_state/event_hub.h"
#include "shared_state/ui_handle.h"
#include "voice/voice_owner.h"

namespace tavn {

inline constexpr std::size_t kRecentCharsLimit = 8;
// How long a commit waits for the host's confirmation before the session stops waiting for it.
inline constexpr std::uint64_t kCommitConfirmationTimeoutNs = 3'000'000'000;
inline constexpr std::size_t kContextTextsLimit = 8;
inline constexpr std::size_t kCommittedWordsLimit = 48;
inline constexpr float kDefaultMaxCandidateWidth = 900.0F;

class SegmentChoiceEvent;

// A chosen but uncommitted segment of the composition, as the engine joins them.
struct SessionSegment {
  std::uint32_t kind = 0;
  std::string text;
  bool closed = false;  // a key typed after it: Backspace no longer takes it back
  std::vector<std::string> words{};  // of the chosen row: the context of the queries that follow
  // The chosen row, the keys it took off the front of the composition, and the choice the engine
  // recorded for it (none outside native mode), which undoing the segment takes back.
  SessionRow row{};
  std::string consumed{};
  std::shared_ptr<SegmentChoiceEvent> choice_event{};
};

struct ChineseInputHandle;

// The shown preview of a composition's keys, for the input assets and settings it was made with.
struct ChinesePreviewRecord {
  const ChineseInputHandle* input = nullptr;
  std::uint64_t input_generation = 0;
  std::string keys;
  std::uint32_t fuzzy_mask = 0;
  bool typo_correction = false;
  std::string display_text;
  // Whether it is the preview of the same keys, assets and settings; the text is not compared.
  bool answers(const ChinesePreviewRecord& asked) const {
    return input == asked.input && input_generation == asked.input_generation && keys == asked.keys &&
           fuzzy_mask == asked.fuzzy_mask && typo_correction == asked.typo_correction;
  }
};

// Records whose shape belongs to the engine's paging, choice tracing and learning; the session
// only holds them and lets them go at a reset.
class PreparedChoice;
struct LearningAction;
struct ChinesePage;
struct NativePageState;
struct FinalCommitRecord;
class CompositionTrace;
class KeyLayout;
struct PendingCommit;
struct EngineSessionContext;
struct NativeEngine;
struct PhraseEntry;
class SettingsStore;
struct NativeEngineOps;
struct SessionLayoutCache;
struct ChineseQueryMemo;
class PagesAhead;
struct PublishedCandidateState;
struct NativeActionKey;
class ScreenOcr;

// What the Chinese engine is asked for a composition.
struct ChineseQuery {
  std::string text;
  std::vector<std::string> context;
  std::uint32_t fuzzy_mask = 0;
  bool traditional = false;
};

// The user-model view a list was computed against: the owner's identity and its view revision.
struct EngineViewStamp {
  std::uint64_t owner_identity = 0;
  std::uint64_t revision = 0;
  friend bool operator==(const EngineViewStamp&, const EngineViewStamp&) = default;
};

// The local wall-clock time the date and time rows show; weekday 0 is Sunday.
struct LocalDateTime {
  std::uint32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, weekday = 0;
};
using LocalTimeSource = LocalDateTime (*)();

// The phrase table as the settings store publishes it (id -> entry).
using SessionPhrases = std::map<std::string, PhraseEntry>;

struct LearningCommit {
  std::string text;
  std::uint64_t value = 0;
  std::uint64_t length = 0;
};

// The composition part: what the candidate task copies whole, and what a reset puts back.
struct SessionComposition {
  std::optional<std::uint64_t> pending_selection;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> native_page_key;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> published_actions_range;  // first row, end row
  std::vector<std::string> auxiliary_texts;
  std::string composing;  // the keys typed since the last segment
  std::deque<char32_t> recent_chars;  // at most 8
  std::string recent_text;
  std::vector<SessionRow> candidates;
  std::deque<std::string> context_texts;  // at most 8, newest last
  std::vector<std::string> committed_words;  // at most 48
  std::vector<SessionSegment> segments;
  std::string segment_text;
  std::vector<std::shared_ptr<const PreparedChoice>> native_actions;  // of the published rows
  std::vector<std::shared_ptr<LearningAction>> pending_learning;
  std::optional<std::string> candidate_error;
  std::optional<std::string> word_buffer;
  std::optional<std::string> enter_text;
  std::optional<std::string> further_text;
  // The host's text before the caret, as the last key event gave it.
  std::optional<PredictionContext> host_context;
  std::shared_ptr<const ChinesePage> chinese_page;
  std::optional<std::vector<std::string>> optional_list;
  std::shared_ptr<const FinalCommitRecord> final_commit_record;
  std::uint64_t final_commit_value = 0;
  std::optional<LearningCommit> learning_commit;
  std::shared_ptr<NativePageState> native_page_state;
  std::shared_ptr<const KeyLayout> rule_tables;
  const LanguageRules* language_rules = &language_rules_for(Language::Latin);
  std::shared_ptr<const Settings> settings = std::make_shared<const Settings>();
  std::shared_ptr<QueryCancelToken> cancel_token = std::make_shared<QueryCancelToken>();
  std::uint64_t row_limit = 1;
  std::shared_ptr<NativeEngine> engine;
  // The Chinese input handle this composition previews with, and the last preview it showed, so
  // that the answers of one key preview its keys once.
  std::shared_ptr<ChineseInputHandle> chinese_input;
  std::optional<ChinesePreviewRecord> preview;
  std::shared_ptr<const SessionPhrases> phrases;
  std::uint64_t candidate_generation = 0;
  std::uint64_t query_revision = 0;
  std::uint64_t candidate_revision = 0;
  std::optional<std::vector<Cand>> display_rows;
  std::uint64_t display_rows_key = 0;
  std::uint64_t selected_index = 0;
  std::uint64_t word_count = 0;
  bool undo_mark = false;
  std::uint64_t undo_mark_length = 0;  // UTF-16 units
  std::uint64_t editor_identity = 0;
  std::uint64_t composition_identity = 1;
  std::shared_ptr<CompositionTrace> composition_trace;
  // What this composition's Chinese queries keep for the next key (session/query_memo.h).
  std::shared_ptr<ChineseQueryMemo> query_memo;
  // The composition's pages made between keys and its last pages shown (session/pages_ahead.h).
  std::shared_ptr<PagesAhead> pages_ahead;
  std::shared_ptr<const SessionComposition> undo_copy;
  float max_candidate_width = kDefaultMaxCandidateWidth;
  std::uint32_t final_commit_kind = 0;
  bool emoji_font = false;
  bool space_pending = false;
  bool selection_key_mode = false;
  bool appending = false;
  bool association = false;
  bool expanded = false;
  bool asynchronous = true;
  bool candidates_pending = false;
  bool candidates_submitted = false;
  bool more_requested = true;
  bool trace_abandoned = false;
  bool native_mode = true;
  bool candidate_focus = false;  // the user has moved into the list
  bool fvs_pending = false;      // mvf: the last insertion was only free variation selectors
  // The keystroke count at which digits were last recorded for number association; 0 for none.
  std::uint64_t digits_mark = 0;
  bool confirmed_commits = true;
  bool no_learning_copy = false;
  bool password_copy = false;
  Language language = Language::Latin;
  std::uint64_t further_counter = 0;  // of the candidate view

  // Candidate queries: what the Chinese engine was asked, in which view, the row to highlight once
  // a load-more is adopted, the laid-out page, what the last candidate revision described, the key
  // the native actions were made for, and the text the composition trace was last told.
  std::optional<ChineseQuery> chinese_query;
  std::optional<EngineViewStamp> engine_view;
  std::optional<std::uint64_t> load_more_index;
  std::shared_ptr<SessionLayoutCache> layout_cache;
  std::shared_ptr<const PublishedCandidateState> last_published;
  std::shared_ptr<const NativeActionKey> native_action_key;
  std::string last_traced_text;
  std::optional<std::string> trace_error;
  // The engine operations the queries call (none: the native ones) and the local clock of the
  // date and time rows (none: the system's); tests put scripted ones in.
  const NativeEngineOps* engine_ops = nullptr;
  LocalTimeSource local_time = nullptr;
};

// A key held back while candidates or a commit confirmation are outstanding, as it came.
struct PendingKey {
  std::uint32_t vk = 0;
  std::uint32_t scan = 0;
  std::uint32_t key_flags = 0;
  std::uint32_t mods = 0;
  bool key_up = false;
  bool forced_eaten = false;
  std::optional<std::u16string> host_utf16{};
  bool waits = false;  // it selects or navigates, so its replay needs the candidates
};

// Input held back by the input request handler, with its own copy of the composition: the keys in
// the order they came, and what the copy has typed into the document meanwhile.
struct PendingInput {
  SessionComposition composition;
  bool holds_selection = false;
  std::vector<PendingKey> keys{};
  std::string typed_text{};
  // The compositions held picks took off the copy, as typed, each with the length of the typed
  // text when it was taken: in its place they are what the input ends with when the picks' page
  // never comes.
  std::vector<std::pair<std::size_t, std::string>> picks{};
  // The query revision for which a navigation key already waited.
  std::optional<std::uint64_t> navigation_waited{};
};

enum class SessionRole : std::uint8_t { Input = 0, Event = 1, Control = 2 };

// The service-wide record every connection thread holds by reference count.
struct ServiceContext {
  // The engine manager, the hub as its event sink, and the counter of binding generations.
  std::shared_ptr<EngineSessionContext> engines;
  std::shared_ptr<UiHandle> ui;
  std::shared_ptr<SettingsStore> settings;
  std::shared_ptr<EventHub> hub;
  std::shared_ptr<VoiceOwnerSlot> voice;
  // The monitors' work areas the candidate width is bounded by; none: the process's.
  std::shared_ptr<MonitorWorkAreas> monitors;
  // The screen capture and recognition of a session's OCR capture; none: the headless one.
  std::shared_ptr<ScreenOcr> screen_ocr;
  std::atomic<std::uint32_t> live_connections{0};
  // The next editor identity; 1 first.
  std::atomic<std::uint64_t> editor_identities{1};
};

struct InputSession : SessionComposition {
  InputSession() = default;
  InputSession(const InputSession&) = delete;
  InputSession& operator=(const InputSession&) = delete;

  // Connection part.
  std::optional<std::uint64_t> paired_input;  // role event: the input session of its session_id
  std::optional<PendingInput> pending_input;
  std::string session_id;
  std::string process_name;  // lower-case ASCII
  std::optional<KeyOutcome> pending_outcome;
  // Keys of the phrases committed since the last response, to be marked recently used.
  std::vector<std::string> used_phrases;
  std::optional<std::uint64_t> shift_press_at;  // monotonic ns
  bool shift_other_key = false;
  // The monotonic clock of the Shift tap, in nanoseconds; none: the machine's. Tests put theirs in.
  std::function<std::uint64_t()> monotonic_clock;
  // How long ending the input waits for the page a held key waits for: as long as a held key waits
  // for a commit's confirmation. Tests shorten it.
  std::chrono::nanoseconds held_page_wait{kCommitConfirmationTimeoutNs};
  std::shared_ptr<ServiceContext> context;
  std::shared_ptr<CandidateTask> task;
  // The last query of the request wants the work between keys once its answer is out.
  bool looks_ahead_after_answer = false;
  std::uint64_t connection_id = 0;
  std::uint64_t bind_generation = 0;  // the binding generation of the last bind
  bool waiting_for_engine = false;    // engine pending: the load is awaited
  std::uint64_t commit_token_counter = 0;
  std::uint64_t keystroke_counter = 0;  // +1 per handled key
  std::uint8_t last_commit_key = 0;     // of the last handled key: 1 Space, 2 Enter, 0 any other
  // The host reported that the text before the caret ends with the space the last commit added;
  // set for the one key being handled.
  bool candidate_space = false;
  std::set<std::uint32_t> eaten_keys;
  std::map<std::uint64_t, std::shared_ptr<PendingCommit>> pending_commits;
  std::optional<std::uint64_t> host_key_token;  // the token of the last answer that handed a key back
  // The clock of the phrases' use stamps; none: the system's.
  std::function<std::chrono::system_clock::time_point()> wall_clock;
  std::uint64_t settings_version = 0;
  Quirk quirk;
  bool in_password_field = false;
  bool voice_flags[2] = {false, false};
  bool host_draws_candidates = false;
  bool profile_native_mode = false;
  SessionRole role = SessionRole::Input;
  Language profile_language = Language::Latin;
};

}  // namespace tavn
