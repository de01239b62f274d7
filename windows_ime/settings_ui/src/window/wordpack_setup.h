// SPDX-License-Identifier: Apache-2.0
#pragma once
// The word packs joined to the window: the drain's handler of WordPacksLoaded, the word-pack job
// in the page jobs' and row actions' slots, and the dispatcher's work for the confirmed
// RemoveWordPack. Once, before the window is made.
namespace tavn::settings_window {

void install_wordpack_jobs();

}  // namespace tavn::settings_window
