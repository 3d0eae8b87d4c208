// The folder picker: one folder chosen in the platform's folder dialog.
#pragma once

#include <string>

class QWidget;

namespace ui {

// The chosen folder's path in native form, without a final separator except
// at the root ("/" or "C:\"), whole however long; empty text on cancel.
std::string BrowseForFolder(QWidget* owner, const std::string& prompt);

}  // namespace ui
