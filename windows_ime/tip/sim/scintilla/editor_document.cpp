// SPDX-License-Identifier: Apache-2.0
#include "sim/scintilla/editor_document.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "sim/scintilla/editor_view.h"
#include "tip/scintilla/scintilla_messages.h"

namespace tavn::sim::scintilla {
namespace {

namespace sci = ::tavn::scintilla;

// Keeps the shared documents findable by address and carries out their edits. The table holds weak
// references that create() enters and the destructor removes, so it never keeps a document alive.
// An edit goes through replace(), which calls back into the attached views around each half of the
// change.
struct Registry {
  std::mutex mutex;
  std::map<std::int64_t, std::weak_ptr<EditorDocument>> documents;
};

// Allocated once and never deleted, so a document destroyed during static destruction can still
// lock the mutex.
Registry& registry() {
  static Registry* const table = new Registry;
  return *table;
}

}  // namespace

std::shared_ptr<EditorDocument> EditorDocument::create() {
  auto document = std::make_shared<EditorDocument>();
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.documents[document->pointer()] = document;
  return document;
}

std::shared_ptr<EditorDocument> EditorDocument::find(std::int64_t pointer) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto found = r.documents.find(pointer);
  // lock() gives null for a document whose last owner has gone but whose destructor has not yet
  // erased the entry.
  return found == r.documents.end() ? nullptr : found->second.lock();
}

std::size_t EditorDocument::live_count() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.documents.size();
}

EditorDocument::~EditorDocument() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.documents.erase(pointer());
}

bool EditorDocument::replace(std::int64_t from, std::int64_t to, std::string_view bytes) {
  if (read_only_) return false;
  from = std::clamp<std::int64_t>(from, 0, length());
  // Clamping to from turns a reversed range into an insertion point: with ten bytes, (4, 2)
  // becomes (4, 4) and (8, 15) becomes (8, 10).
  to = std::clamp<std::int64_t>(to, from, length());
  // A view may go while it is told (its parent destroys it): tell a copy of the list.
  const auto tell = [this](std::int32_t type, std::int64_t position, std::int64_t count) {
    const std::vector<EditorView*> views = views_;
    for (EditorView* view : views) {
      // The second look skips a view that an earlier callback detached; one attached meanwhile is
      // not told of this step.
      if (std::find(views_.begin(), views_.end(), view) != views_.end()) view->document_changed(type, position, count);
    }
  };
  if (to > from) {
    tell(sci::kModBeforeDelete, from, to - from);
    bytes_.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    tell(sci::kModDeleteText | sci::kPerformedUser, from, to - from);
  }
  if (!bytes.empty()) {
    const auto count = static_cast<std::int64_t>(bytes.size());
    tell(sci::kModBeforeInsert, from, count);
    bytes_.insert(static_cast<std::size_t>(from), bytes);
    tell(sci::kModInsertText | sci::kPerformedUser, from, count);
  }
  return true;
}

void EditorDocument::attach(EditorView* view) { views_.push_back(view); }

void EditorDocument::detach(EditorView* view) { std::erase(views_, view); }

}  // namespace tavn::sim::scintilla
