// SPDX-License-Identifier: Apache-2.0
#include "flow/check_report.h"

#include "ime_core/json/json_write.h"
#include "product/version.h"

namespace tavn::updater {

UpdateState update_state(const ReleaseInfo& release) {
  if (release.version_code <= kVersionCode) return UpdateState::UpToDate;
  if (release.min_supported_code > kVersionCode) return UpdateState::Required;
  return UpdateState::Available;
}

std::string_view update_state_name(UpdateState state) {
  switch (state) {
    case UpdateState::UpToDate:
      return "uptodate";
    case UpdateState::Available:
      return "available";
    case UpdateState::Required:
      return "required";
  }
  return "uptodate";
}

std::string check_report_json(const ReleaseInfo& release) {
  std::string out = "{\"localCode\":" + std::to_string(kVersionCode) + ",\"localName\":";
  append_json_string(out, kProductVersion);
  out += ",\"notes\":";
  append_json_string(out, release.notes);
  out += ",\"remoteCode\":" + std::to_string(release.version_code) + ",\"remoteName\":";
  append_json_string(out, release.version_name);
  out += ",\"state\":";
  append_json_string(out, update_state_name(update_state(release)));
  out += '}';
  return out;
}

}  // namespace tavn::updater
