// SPDX-License-Identifier: Apache-2.0
#include "model/translate_page.h"

#include <string>
#include <string_view>
#include <utility>

#include "model/data_text.h"
#include "model/filled_text.h"
#include "model/option_texts.h"
#include "model/page_rows.h"

namespace tavn::settings_model {
namespace {

using row_kind::Button;

constexpr std::uint8_t kSpeechMode = 1;
constexpr std::uint8_t kImageMode = 2;
constexpr std::uint8_t kNoDocument = 2;
constexpr std::uint8_t kSomePageTranslated = 1;

// In offline mode nothing may leave the machine: only ready, enabled offline packages translate.
bool translation_available(const PageData& data) {
  if (!data.offline_mode) return true;
  return data.offline_status && data.offline_status->state == OfflineState::ready && data.offline_status->enabled;
}

PageRow button_row(const UiTables& strings, std::string_view id, RowAction action) {
  return make_row(strings, id, Button{std::move(action)});
}

PageRow mode_row(const UiTables& strings) {
  PageRow row = make_row_with_label(strings, "ux.opt.translate_mode", "sec.translate");
  row.kind = row_kind::Segmented{.options = {localized_text(strings, "translate.mode.text"),
                                             localized_text(strings, "translate.mode.voice"),
                                             localized_text(strings, "translate.mode.image")}};
  return row;
}

PageRow microphone_row(const UiTables& strings, const PageData& data) {
  if (data.translate_recording) {
    return button_row(strings, "tr.mic_stop", RowAction(RowActionKind::ToggleRecording));
  }
  PageRow row = button_row(strings, "tr.mic", RowAction(RowActionKind::ToggleRecording));
  row.label = localized_text(strings, "item.key.voice.tip");
  return row;
}

void add_image_rows(const UiTables& strings, const PageData& data, std::vector<PageRow>& rows) {
  rows.push_back(button_row(strings, "tr.img_capture", RowAction(RowActionKind::CaptureImage)));
  rows.push_back(button_row(strings, "tr.img_file", RowAction(RowActionKind::ChooseImageFile)));
  rows.push_back(button_row(strings, "tr.img_paste", RowAction(RowActionKind::PasteImage)));
  rows.push_back(button_row(strings, "tr.img_pdf", RowAction(RowActionKind::ChoosePdf)));
  PageRow preview = make_row_with_label(strings, "tr.image_preview", "translate.image.dropHint");
  preview.kind = Button{RowAction(RowActionKind::ChooseImageFile)};
  rows.push_back(std::move(preview));
  if (data.pdf_state == kNoDocument) return;
  PageRow page = button_row(strings, "tr.pdf_page", RowAction::move_pdf_page(0));
  page.label = fill_in_order(page.label, {std::to_string(std::uint64_t{data.pdf_page} + 1),
                                          std::to_string(data.pdf_page_count)});
  rows.push_back(std::move(page));
  rows.push_back(button_row(strings, "tr.pdf_prev", RowAction::move_pdf_page(-1)));
  rows.push_back(button_row(strings, "tr.pdf_next", RowAction::move_pdf_page(1)));
  rows.push_back(button_row(strings, data.pdf_translating_all ? "tr.pdf_stop" : "tr.pdf_all",
                            RowAction(RowActionKind::ToggleAllPdfPages)));
  rows.push_back(button_row(strings, "tr.pdf_export", RowAction(RowActionKind::ExportPdfText)));
}

std::string_view translate_button_id(const PageData& data) {
  if (!data.translating) return "tr.translate";
  const bool provisioning = data.offline_status && data.offline_status->state == OfflineState::provisioning;
  return provisioning ? "tr.unlocking" : "tr.translating";
}

std::string result_badge(const UiTables& strings, const PageData& data) {
  if (data.translate_lines.empty()) return {};
  if (data.translate_engine == "local") return optional_text(strings, "tr.badge.local");
  if (data.translate_engine == "cloud") return optional_text(strings, "tr.badge.cloud");
  return {};
}

PageRow result_row(const UiTables& strings, const PageData& data) {
  PageRow row = make_row(strings, "tr.result",
                         row_kind::TextBlock{.lines = data.translate_lines,
                                             .vertical = data.translate_vertical && !data.translate_lines.empty()});
  row.sub = result_badge(strings, data);
  // A sub and a placeholder: optional texts, empty when the catalog lacks them.
  row.hint = optional_text(strings, "tr.empty");
  return starting_group(std::move(row));
}

void add_recent_rows(const UiTables& strings, const PageData& data, std::vector<PageRow>& rows) {
  rows.push_back(make_row(strings, "tr.recent", row_kind::Note{}));
  for (std::size_t i = 0; i < data.translate_recents.size(); ++i) {
    PageRow entry;
    entry.id = "dyn.row";
    entry.kind = row_kind::Note{};
    entry.label = shown_text(data.translate_recents[i].src);
    entry.sub = shown_text(data.translate_recents[i].dst);
    entry.action = RowAction::at(RowActionKind::OpenRecentTranslation, i);
    rows.push_back(std::move(entry));
  }
  if (!data.translate_recents.empty()) {
    rows.push_back(button_row(strings, "tr.clear_recent", RowAction(RowActionKind::ClearTranslationHistory)));
  }
}

bool button_enabled(const RowAction& action, const PageData& data) {
  const bool available = translation_available(data);
  const bool idle = !data.translating;
  const bool document = data.pdf_state != kNoDocument;
  switch (action.kind()) {
    case RowActionKind::ClearTranslationInput:
      return data.translate_input_present;
    case RowActionKind::Translate:
      return available && data.translate_input_present && idle;
    case RowActionKind::CopyTranslation:
      return !data.translate_lines.empty();
    case RowActionKind::ToggleRecording:
    case RowActionKind::CaptureImage:
    case RowActionKind::ChooseImageFile:
    case RowActionKind::PasteImage:
      return available && idle;
    case RowActionKind::ChoosePdf:
      return idle;
    case RowActionKind::MovePdfPage: {
      const std::int8_t step = action.step() ? *action.step() : 0;
      if (step > 0) return idle && document && std::uint64_t{data.pdf_page} + 1 < data.pdf_page_count;
      if (step < 0) return idle && document && data.pdf_page != 0;
      // The page label is a button only to look like the controls beside it.
      return false;
    }
    case RowActionKind::ToggleAllPdfPages:
      // A running job must stay stoppable.
      return available && document && (data.pdf_translating_all || idle);
    case RowActionKind::ExportPdfText:
      return idle && data.pdf_state == kSomePageTranslated;
    default:
      return true;
  }
}

void apply_enabling(const PageData& data, std::vector<PageRow>& rows) {
  for (PageRow& row : rows) {
    const auto* button = std::get_if<Button>(&row.kind);
    row.enabled = button == nullptr || button_enabled(button->action, data);
  }
}

}  // namespace

SettingsPage build_translate_page(const UiTables& strings, const PageData& data) {
  SettingsPage page = titled_page(strings, "translate", IconKind::SwapArrows);
  std::vector<PageRow>& rows = page.rows;
  rows.push_back(mode_row(strings));
  rows.push_back(make_row(strings, "ux.opt.tr_src", row_kind::Dropdown{translation_language_options(strings, true)}));
  rows.push_back(button_row(strings, "tr.swap", RowAction(RowActionKind::SwapTranslationLanguages)));
  rows.push_back(make_row(strings, "ux.opt.tr_dst", row_kind::Dropdown{translation_language_options(strings, false)}));
  if (data.translate_mode == kSpeechMode) rows.push_back(microphone_row(strings, data));
  if (data.translate_mode == kImageMode) add_image_rows(strings, data, rows);
  rows.push_back(make_row(strings, kTranslateInputId, row_kind::TextArea{}));
  if (data.translate_input_present) {
    PageRow clear = make_row_with_label(strings, "tr.clear_input", "ui.clear");
    clear.kind = Button{RowAction(RowActionKind::ClearTranslationInput)};
    rows.push_back(std::move(clear));
  }
  rows.push_back(button_row(strings, translate_button_id(data), RowAction(RowActionKind::Translate)));
  rows.push_back(result_row(strings, data));
  PageRow copy = button_row(strings, "tr.copy", RowAction(RowActionKind::CopyTranslation));
  copy.tip.clear();
  rows.push_back(std::move(copy));
  add_recent_rows(strings, data, rows);
  apply_enabling(data, rows);
  return page;
}

}  // namespace tavn::settings_model
