// orlanvey: the desktop program.  It takes no arguments.
#include <QApplication>

#include "form1.h"
#include "fs/file_helpers.h"
#include "fs/program_folders.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName("Orlanvey");
  // The desktop matches the window to its desktop entry (icon, name, grouping) by this.
  app.setDesktopFileName(ORLANVEY_APP_ID);
  ui::Form1 form(fs::DataFolder(fs::ApplicationFolder()));
  form.Load();
  form.show();
  return app.exec();
}
