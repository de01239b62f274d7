// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner/owner_error.h"

#include <gtest/gtest.h>

#include "ime_core/engine_owner/last_error.h"

namespace tavn {
namespace {

// Builds owner errors, from plain kinds up to a nested infeasibility proof, and checks the text
// each renders to, the status it maps to and what reporting it leaves in the last-error slot. The
// two helpers keep the case table short: one makes rationals from decimal strings, the other makes
// revision errors that carry no payload. rat dereferences the result of Rat::make unchecked, so it
// must be given a valid fraction. Two further tests pin the order of the event names and the
// handling of a NUL inside a message.
Rat rat(const char* numerator, const char* denominator) {
  return *Rat::make(mpz_class(numerator), mpz_class(denominator));
}

OwnerError revision(ModelRevisionKind kind) { return OwnerError::choice(ModelRevisionError{kind, std::monostate{}}); }

TEST(OwnerError, RenderingsAndStatuses) {
  InfeasibleCertificate proof;
  proof.fields = {ChoiceFeature{"a", std::nullopt}, ChoiceFeature{"a", "b"}};
  proof.cuts.push_back(Cut{{1, -1}, rat("1", "2")});
  // The numerator is -2^70, too wide for 64 bits, and the first coefficient is the smallest signed
  // 64-bit value. Both must come out in full decimal digits.
  proof.cuts.push_back(Cut{{INT64_MIN, 1}, rat("-1180591620717411303424", "3")});
  proof.ray.push_back(RayEntry{0, rat("1", "1")});
  // The index is 2^64 - 1, so a rendering that went through a signed 64-bit type would print -1
  // here.
  proof.ray.push_back(RayEntry{18446744073709551615u, rat("0", "1")});

  struct Case {
    OwnerError error;
    std::string rendering;
    std::int32_t status;
  };
  // Renderings nest from the outside in: a correction that failed with "stuck" becomes
  // Choice(Correction(Failed("stuck"))). In this table Closed alone maps to -2, WrongOwner and
  // WrongOrder map to -3, and the other rows map to -4.
  const Case cases[] = {
      {OwnerError::plain(OwnerErrorKind::Closed), "Closed", -2},
      {OwnerError::plain(OwnerErrorKind::WrongOwner), "WrongOwner", -3},
      {OwnerError::plain(OwnerErrorKind::WrongOrder), "WrongOrder", -3},
      {OwnerError::plain(OwnerErrorKind::StaleAuthority), "StaleAuthority", -4},
      {OwnerError::plain(OwnerErrorKind::WriterChanged), "WriterChanged", -4},
      {OwnerError::plain(OwnerErrorKind::Overflow), "Overflow", -4},
      {OwnerError::event(ChoiceEventError::AlreadyAccepted), "Event(AlreadyAccepted)", -4},
      {OwnerError::event(ChoiceEventError::InvalidPage), "Event(InvalidPage)", -4},
      {OwnerError::event(ChoiceEventError::Overflow), "Event(Overflow)", -4},
      {OwnerError::query("a\"b"), R"(Query("a\"b"))", -4},
      {OwnerError::query("x\\\n\r\t\x01\x7f" "中"), "Query(\"x\\\\\\n\\r\\t\\u{1}\\u{7f}中\")", -4},
      {revision(ModelRevisionKind::InvalidDecay), "Choice(InvalidDecay)", -4},
      {revision(ModelRevisionKind::RevisionOverflow), "Choice(RevisionOverflow)", -4},
      {OwnerError::choice({ModelRevisionKind::InvalidEvidence, std::string("no row")}),
       R"(Choice(InvalidEvidence("no row")))", -4},
      {OwnerError::choice({ModelRevisionKind::Correction, CorrectionFailure{std::string("stuck")}}),
       R"(Choice(Correction(Failed("stuck"))))", -4},
      {OwnerError::choice({ModelRevisionKind::Storage, ModelError{ModelErrorKind::Platform, "OS Error: 5"}}),
       R"(Choice(Storage(StorageError { kind: Platform, message: "OS Error: 5" })))", -4},
      {OwnerError::storage({ModelErrorKind::InvalidInput, "persistent owner requires a local installation identity"}),
       R"(Storage(StorageError { kind: InvalidInput, message: "persistent owner requires a local installation identity" }))",
       -4},
      {OwnerError::choice({ModelRevisionKind::Correction, CorrectionFailure{proof}}),
       R"(Choice(Correction(Infeasible { fields: [Word("a"), Pair("a", "b")], cuts: [Cut { a: [1, -1], b: Rat { n: 1, d: 2 } }, )"
       R"(Cut { a: [-9223372036854775808, 1], b: Rat { n: -1180591620717411303424, d: 3 } }], )"
       R"(ray: [(0, Rat { n: 1, d: 1 }), (18446744073709551615, Rat { n: 0, d: 1 })] })))",
       -4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render_owner_error(c.error), c.rendering);
    EXPECT_EQ(owner_error_status(c.error), c.status) << c.rendering;
    EXPECT_EQ(report_owner_error(c.error), c.status) << c.rendering;
    // The slot holds what report_owner_error just stored, so this check has to follow the report
    // of the same case.
    EXPECT_EQ(engine_last_error(), "engine owner: " + c.rendering);
  }
}

TEST(OwnerError, EveryEventHasItsOwnName) {
  const char* names[] = {"InvalidPage",     "InvalidSyllable",  "WrongAuthority",   "WrongQuery",      "WrongContext",
                         "InvalidRow",      "Unpublished",      "InvalidEdit",      "InvalidSelection", "InvalidUndo",
                         "InvalidTerminal", "HostTextMismatch", "StaleProspective", "AlreadyAccepted", "Overflow"};
  // The index is cast straight to the enum, so the array must follow the order of the enumerator
  // values: InvalidPage is 0, AlreadyAccepted 13 and Overflow 14.
  for (std::size_t i = 0; i < std::size(names); ++i)
    EXPECT_EQ(choice_event_name(static_cast<ChoiceEventError>(i)), names[i]);
}

TEST(OwnerError, ANulInsideAMessageNeverEmptiesTheSlot) {
  // The explicit length of 12 (6 + 1 + 5) keeps the NUL and the text behind it. Without it the
  // string would end at "before".
  const std::string text("before\0after", 12);
  EXPECT_EQ(report_owner_error(OwnerError::query(text)), -4);
  EXPECT_EQ(engine_last_error(), R"(engine owner: Query("before\0after"))");
}

}  // namespace
}  // namespace tavn
