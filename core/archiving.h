// The batch run ("Start Zipping") and per-folder archiving.
#pragma once

#include <string>

#include "run_account.h"
#include "window_services.h"

namespace core {

// Archives one folder and every subfolder at every depth into
// output folder + folder's last path part + ".zip".  Reports its own failures
// (the engine's messages, or the error report) and never throws.  Returns
// what became of the folder.
FolderOutcome ZipFolder(std::string folder, WindowServices& services);

// Archives every folder of the list, in list order, with the empty-list and
// output-folder checks, the progress value, the busy pointer and "Done.".
// Returns one outcome per folder it took up.
RunAccount RunBatch(WindowServices& services);

// The archive path for a folder whose last path part is `lastPart`: the
// output folder text, a separator when it does not end in one, the part and
// ".zip".
std::string ArchivePathFor(const std::string& outputFolder, const std::string& lastPart);

}  // namespace core
