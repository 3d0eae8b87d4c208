// Folders that reach the main window from outside its buttons: dropped on
// the list, named on the command line, or remembered from the last time the
// window closed.
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

#include "core/folder_list.h"
#include "form1.h"
#include "incoming_folders.h"
#include "seams.h"
#include "settings/folder_list_setting.h"
#include "settings/settings_store.h"

namespace ui {
namespace {

// An absolute path in native form without a final separator (except at the
// root), as the folder picker gives it.
std::string Normalized(const QString& absolute) { return QDir::toNativeSeparators(QDir::cleanPath(absolute)).toStdString(); }

}  // namespace

bool Form1::ListDragEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      // Refused while work runs: the pointer shows that nothing can be dropped.
      if (!busy_ && drag->mimeData()->hasUrls()) {
        drag->acceptProposedAction();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (busy_ || !drop->mimeData()->hasUrls()) {
        drop->ignore();
        return true;
      }
      std::vector<std::string> paths, notLocal;
      for (const QUrl& url : drop->mimeData()->urls()) {
        if (url.isLocalFile()) {
          paths.push_back(Normalized(url.toLocalFile()));
        } else {
          notLocal.push_back(url.toDisplayString().toStdString());
        }
      }
      drop->acceptProposedAction();
      // Added after the drop has returned, so a message box never holds up
      // the file manager that dragged.
      QMetaObject::invokeMethod(
          this, [this, paths, notLocal] { AddIncomingFolders(paths, notLocal); }, Qt::QueuedConnection);
      return true;
    }
    default:
      return false;
  }
}

void Form1::AddStartFolders(const QStringList& arguments, const QString& currentFolder) {
  std::vector<std::string> paths;
  QDir here(currentFolder);
  for (const QString& argument : arguments) {
    if (argument.isEmpty()) continue;
    // File managers may hand over addresses ("file:///home/...") instead of paths.
    QUrl url(argument);
    if (url.isLocalFile()) {
      paths.push_back(Normalized(url.toLocalFile()));
    } else {
      paths.push_back(Normalized(here.absoluteFilePath(argument)));
    }
  }
  AddIncomingFolders(paths, {});
}

void Form1::StartWithFolders(const QStringList& arguments, const QString& currentFolder) {
  if (arguments.isEmpty()) return;
  listView1_->clear();
  AddStartFolders(arguments, currentFolder);
}

void Form1::AddIncomingFolders(const std::vector<std::string>& paths, const std::vector<std::string>& notLocal) {
  if (busy_) return;
  IncomingFolders incoming = SortIncoming(paths);
  incoming.notFolders.insert(incoming.notFolders.end(), notLocal.begin(), notLocal.end());
  for (const std::string& folder : incoming.folders) AddAsOneFolder(folder);
  std::string refusal = RefusalText(incoming);
  if (!refusal.empty()) CurrentSeams().message(this, QString::fromStdString(refusal));
}

void Form1::AddAsOneFolder(const std::string& path) {
  // The rules of Add One Folder: no root, no path already listed.
  if (core::IsRefusedAsOneFolder(path) || core::IsInFolderList(FolderListItems(), path)) return;
  AppendItem(core::OneFolderItem(path));
}

void Form1::SaveFolderList() {
  settings::Store().Write(settings::kFolderList, settings::EncodeFolderList(FolderListItems()));
}

void Form1::RestoreFolderList() {
  for (const std::string& folder : settings::DecodeFolderList(settings::Store().Read(settings::kFolderList, "")))
    AppendItem(folder);
}

}  // namespace ui
