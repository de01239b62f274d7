#pragma once
// What the pages are built from besides the catalog: the data the settings program has loaded
// (account, sync, devices, word packs, phrases, translation and offline state). The window holds
// it, its reload fills it, and only the page builders read it.
namespace tavn::settings_model {

struct PageData {
  // The negation of the onboarding_done setting, taken at load.
  bool show_welcome = false;
};

}  // namespace tavn::settings_model
