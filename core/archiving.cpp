#include "archiving.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "cgzipfiles.h"
#include "engine/zip32.h"
#include "fs/file_helpers.h"
#include "fs/path_text.h"
#include "fs/walker.h"
#include "fs/yield.h"
#include "step_runner.h"

namespace core {
namespace {

template <class T>
T& Need(const std::unique_ptr<T>& object) {
  if (!object) throw std::runtime_error("Object variable not set");
  return *object;
}

// The share of folders begun, the current one included.
double ProgressValue(int64_t pass, int64_t count) {
  double value = static_cast<double>(pass) / static_cast<double>(count) * 100.0;
  if (!std::isfinite(value) || value < 0.0 || value > 100.0) throw std::runtime_error("Invalid property value");
  return value;
}

}  // namespace

std::string ArchivePathFor(const std::string& outputFolder, const std::string& lastPart) {
  // A folder text without a final separator still names that folder, so the
  // archive goes inside it rather than beside it under a joined name.
  std::string prefix = outputFolder.empty() ? outputFolder : fs::EnsureFinalSeparator(outputFolder);
  return prefix + lastPart + ".zip";
}

void ZipFolder(std::string folder, WindowServices& services) {
  Procedure p("in Brevanta.Form1.ZipFolder ", services);
  const std::string sep(1, fs::kNativeSeparator);
  std::vector<std::string> parts;
  std::string archiveName;
  std::unique_ptr<CGZipFiles> zipFiles;
  std::unique_ptr<std::vector<std::string>> subfolders;
  int32_t result = 0;

  p.Step(100, [&] { parts = fs::SplitAtSeparator(folder); });
  p.Step(102, [&] { archiveName = ArchivePathFor(services.OutputFolder(), parts.at(parts.size() - 1)); });
  // An older archive is not deleted here: the engine replaces it only with a
  // complete new one, so a failed run never loses it.
  p.Step(108, [&] { zipFiles = std::make_unique<CGZipFiles>(); });
  p.Step(112, [&] { Need(zipFiles).SetZipFileName(archiveName); });
  p.Step(114, [&] { Need(zipFiles).SetUpdatingZip(false); });
  p.Step(134, [&] { Need(zipFiles).AddFile(folder + sep + "*.*"); });
  p.Step(136, [&] { subfolders = std::make_unique<std::vector<std::string>>(); });
  p.Step(138, [&] { fs::CollectSubfolders(folder + sep, Need(subfolders)); });
  p.ForLoop(
      160, 164, [&] { return static_cast<int64_t>(Need(subfolders).size()); },
      [&](int64_t k) {
        p.Step(162, [&] { Need(zipFiles).AddFile(Need(subfolders).at(static_cast<size_t>(k - 1)) + "*.*"); });
        return !fs::StopRequested();
      });
  p.Step(166, [&] { subfolders.reset(); });
  if (p.Test(168, [&] {
        if (fs::StopRequested()) return false;
        result = Need(zipFiles).MakeZipFile();
        return result != 0;
      })) {
    // A run stopped by closing the window shows nothing more.
    if (!fs::StopRequested()) p.Step(170, [&] { services.ShowMessage(Need(zipFiles).GetLastMessage()); });
  }
  if (result == ZP_OK || result == ZP_WARN_SKIPPED) {
    if (zipFiles && fs::FileExists(zipFiles->ZipFileName())) services.ArchiveMade(zipFiles->ZipFileName());
  }
  p.Step(172, [&] { zipFiles.reset(); });
}

void RunBatch(WindowServices& services) {
  Procedure p("in Brevanta.Form1.PushButton2_Click ", services);
  bool stopped = false;
  p.Step(100, [&] { services.SetPointer(kPointerBusy); });
  if (p.Test(102, [&] { return services.FolderCount() > 0; })) {
    if (p.Test(104, [&] { return fs::IsFolder(services.OutputFolder()); })) {
      std::string current;
      p.ForLoop(
          106, 116, [&] { return services.FolderCount(); },
          [&](int64_t i) {
            p.Step(108, [&] {
              services.YieldToEvents();
              stopped = fs::StopRequested();
            });
            if (stopped) return false;
            p.Step(110, [&] { services.SetProgress(ProgressValue(i, services.FolderCount())); });
            p.Step(112, [&] { current = services.FolderAt(i); });
            p.Step(114, [&] { ZipFolder(current, services); });
            return true;
          });
      // A run stopped by closing the window ends without "Done.".
      if (!fs::StopRequested()) {
        p.Step(124, [&] { services.ShowMessage("Done."); });
        p.Step(126, [&] { services.SetProgress(0); });
      }
    } else {
      p.Step(128, [&] { services.ShowMessage("The folder does not exist."); });
    }
  } else {
    p.Step(130, [&] { services.ShowMessage("No folders added."); });
  }
  p.Step(132, [&] { services.SetPointer(kPointerDefault); });
}

}  // namespace core
