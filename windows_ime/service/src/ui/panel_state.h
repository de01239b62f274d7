// SPDX-License-Identifier: Apache-2.0
#pragma once
// The content of one tool panel host (the candidate window's list panels, the emoji window) and
// the data operations behind the panels: opening the phrase panel from the rows a session
// prepared, committing a phrase row (which records the phrase's last use in phrases.tsv) and
// finishing with a committed text (which saves the emoji recents). Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data_files/wall_clock.h"
#include "emoji/emoji_recent.h"
#include "ime_core/base/result.h"
#include "net_records/client_config.h"
#include "phrase/phrase_entry.h"
#include "shared_state/ui_handle.h"
#include "text_catalog/ui_strings.h"
#include "gfx/emoji_view.h"
#include "gfx/emoji_view_model.h"

namespace tavn {

inline constexpr std::string_view kRecentsWriteFailed = "写最近使用表失败：";
inline constexpr std::string_view kPhrasePanelEmptyKey = "msg.phrase_panel_empty";

enum class PanelKind : std::uint8_t { Emoji = 0, Clipboard = 1, Phrases = 2, None = 255 };

struct PanelState {
  std::optional<EmojiView> emoji;   // only while emoji are shown
  std::vector<ClipItem> clip_rows;  // newest first, as the history keeps them
  std::uint64_t clip_selected = 0;
  std::vector<PhraseRow> phrase_rows;
  std::uint64_t phrase_selected = 0;
  // What a session prepared for the next opening of the phrase panel; survives closing.
  std::vector<PhraseRow> prepared_phrase_rows;
  std::filesystem::path recent_path;                  // emoji_recent.json
  std::optional<std::filesystem::path> phrases_path;  // phrases.tsv; none: last uses are not recorded
  bool incognito = false;  // taken when the panel opens: emoji recents are neither read nor written
  PanelKind kind = PanelKind::None;
};

struct PanelOutcome {
  std::optional<std::string> commit;  // the text to insert into the application
  std::optional<std::string> notice;  // the text to show
  bool handled = false;               // the operation did something
  bool open = false;                  // the panel stays or becomes visible
  bool changed = false;               // to be redrawn
  friend bool operator==(const PanelOutcome&, const PanelOutcome&) = default;
};

// Replaces emoji_recent.json by the recents, most recent first; the bare error text on failure.
using EmojiRecentsWriter = std::function<Result<void>(const std::filesystem::path&, const EmojiRecents&)>;

// What the panel operations reach beyond the state: the calendar clock of the last-use stamps,
// the writer of the emoji recents file and what the emoji cells are drawn from. Tests put their
// own in.
struct PanelServices {
  WallClock clock = system_wall_clock();
  EmojiRecentsWriter write_recents = write_emoji_recents;
  EmojiSources emoji;
};

// Empty, closed, not incognito, with emoji_recent.json and phrases.tsv of the data folder.
PanelState new_panel_state();
PanelState new_panel_state(const std::filesystem::path& data_dir);

// Closes whatever is shown: kind none, no emoji view, no clipboard or phrase rows, both
// selections 0. The prepared phrase rows stay. True when a panel was open.
bool close_panel(PanelState& state);

// An open phrase panel closes. Otherwise the prepared rows are taken and whatever was open is
// closed; with rows the phrase panel opens on them, without any the outcome carries the notice
// "msg.phrase_panel_empty" of the tables and nothing is open.
PanelOutcome toggle_phrase_panel(PanelState& state, const UiTables& tables);

// The last-use stamp of a phrase used now: above every stamp of the table and at least 1 (0 and
// below read as never used), the clock's milliseconds when they are later still, so the phrase
// sorts first among the used ones even when the clock has gone back.
std::int64_t phrase_use_stamp(const PhraseTable& table, std::uint64_t now_ms);

// Commits the row's text. With a phrases path, the phrase's last use is stamped in phrases.tsv
// with the clock's milliseconds, or one above the file's latest stamp when the clock reads
// earlier, so the phrase just used always sorts first among the used ones. A phrase no longer in
// the file (or a file that cannot be read) is not written; a failed write is a WARN line. An index
// past the rows commits nothing.
PanelOutcome commit_phrase_row(PanelState& state, std::uint64_t row,
                               const PanelServices& services = {});

// No text: nothing happens (the panel stays). Otherwise the emoji recents are saved (when emoji
// are shown and not incognito; a failure is a WARN line), the panel closes and the outcome
// commits the text.
PanelOutcome finish_panel_with_commit(PanelState& state, std::optional<std::string> text,
                                      const PanelServices& services = {});

}  // namespace tavn
