// SPDX-License-Identifier: Apache-2.0
// The end of an edit of a context: what changed, and OnEndEdit on its text edit sinks.
#include <algorithm>

#include "sim/contexts.h"

namespace tavn::sim {
namespace {

bool same_selections(const std::vector<Selection>& before, const std::vector<Selection>& after) {
  return std::equal(before.begin(), before.end(), after.begin(), after.end(),
                    [](const Selection& a, const Selection& b) {
                      return a.anchors == b.anchors && a.style.ase == b.style.ase &&
                             a.style.fInterimChar == b.style.fInterimChar;
                    });
}

}  // namespace

void SimContext::begin_edit() {
  store_.forget_changes();
  selections_before_edit_ = selections();
}

std::size_t SimContext::end_edit() {
  EditOutcome outcome{!same_selections(selections_before_edit_, selections()), store_.changed()};
  // What a sink does while it hears of this edit belongs to no edit of the host's.
  store_.forget_changes();
  selections_before_edit_.clear();
  if (!outcome.any()) return 0;
  return notify_end_edit(std::move(outcome));
}

std::size_t SimContext::notify_end_edit(EditOutcome outcome) {
  const ComPtr<SimEditRecord> record = SimEditRecord::create(*this, std::move(outcome));
  return call_text_edit_sinks(record.get());
}

std::size_t SimContext::notify_end_edit_without_record() { return call_text_edit_sinks(nullptr); }

std::size_t SimContext::call_text_edit_sinks(tsf::ITfEditRecord* record) {
  const auto sinks = text_edit_sinks_.sinks_of<tsf::ITfTextEditSink>(tsf::IID_ITfTextEditSink);
  if (sinks.empty()) return 0;
  // The sinks may read the context, not write it: the cookie is of a read session for the call.
  const ComPtr<SimContext> keep_alive(this);
  (void)sessions_->run_host_session(*this, LockMode::Read, [&](TfEditCookie cookie) {
    for (const auto& sink : sinks) (void)sink->OnEndEdit(static_cast<tsf::ITfContext*>(this), cookie, record);
    return com::S_OK;
  });
  return sinks.size();
}

}  // namespace tavn::sim
