// The message that ends a run: "Done." (with anything the run adds to it)
// and what the run made, counted from the run's account.
#pragma once

#include <string>

#include "core/run_account.h"

namespace ui {

// "3 archives made, 1 unchanged, 1 renamed, 0 failed.", with "(1 with files
// left out)" after the archives made when there are such.  Archives made
// count those renamed and those with files left out too.
std::string RunSummary(const core::RunAccount& account);

// `doneText`, an empty line, and the summary.
std::string ClosingMessageText(const std::string& doneText, const core::RunAccount& account);

}  // namespace ui
