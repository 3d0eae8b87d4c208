// The last line orlanvey-cli writes to standard error: what the run made,
// the bytes and the time, where the report went, and which folders failed
// or were archived with files left out.
#pragma once

#include <string>
#include <vector>

#include "core/run_account.h"

namespace cli {

// `problems` are further troubles of the run (standard output or the report
// could not be written), each a short phrase.
std::string SummaryLine(const core::RunAccount& account, const std::string& reportPath,
                        const std::vector<std::string>& problems, int stopExitCode);

}  // namespace cli
