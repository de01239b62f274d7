// SPDX-License-Identifier: Apache-2.0
#pragma once
// Sessions of one language with its embedded key layout and chosen settings, and keys pressed on
// them by name, for the tests of the key rules.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "keymap/embedded_layouts.h"
#include "keymap/key_names.h"
#include "log/log_sink.h"
#include "rules/language_rules.h"
#include "session/input_session.h"

namespace tavn::testdata {

inline std::unique_ptr<InputSession> rules_session(Language language,
                                                   const std::function<void(Settings&)>& change = {}) {
  auto session = std::make_unique<InputSession>();
  session->language = language;
  session->language_rules = &language_rules_for(language);
  NullLogSink log;
  if (auto layout = layout_json_for(language, log)) session->rule_tables = std::make_shared<const KeyLayout>(*layout);
  Settings settings;
  if (change) change(settings);
  session->settings = std::make_shared<const Settings>(settings);
  return session;
}

inline const KeyName& named_key(std::string_view name) {
  const KeyName* key = key_by_name(name);
  if (key == nullptr) throw std::invalid_argument("no key " + std::string(name));
  return *key;
}

inline void set_recent(SessionComposition& session, std::u32string_view chars) {
  session.recent_chars.assign(chars.begin(), chars.end());
}

}  // namespace tavn::testdata
