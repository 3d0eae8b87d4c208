#include "folder_picker.h"

#include <QDir>

#include "seams.h"

namespace ui {

std::string BrowseForFolder(QWidget* owner, const std::string& prompt) {
  QString chosen = CurrentSeams().folderDialog(owner, QString::fromStdString(prompt));
  if (chosen.isEmpty()) return std::string();
  QString path = QDir::toNativeSeparators(QDir::cleanPath(chosen));
  // cleanPath keeps the root's separator ("/", "C:/") and drops any other
  // final one.
  return path.toStdString();
}

}  // namespace ui
