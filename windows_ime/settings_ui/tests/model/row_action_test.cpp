// SPDX-License-Identifier: Apache-2.0
// Row actions as values: which payload each kind carries, the accessors, equality, the sheets of
// backup history, and which actions are drawn emphasised.
#include "model/row_action.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tavn::settings_model {
namespace {

using K = RowActionKind;
using P = RowActionPayload;

// The count rests on RetryWordPacks having the highest value and on the values running from 0
// without gaps, since the loops below cast each number under it to a kind. A kind added after
// RetryWordPacks would be left out of both loops and no test would fail for it.
constexpr int kKindCount = static_cast<int>(K::RetryWordPacks) + 1;

// Written out by hand rather than derived from payload_of, so the two can disagree. A position
// kind missing here falls through to P::None in expected_payload, and the comparison then fails
// for that kind.
const std::set<K> kPositionKinds = {K::StartDeviceRename, K::RemoveDevice,         K::EditPhrase,
                                    K::TogglePhrasePin,   K::DeletePhrase,         K::CopyClipboardEntry,
                                    K::DeleteClipboardEntry, K::RemoveEnglishApp,   K::ToggleFaq,
                                    K::OpenRecentTranslation};
const std::set<K> kLanguageKinds = {K::BackupNow,         K::RestoreBackup,     K::ShowBackupHistory,
                                    K::DeleteBackup,      K::UnloadLanguagePack, K::ExportLexiconJson,
                                    K::ImportLexiconJson, K::ExportLexiconText,  K::ClearLexicon};

// The three kinds that are alone in their payload type come first, then the two sets. Whatever is
// left counts as having no payload, so a new kind that carries one must be entered here or in a
// set.
P expected_payload(K kind) {
  if (kind == K::OpenSheet) return P::Sheet;
  if (kind == K::MovePdfPage) return P::Step;
  if (kind == K::OpenTool) return P::Tool;
  if (kPositionKinds.contains(kind)) return P::Position;
  if (kLanguageKinds.contains(kind)) return P::Language;
  return P::None;
}

// Any kind, with a payload of the type it carries.
RowAction sample(K kind) {
  // The factory is picked by payload_of, because a kind paired with the wrong factory ends the
  // process, as the death tests below show. Position 3, Mvf, step -1 and "ocr" are arbitrary
  // fillers. The sheet is not: which sheet is opened decides whether OpenSheet is emphasised.
  switch (payload_of(kind)) {
    case P::Sheet: return RowAction::open_sheet(SheetKind::DeviceName);
    case P::Position: return RowAction::at(kind, 3);
    case P::Language: return RowAction::for_language(kind, Language::Mvf);
    case P::Step: return RowAction::move_pdf_page(-1);
    case P::Tool: return RowAction::open_tool("ocr");
    case P::None: break;
  }
  return RowAction(kind);
}

TEST(PayloadOf, EachKindFamilyCarriesItsPayload) {
  for (int i = 0; i < kKindCount; ++i) {
    const auto kind = static_cast<K>(i);
    // The number is streamed because a failure inside the loop would otherwise not tell which kind
    // it was.
    EXPECT_EQ(payload_of(kind), expected_payload(kind)) << "kind " << i;
  }
  // Spot checks that the families above are not empty by mistake.
  EXPECT_EQ(payload_of(K::EditPhrase), P::Position);
  EXPECT_EQ(payload_of(K::ShowBackupHistory), P::Language);
  EXPECT_EQ(payload_of(K::FinishWelcome), P::None);
  EXPECT_EQ(payload_of(K::SubmitDeviceRename), P::None);
}

TEST(RowActionAccessors, OnlyTheAccessorOfThePayloadAnswers) {
  const RowAction sheet = RowAction::open_sheet(SheetKind::Login);
  // Accessors answer with a pointer, null when the action carries another payload. ASSERT ends the
  // test here, so the next line never dereferences null.
  ASSERT_NE(sheet.sheet(), nullptr);
  EXPECT_EQ(*sheet.sheet(), SheetKind::Login);
  EXPECT_EQ(sheet.kind(), K::OpenSheet);
  EXPECT_EQ(sheet.position(), nullptr);
  EXPECT_EQ(sheet.language(), nullptr);
  EXPECT_EQ(sheet.step(), nullptr);
  EXPECT_EQ(sheet.tool(), nullptr);

  const RowAction position = RowAction::at(K::DeletePhrase, 41);
  ASSERT_NE(position.position(), nullptr);
  // The position is unsigned, hence 41U; a plain 41 would compare signed with unsigned.
  EXPECT_EQ(*position.position(), 41U);
  EXPECT_EQ(position.kind(), K::DeletePhrase);
  EXPECT_EQ(position.sheet(), nullptr);

  const RowAction language = RowAction::for_language(K::BackupNow, Language::MnCyrl);
  ASSERT_NE(language.language(), nullptr);
  EXPECT_EQ(*language.language(), Language::MnCyrl);
  EXPECT_EQ(language.position(), nullptr);

  const RowAction step = RowAction::move_pdf_page(1);
  ASSERT_NE(step.step(), nullptr);
  EXPECT_EQ(*step.step(), 1);
  EXPECT_EQ(step.kind(), K::MovePdfPage);

  const RowAction tool = RowAction::open_tool("offline_ai");
  ASSERT_NE(tool.tool(), nullptr);
  EXPECT_EQ(*tool.tool(), "offline_ai");
  EXPECT_EQ(tool.kind(), K::OpenTool);

  // A kind without a payload goes through the constructor directly, and then all five accessors
  // must give null.
  const RowAction plain(K::FinishWelcome);
  EXPECT_EQ(plain.kind(), K::FinishWelcome);
  EXPECT_EQ(plain.sheet(), nullptr);
  EXPECT_EQ(plain.position(), nullptr);
  EXPECT_EQ(plain.language(), nullptr);
  EXPECT_EQ(plain.step(), nullptr);
  EXPECT_EQ(plain.tool(), nullptr);
}

TEST(RowActionEquality, SameKindAndEqualPayload) {
  EXPECT_EQ(RowAction(K::ExportPhrases), RowAction(K::ExportPhrases));
  // Neither kind has a payload, so the kind alone must make these two differ.
  EXPECT_NE(RowAction(K::ExportPhrases), RowAction(K::ImportPhrases));
  EXPECT_NE(RowAction(K::AddPhrase), RowAction(K::SavePhrase));

  EXPECT_EQ(RowAction::open_sheet(SheetKind::PhraseAdd), RowAction::open_sheet(SheetKind::PhraseAdd));
  EXPECT_NE(RowAction::open_sheet(SheetKind::PhraseAdd), RowAction::open_sheet(SheetKind::PhraseEdit));
  EXPECT_EQ(RowAction::at(K::EditPhrase, 2), RowAction::at(K::EditPhrase, 2));
  EXPECT_NE(RowAction::at(K::EditPhrase, 2), RowAction::at(K::EditPhrase, 3));
  // The same position under another kind is another action.
  EXPECT_NE(RowAction::at(K::EditPhrase, 2), RowAction::at(K::DeletePhrase, 2));
  EXPECT_NE(RowAction::for_language(K::BackupNow, Language::Mvf), RowAction::for_language(K::BackupNow, Language::Zh));
  // Language and payload type agree here and only the kind differs, so comparing payloads alone
  // would wrongly call them equal.
  EXPECT_NE(RowAction::for_language(K::BackupNow, Language::Mvf),
            RowAction::for_language(K::RestoreBackup, Language::Mvf));
  EXPECT_NE(RowAction::move_pdf_page(-1), RowAction::move_pdf_page(1));

  // Tool names compare by their text, not by where it is stored.
  const std::string owned = "voice";
  // The string's characters and the literal's lie at different addresses, so a comparison of
  // pointers would fail here.
  EXPECT_EQ(RowAction::open_tool(owned), RowAction::open_tool("voice"));
  EXPECT_NE(RowAction::open_tool("voice"), RowAction::open_tool("ocr"));

  // Actions are copies: changing one leaves the other.
  RowAction copy = RowAction::at(K::ToggleFaq, 1);
  const RowAction original = copy;
  // The original was taken while the position was still 1. Had the two shared their payload, this
  // assignment would turn it into 2.
  copy = RowAction::at(K::ToggleFaq, 2);
  EXPECT_EQ(*original.position(), 1U);
}

TEST(RowActionConstruction, AKindThatNeedsAPayloadCannotBeMadeWithout) {
  // EXPECT_DEATH runs the statement in a child process and passes when that process dies. The
  // empty pattern matches whatever is printed, so the message is left open and only the refusal is
  // tested.
  EXPECT_DEATH(RowAction{K::OpenSheet}, "");
  EXPECT_DEATH(RowAction{K::EditPhrase}, "");
  // Here a payload is given but of the wrong type: BackupNow takes a language, not a position. The
  // next line tries the reverse, a language for a kind that takes a position.
  EXPECT_DEATH(RowAction::at(K::BackupNow, 0), "");
  EXPECT_DEATH(RowAction::for_language(K::EditPhrase, Language::Zh), "");
}

TEST(BackupHistorySheet, EveryLanguageRoundTripsAndOtherSheetsHaveNone) {
  for (const Language language : {Language::Bo, Language::Mvf, Language::MnCyrl, Language::Ug, Language::KkArab,
                                  Language::Zh, Language::Latin}) {
    const SheetKind sheet = backup_history_sheet(language);
    // A history sheet has the same number as its language, which is what lets a sheet be turned
    // back into its language. Renumbering either enum alone breaks this line.
    EXPECT_EQ(static_cast<int>(sheet), static_cast<int>(language));
    EXPECT_EQ(backup_history_language(sheet), language);
  }
  // These sheets must lie outside the language numbers. One that shared a number with a language
  // would come back as that language's history instead of nullopt.
  for (const SheetKind sheet : {SheetKind::PhraseAdd, SheetKind::PhraseEdit, SheetKind::DeviceName,
                                SheetKind::SyncPairing, SheetKind::EnglishApps, SheetKind::FuzzyPinyin,
                                SheetKind::Login}) {
    EXPECT_EQ(backup_history_language(sheet), std::nullopt) << static_cast<int>(sheet);
  }
}

TEST(IsEmphasized, SigningInWelcomePhrasesDeviceNameFilesAndTwoSheets) {
  // The full list of emphasised kinds apart from OpenSheet. The loop expects false for every kind
  // not named here, so a kind that gains emphasis must be added.
  const std::set<K> emphasised = {K::SignIn,     K::FinishWelcome,      K::AddPhrase,
                                  K::SavePhrase, K::SubmitDeviceRename, K::ChooseBatchOcrFiles};
  for (int i = 0; i < kKindCount; ++i) {
    const auto kind = static_cast<K>(i);
    // OpenSheet has no single answer, since its emphasis depends on the sheet it carries; the next
    // test covers it.
    if (kind == K::OpenSheet) continue;
    EXPECT_EQ(is_emphasized(sample(kind)), emphasised.contains(kind)) << "kind " << i;
  }
}

TEST(IsEmphasized, OpenSheetOnlyForTheAddPhraseAndSignInSheets) {
  struct Case {
    SheetKind sheet;
    bool emphasised;
  };
  // Both outcomes are listed, so a rule that emphasised every OpenSheet would fail on the false
  // rows. PhraseAdd and PhraseEdit differ although they are sheets for the same kind of item.
  const Case cases[] = {
      {SheetKind::PhraseAdd, true},
      {SheetKind::Login, true},
      {SheetKind::PhraseEdit, false},
      {SheetKind::DeviceName, false},
      {SheetKind::SyncPairing, false},
      {SheetKind::EnglishApps, false},
      {SheetKind::FuzzyPinyin, false},
      {backup_history_sheet(Language::Bo), false},
      {backup_history_sheet(Language::Mvf), false},
      {backup_history_sheet(Language::Latin), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_emphasized(RowAction::open_sheet(c.sheet)), c.emphasised) << static_cast<int>(c.sheet);
  }
}

}  // namespace
}  // namespace tavn::settings_model
