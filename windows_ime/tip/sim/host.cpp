// SPDX-License-Identifier: Apache-2.0
#include "sim/host.h"

#include <utility>

#include "sim/registration.h"
#include "tip/tsf/tsf_guids.h"

namespace tavn::sim {

// Builds the host's shared state, and handles its teardown and the life of a text service.
// Cookies, sessions, atoms and the active profile are shared pointers, because documents and class
// objects made here use them too. A text service passes from module to class factory to instance
// to ActivateEx, and unloading goes the other way: deactivate, release, then close the module. A
// module that cannot close yet moves to kept_modules_ and is tried again when the host goes.
SimHost::SimHost()
    : cookies_(std::make_shared<SinkCookies>()),
      sessions_(std::make_shared<EditSessions>()),
      atoms_(std::make_shared<GuidAtoms>()),
      active_profile_(std::make_shared<ActiveProfile>()),
      thread_manager_(ThreadManager::create(cookies_)),
      stack_listener_(std::make_shared<StackListener>(StackListener{thread_manager_.get()})) {
  set_category_mgr_present(true);
  set_profile_mgr_present(true);
}

SimHost::~SimHost() {
  // The application closes its windows first: a text service's subclass hears WM_NCDESTROY while
  // its code is surely still loaded.
  windows_.destroy_all();
  (void)unload_text_service();
  // Queued sessions hold references to text service objects and to contexts, so they go before the
  // documents are taken down.
  sessions_->drop_queued();
  // The text service is gone: nobody hears the teardown.
  stack_listener_->thread_manager = nullptr;
  // Sinks are released before the pop, while the contexts are still on the stack where
  // release_context_sinks finds them.
  for (const ComPtr<SimDocumentMgr>& document : documents_) {
    document->release_context_sinks();
    (void)document->Pop(tsf::TF_POPF_ALL);
  }
  documents_.clear();
  thread_manager_->release_everything();
  category_class_.reset();
  profiles_class_.reset();
  give_back_foreground();
  // What the text service left advised is gone now: a module kept for it may close.
  for (TextServiceModule& kept : kept_modules_) (void)kept.close_if_unloadable();
}

Compartment& SimHost::open_close_compartment() const {
  return thread_manager_->compartment(tsf::GUID_COMPARTMENT_KEYBOARD_OPENCLOSE);
}

void SimHost::set_category_mgr_present(bool present) {
  if (!present) {
    category_class_.reset();
    return;
  }
  // Asking for presence twice keeps the existing registration. If registering fails below, the
  // optional stays empty and a later call tries again.
  if (category_class_) return;
  auto registered = ClassRegistration::register_class(
      tsf::CLSID_TF_CategoryMgr,
      [atoms = atoms_](const IID& iid, void** out) { return CategoryManager::create(atoms)->QueryInterface(iid, out); });
  if (registered) category_class_.emplace(std::move(*registered));
}

void SimHost::set_profile_mgr_present(bool present) {
  if (!present) {
    profiles_class_.reset();
    return;
  }
  if (profiles_class_) return;
  // The factory captures the shared profile state instead of a copy, so managers made later see
  // what set_active_profile changed in the meantime.
  auto registered = ClassRegistration::register_class(
      tsf::CLSID_TF_InputProcessorProfiles, [active = std::shared_ptr<const ActiveProfile>(active_profile_)](
                                                const IID& iid, void** out) {
        return ProfileManager::create(active)->QueryInterface(iid, out);
      });
  if (registered) profiles_class_.emplace(std::move(*registered));
}

ComPtr<SimDocumentMgr> SimHost::create_document_mgr() {
  // The host keeps its own reference, so a document manager lives until the host goes even when
  // the caller drops the one returned.
  documents_.push_back(SimDocumentMgr::create(sessions_, cookies_, stack_listener_));
  return documents_.back();
}

std::expected<void, LoadError> SimHost::load_text_service(const std::filesystem::path& module,
                                                          const TextServiceLoad& load) {
  // Checked before the module is opened, so a second load leaves the running service and its
  // module untouched.
  if (text_service_) return std::unexpected(LoadError{LoadFailure::AlreadyActive, com::E_UNEXPECTED, {}});
  auto opened = TextServiceModule::open(module);
  if (!opened) return std::unexpected(opened.error());

  // Whatever fails from here lets the module go, or keeps it when something of it is still held.
  auto give_up = [&](LoadFailure failure, HRESULT status) -> std::unexpected<LoadError> {
    if (!opened->close_if_unloadable()) kept_modules_.push_back(std::move(*opened));
    return std::unexpected(LoadError{failure, status, module.string()});
  };
  ComPtr<com::IClassFactory> factory;
  HRESULT status = opened->get_class_object(load.clsid, com::IID_IClassFactory, reinterpret_cast<void**>(factory.put()));
  if (com::failed(status) || !factory) return give_up(LoadFailure::NoClassObject, status);
  ComPtr<tsf::ITfTextInputProcessorEx> service;
  status = factory->CreateInstance(nullptr, tsf::IID_ITfTextInputProcessorEx, reinterpret_cast<void**>(service.put()));
  // The factory is an object of the module; it is released here so that it does not keep the
  // module from closing if creation failed.
  factory.reset();
  if (com::failed(status) || !service) return give_up(LoadFailure::CannotCreate, status);
  // The module is in its member before activation, so module_loaded() is already true while
  // ActivateEx runs.
  module_.emplace(std::move(*opened));
  if (auto activated = activate_text_service(service.get(), load.activate_flags); !activated) {
    // The failed activation dropped the host's reference; this local is the other one, and it must
    // go before the module is asked whether it can close, since closing would unload the code its
    // Release runs.
    service.reset();
    TextServiceModule failed_module = std::move(*module_);
    module_.reset();
    if (!failed_module.close_if_unloadable()) kept_modules_.push_back(std::move(failed_module));
    // Activation does not know the path and leaves detail empty, so it is filled in here.
    activated.error().detail = module.string();
    return activated;
  }
  return {};
}

std::expected<void, LoadError> SimHost::load_registered_text_service(const TextServiceLoad& load) {
  const auto server = registered_server_path(load.clsid);
  if (!server) return std::unexpected(server.error());
  return load_text_service(*server, load);
}

std::expected<void, LoadError> SimHost::activate_text_service(tsf::ITfTextInputProcessorEx* service, DWORD flags) {
  if (service == nullptr) return std::unexpected(LoadError{LoadFailure::CannotCreate, com::E_INVALIDARG, {}});
  if (text_service_) return std::unexpected(LoadError{LoadFailure::AlreadyActive, com::E_UNEXPECTED, {}});
  // An id is used up even when activation fails: if the service given 1 fails to start, the next
  // one gets 2.
  const TfClientId client_id = next_client_id_++;
  // Service and id are stored before ActivateEx, so calls back into the host during activation
  // already find them.
  text_service_ = ComPtr<tsf::ITfTextInputProcessorEx>(service);
  client_id_ = client_id;
  const HRESULT status = service->ActivateEx(thread_mgr(), client_id, flags);
  if (com::failed(status)) {
    // The framework lets a text service that failed to start go without Deactivate: it cleans
    // up after itself.
    text_service_.reset();
    client_id_ = tsf::TF_CLIENTID_NULL;
    return std::unexpected(LoadError{LoadFailure::ActivationFailed, status, {}});
  }
  return {};
}

// With nothing loaded this does nothing and returns the default report, so the destructor can call
// it after an explicit unload. A service activated from an object of this process has no module,
// and both module flags stay false.
UnloadReport SimHost::unload_text_service() {
  UnloadReport report;
  if (text_service_) {
    report.was_active = true;
    report.deactivated = text_service_->Deactivate();
    // Released even when Deactivate reported a failure; the result is only passed on in the
    // report. The release comes before the module is asked to close.
    text_service_.reset();
    client_id_ = tsf::TF_CLIENTID_NULL;
  }
  if (module_) {
    TextServiceModule unloading = std::move(*module_);
    module_.reset();
    report.module_closed = unloading.close_if_unloadable();
    report.module_kept_loaded = !report.module_closed;
    if (report.module_kept_loaded) kept_modules_.push_back(std::move(unloading));
  }
  return report;
}

}  // namespace tavn::sim
