// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_command_operations.h"

#include "ui/batch_ocr/batch_ocr_job_operations.h"
#include "ui/batch_ocr/batch_ocr_text_output.h"
#include "ui/settings_launch.h"

namespace tavn {

// Fills the table through which the window's commands reach their work, binding each entry to the
// function that does it. The table in use is one shared object that starts as a copy of this.
BatchOcrCommandOperations real_batch_ocr_command_operations() {
  return {
      .choose_files = choose_batch_ocr_files,
      .import_paths = import_batch_ocr_paths,
      .move_page = move_page,
      .remove_page = remove_page,
      .language_menu = open_language_menu,
      .start_recognition = start_recognition,
      .confirm_overlay = confirm_overlay,
      .put_off_until_sign_in = put_off_until_sign_in,
      .collect_text = collect_result_text,
      .choose_export_path = choose_export_path,
      .settings_page = start_settings_page,
  };
}

// Built on the first call and returned by reference, so an entry replaced through it stays
// replaced for later callers until it is set back.
BatchOcrCommandOperations& batch_ocr_command_operations() {
  static BatchOcrCommandOperations operations = real_batch_ocr_command_operations();
  return operations;
}

}  // namespace tavn
