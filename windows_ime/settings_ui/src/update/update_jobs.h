#pragma once
// The about page's two update actions, given their jobs: the check and the install each run on a
// job thread and end with their one result. Window thread only.
namespace tavn::settings_update {

// Fills the row actions' update slots.
void install_update_jobs();

}  // namespace tavn::settings_update
