// SPDX-License-Identifier: Apache-2.0
#include "private_field.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "edit_session.h"
#include "sim/host.h"

namespace tavn::tip {
namespace {

using tsf::InputScope;

constexpr tsf::TfClientId kClient = 7;

struct Probes {
  bool scope_found = false;
  bool password = false;
  bool restricted = false;
};

struct Declared {
  std::size_t start = 0;
  std::size_t end = 10;
  std::vector<InputScope> scopes;
};

struct Case {
  std::string name;
  std::optional<Declared> declared;   // none: the application declares no scopes at all
  std::vector<sim::Anchors> selections = {{3, 3}};
  std::optional<com::HRESULT> list_failure;
  Probes expected;
};

// The three probes in one read session of a field "0123456789" set up as the case says.
Probes probe(const Case& c) {
  sim::SimHost host;
  const com::ComPtr<sim::SimContext> context = host.focus_new_document(u"0123456789");
  if (c.declared) context->set_input_scopes(c.declared->start, c.declared->end, c.declared->scopes);
  context->set_selections(c.selections);
  if (c.list_failure) context->input_scopes().fail_get_input_scopes(*c.list_failure);
  const tsf::ULONG references = context->reference_count();

  Probes found;
  EXPECT_EQ(RunSyncReadSession(context.get(), kClient,
                               [&](tsf::TfEditCookie cookie) {
                                 found.scope_found = static_cast<bool>(contextInputScope(context.get(), cookie));
                                 found.password = isPasswordField(context.get(), cookie);
                                 found.restricted = isRestrictedField(context.get(), cookie);
                                 return com::S_OK;
                               }),
            com::S_OK);
  // Every property, scope object and selection range was let go.
  EXPECT_EQ(context->input_scopes().live_objects(), 0);
  EXPECT_EQ(context->reference_count(), references);
  return found;
}

Declared field(std::vector<InputScope> scopes) { return Declared{0, 10, std::move(scopes)}; }

TEST(PrivateField, TheSelectionsDeclaredScopesMakeAFieldPasswordRestrictedOrNeither) {
  constexpr Probes kPlain{true, false, false};
  constexpr Probes kRestricted{true, false, true};
  constexpr Probes kPassword{true, true, true};
  constexpr Probes kNoScope{false, false, false};
  const Case cases[] = {
      {"default", field({tsf::IS_DEFAULT}), {{3, 3}}, std::nullopt, kPlain},
      {"default and password", field({tsf::IS_DEFAULT, tsf::IS_PASSWORD}), {{3, 3}}, std::nullopt, kPassword},
      {"mail address", field({tsf::IS_EMAIL_SMTPEMAILADDRESS}), {{3, 3}}, std::nullopt, kRestricted},
      {"mail user name", field({tsf::IS_EMAIL_USERNAME}), {{3, 3}}, std::nullopt, kRestricted},
      {"url", field({tsf::IS_URL}), {{3, 3}}, std::nullopt, kRestricted},
      {"digits", field({tsf::IS_DIGITS}), {{3, 3}}, std::nullopt, kRestricted},
      {"number", field({tsf::IS_NUMBER}), {{3, 3}}, std::nullopt, kRestricted},
      {"telephone", field({tsf::IS_DEFAULT, tsf::IS_TELEPHONE_FULLTELEPHONENUMBER}), {{3, 3}}, std::nullopt,
       kRestricted},
      {"login name", field({tsf::IS_LOGINNAME}), {{3, 3}}, std::nullopt, kPlain},
      {"full name", field({tsf::IS_PERSONALNAME_FULLNAME}), {{3, 3}}, std::nullopt, kPlain},
      {"one character", field({tsf::IS_ONECHAR}), {{3, 3}}, std::nullopt, kPlain},
      {"file path", field({tsf::IS_FILE_FULLFILEPATH}), {{3, 3}}, std::nullopt, kPlain},
      {"a selection of several units", field({tsf::IS_PASSWORD}), {{2, 6}}, std::nullopt, kPassword},
      // What cannot be read counts as not private.
      {"two selections", field({tsf::IS_PASSWORD}), {{1, 1}, {3, 3}}, std::nullopt, kNoScope},
      {"no property", std::nullopt, {{3, 3}}, std::nullopt, kNoScope},
      {"the password field is elsewhere", Declared{6, 10, {tsf::IS_PASSWORD}}, {{3, 3}}, std::nullopt, kNoScope},
      {"empty scope list", field({}), {{3, 3}}, std::nullopt, kPlain},
      {"failing scope list", field({tsf::IS_PASSWORD}), {{3, 3}}, com::E_FAIL, kPlain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Probes found = probe(c);
    EXPECT_EQ(found.scope_found, c.expected.scope_found);
    EXPECT_EQ(found.password, c.expected.password);
    EXPECT_EQ(found.restricted, c.expected.restricted);
  }
}

TEST(PrivateField, AMissingContextIsNoPrivateField) {
  EXPECT_FALSE(contextInputScope(nullptr, 1));
  EXPECT_FALSE(isPasswordField(nullptr, 1));
  EXPECT_FALSE(isRestrictedField(nullptr, 1));
}

}  // namespace
}  // namespace tavn::tip
