// SPDX-License-Identifier: Apache-2.0
#include "control/handler_context.h"
#include "control/control_handlers.h"
#include "control/pack_languages.h"
#include "engine_mgr/engine_manager.h"
#include "engine_mgr/language_load.h"
#include "product/version.h"
#include "session/input_session.h"
#include "session/key_utils.h"
#include "store/signed_in_account.h"

namespace tavn {

// Puts together one status answer from build constants, the settings store, the pack folders and
// the connection count. Each pack language is checked against the installed root, and those that
// fail the check are then looked up in the bundle folder.
ServiceStatus build_service_status(ServiceContext& context) {
  const PackDirs& dirs = context_engine_manager(context).pack_dirs;
  ServiceStatus status;
  status.build = std::string(kServiceBuild);
  status.version_code = kVersionCode;
  status.config_version = client_config_version(*context.settings);
  std::vector<Language> not_installed;
  for (const PackLanguage& entry : kPackLanguages) {
    if (installation_verified(dirs.installed_root, entry.language)) {
      status.installed_langs.emplace_back(language_code(entry.language));
    } else {
      not_installed.push_back(entry.language);
    }
  }
  // Only languages that failed the check are passed on, so one with a verified installation is not
  // looked up in the bundle.
  for (Language language : list_language_codes(dirs.bundle_dir, not_installed)) {
    status.available_langs.emplace_back(language_code(language));
  }
  status.logged_in = signed_in_account(*context.settings).has_value();
  status.connections = context.live_connections.load();
  return status;
}

}  // namespace tavn
