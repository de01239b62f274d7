// SPDX-License-Identifier: Apache-2.0
#include "session/panel_feeds.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <utility>
#include <variant>

#include "platform/address_wait.h"
#include "session/session_life.h"
#include "shared_state/ui_post.h"
#include "shared_state/ui_updates.h"
#include "store/phrase_store.h"

namespace tavn {
namespace {

using PresetTexts = std::array<std::string_view, 8>;

constexpr PresetTexts kZhPresets = {"好的", "谢谢", "在吗？", "稍等一下", "我马上到", "收到",
                                    "不好意思，现在不方便，稍后回复您", "晚安"};
constexpr PresetTexts kMvfPresets = {
    "ᠵᠠ",
    "ᠪᠠᠶᠠᠷᠯᠠᠯᠠ",
    "ᠪᠠᠶᠢᠨᠠ ᠤᠤ ︖",
    "ᠲᠦᠷ ᠬᠦᠯᠢᠶᠡᠭᠡᠷᠡᠢ",
    "ᠪᠢ ᠣᠳᠣᠬᠠᠨ ᠬᠦᠷᠴᠦ ᠣᠴᠢᠨᠠ",
    "ᠣᠶᠢᠯᠠᠭᠠᠯᠠ",
    "ᠤᠭᠤᠴᠢᠯᠠᠭᠠᠷᠠᠢ ᠂ ᠣᠳᠣ ᠵᠠᠪ ᠦᠭᠡᠢ ᠪᠠᠶᠢᠨᠠ ᠂ ᠳᠠᠷᠠᠭᠠ ᠬᠠᠷᠢᠭᠤ ᠥᠭᠴᠦᠶᠡ ᠃",
    "ᠰᠠᠶᠢᠬᠠᠨ ᠠᠮᠠᠷᠠᠭᠠᠷᠠᠢ",
};
constexpr PresetTexts kMnCyrlPresets = {"За.", "Баярлалаа.", "Байна уу?", "Түр хүлээгээрэй.", "Би одоохон очлоо.",
                                        "Ойлголоо.", "Уучлаарай, одоо завгүй байна, дараа хариу өгье.",
                                        "Сайхан амраарай."};
constexpr PresetTexts kLatinPresets = {"OK",     "Thanks", "You there?", "Wait a sec", "I'll be right there",
                                       "Got it", "Sorry, can't talk right now, will reply later", "Good night"};

const PresetTexts& preset_texts(Language language) {
  switch (language) {
    case Language::Zh: return kZhPresets;
    case Language::Mvf: return kMvfPresets;
    case Language::MnCyrl: return kMnCyrlPresets;
    default: return kLatinPresets;
  }
}

// The session languages have presets; every other language is typed as latin.
Language preset_language(Language language) {
  switch (language) {
    case Language::Zh:
    case Language::Mvf:
    case Language::MnCyrl: return language;
    default: return Language::Latin;
  }
}

// The presets whose ids the table lacks, ordered after every existing entry.
std::vector<PhraseEntry> missing_presets(const PhraseTable& table, Language language) {
  std::int64_t next = 0;
  if (!table.empty()) {
    std::int64_t highest = table.begin()->second.sort_order;
    for (const auto& [id, entry] : table) highest = std::max(highest, entry.sort_order);
    next = highest + 1;
  }
  std::vector<PhraseEntry> missing;
  for (PhraseEntry& preset : phrase_presets(language)) {
    if (table.contains(preset.id)) continue;
    preset.sort_order = next++;
    missing.push_back(std::move(preset));
  }
  return missing;
}

template <class T>
void replace_under(PoisonMutex<T>& slot, T value) {
  if (auto held = slot.lock()) **held = std::move(value);
}

}  // namespace

std::vector<ClipItem> list_clipboard_items(SettingsStore& store) {
  auto history = store.clipboard.lock();
  if (!history) return {};
  return {(*history)->items.begin(), (*history)->items.end()};
}

std::vector<PhraseRow> list_phrase_items(const std::vector<PhraseEntry>& entries) {
  std::vector<PhraseRow> rows;
  rows.reserve(entries.size());
  for (const PhraseEntry& entry : entries) rows.push_back({entry.id, entry.text, entry.shortcut, entry.pinned});
  return rows;
}

std::vector<PhraseEntry> order_phrase_entries(const PhraseTable& table, bool recent_first) {
  // The base order is (sort_order, id): the table iterates by id, so a stable sort by sort order.
  std::vector<PhraseEntry> base;
  base.reserve(table.size());
  for (const auto& [id, entry] : table) base.push_back(entry);
  std::stable_sort(base.begin(), base.end(),
                   [](const PhraseEntry& a, const PhraseEntry& b) { return a.sort_order < b.sort_order; });

  // Pinned entries keep the base order even when used; a stamp of 0 or below is never used.
  std::vector<PhraseEntry> pinned;
  std::vector<PhraseEntry> used;
  std::vector<PhraseEntry> rest;
  for (PhraseEntry& entry : base) {
    if (entry.pinned) {
      pinned.push_back(std::move(entry));
    } else if (recent_first && entry.last_used > 0) {
      used.push_back(std::move(entry));
    } else {
      rest.push_back(std::move(entry));
    }
  }
  std::stable_sort(used.begin(), used.end(),
                   [](const PhraseEntry& a, const PhraseEntry& b) { return a.last_used > b.last_used; });
  pinned.insert(pinned.end(), std::make_move_iterator(used.begin()), std::make_move_iterator(used.end()));
  pinned.insert(pinned.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
  return pinned;
}

std::vector<PhraseEntry> phrase_presets(Language language) {
  language = preset_language(language);
  const std::string code(language_code(language));
  std::vector<PhraseEntry> presets;
  const PresetTexts& texts = preset_texts(language);
  for (std::size_t n = 0; n < texts.size(); ++n) {
    PhraseEntry entry;
    entry.id = "preset:" + code + ":" + std::to_string(n + 1);
    entry.text = std::string(texts[n]);
    presets.push_back(std::move(entry));
  }
  return presets;
}

void seed_phrase_presets(SettingsStore& store, Language language) {
  const std::string code(language_code(preset_language(language)));
  const std::shared_ptr<const Settings> settings = current_settings(store);
  const auto& seeded = settings->phrase_presets_seeded;
  if (std::find(seeded.begin(), seeded.end(), code) != seeded.end()) return;

  // Added to phrases.tsv as read under its lock, so an edit made meanwhile stays.
  if (!missing_presets(*current_phrases(store), language).empty()) {
    auto added = update_phrases_and_notify(store, [language](PhraseTable& table) {
      for (PhraseEntry& preset : missing_presets(table, language)) {
        std::string id = preset.id;
        table.emplace(std::move(id), std::move(preset));
      }
    });
    if (!added) store.log.write(LogLevel::Warn, std::string(kPresetsSaveFailed) + added.error());
  }
  auto marked = update_settings(store, [&code](Settings& record) {
    auto& list = record.phrase_presets_seeded;
    if (std::find(list.begin(), list.end(), code) == list.end()) list.push_back(code);
  });
  if (!marked) store.log.write(LogLevel::Warn, std::string(kPresetsMarkSaveFailed) + marked.error());
}

void load_session_languages(InputSession& session, UiCommand command) {
  ServiceContext* context = session.context.get();
  if (context == nullptr || !context->ui) return;
  UiHandle& ui = *context->ui;
  std::shared_ptr<const Settings> settings =
      context->settings ? snapshot_settings(*context->settings) : std::make_shared<const Settings>();
  std::vector<ClipItem> clipboard_rows;
  std::vector<PhraseRow> phrase_rows;
  const auto* show = std::get_if<ui_command::ShowPanel>(&command);
  if (show != nullptr && context->settings) {
    SettingsStore& store = *context->settings;
    if (show->tool == kClipboardPanel) {
      clipboard_rows = list_clipboard_items(store);
    } else if (show->tool == kPhrasePanel) {
      seed_phrase_presets(store, session.language);
      request_phrase_sync(store);
      phrase_rows = list_phrase_items(order_phrase_entries(*current_phrases(store), settings->phrase_recent_first));
    }
  }
  replace_under(ui.settings_copy, std::move(settings));
  replace_under(ui.clipboard_rows, std::move(clipboard_rows));
  replace_under(ui.phrase_rows, std::move(phrase_rows));
  (void)queue_ui_update(ui, session.connection_id, std::move(command));
}

void clear_candidate_window(UiHandle& ui, std::uint64_t connection_id) {
  {
    auto state = ui.state.lock();
    if (!state) return;
    PublishedCandidateView& view = (*state)->candidate_view;
    if (!view.shown || (view.owner && *view.owner != connection_id)) return;
    view.shown = false;
    view.items.clear();
    view.entries.clear();
  }
  request_redraw(ui);
}

}  // namespace tavn
