// SPDX-License-Identifier: Apache-2.0
#include "model/row_action.h"

#include <cstdlib>

namespace tavn::settings_model {

// The single table that pairs kinds with payloads. The constructors check against it, and it has
// to agree with the remarks beside the enumerators in the header.
RowActionPayload payload_of(RowActionKind kind) {
  using K = RowActionKind;
  switch (kind) {
    case K::OpenSheet:
      return RowActionPayload::Sheet;
    case K::StartDeviceRename:
    case K::RemoveDevice:
    case K::EditPhrase:
    case K::TogglePhrasePin:
    case K::DeletePhrase:
    case K::CopyClipboardEntry:
    case K::DeleteClipboardEntry:
    case K::RemoveEnglishApp:
    case K::ToggleFaq:
    case K::OpenRecentTranslation:
      return RowActionPayload::Position;
    case K::BackupNow:
    case K::RestoreBackup:
    case K::ShowBackupHistory:
    case K::DeleteBackup:
    case K::UnloadLanguagePack:
    case K::ExportLexiconJson:
    case K::ImportLexiconJson:
    case K::ExportLexiconText:
    case K::ClearLexicon:
      return RowActionPayload::Language;
    case K::MovePdfPage:
      return RowActionPayload::Step;
    case K::OpenTool:
      return RowActionPayload::Tool;
    // A new kind counts as payload-free until it is listed above; building it with at or
    // for_language before then aborts.
    default:
      return RowActionPayload::None;
  }
}

namespace {

// The pages build every action from literals: a kind with the wrong payload is a bug in a builder.
RowActionKind checked(RowActionKind kind, RowActionPayload payload) {
  // Unlike an assert, this also stops release builds.
  if (payload_of(kind) != payload) std::abort();
  return kind;
}

}  // namespace

// Payload{} holds monostate, the first alternative, so every payload accessor returns null for
// such an action.
RowAction::RowAction(RowActionKind kind) : RowAction(checked(kind, RowActionPayload::None), Payload{}) {}

// Private and unchecked: callers either pass the kind through checked first or, like open_sheet,
// name a fixed kind with its matching payload.
RowAction::RowAction(RowActionKind kind, Payload payload) : kind_(kind), payload_(payload) {}

RowAction RowAction::open_sheet(SheetKind sheet) { return {RowActionKind::OpenSheet, sheet}; }

RowAction RowAction::at(RowActionKind kind, std::uint64_t position) {
  // The parameter has exactly the type of the position alternative, so the variant selects that
  // one and position() finds it.
  return {checked(kind, RowActionPayload::Position), position};
}

RowAction RowAction::for_language(RowActionKind kind, Language language) {
  return {checked(kind, RowActionPayload::Language), language};
}

RowAction RowAction::move_pdf_page(std::int8_t step) { return {RowActionKind::MovePdfPage, step}; }

RowAction RowAction::open_tool(std::string_view tool) { return {RowActionKind::OpenTool, tool}; }

}  // namespace tavn::settings_model

namespace tavn::settings_model {

bool is_emphasized(const RowAction& action) {
  using K = RowActionKind;
  switch (action.kind()) {
    case K::SignIn:
    case K::FinishWelcome:
    case K::AddPhrase:
    case K::SavePhrase:
    case K::SubmitDeviceRename:
    case K::ChooseBatchOcrFiles:
      return true;
    case K::OpenSheet:
      // Dereferencing without a null test holds because an OpenSheet action can come only from
      // open_sheet, which always stores a sheet; the one-argument constructor aborts for this
      // kind.
      return *action.sheet() == SheetKind::PhraseAdd || *action.sheet() == SheetKind::Login;
    default:
      return false;
  }
}

}  // namespace tavn::settings_model
