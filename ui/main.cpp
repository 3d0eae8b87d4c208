// orlanvey: the desktop program.  `orlanvey [FOLDER]...` starts with exactly
// those folders in the list, as a file manager's "Open with" hands them
// over; started with none, it shows the list remembered from the last time.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include "form1.h"
#include "fs/file_helpers.h"
#include "fs/program_folders.h"
#include "translations.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName("Orlanvey");
  app.setApplicationVersion(ORLANVEY_VERSION);
  const std::string dataFolder = fs::DataFolder(fs::ApplicationFolder());
  ui::InstallTranslations(dataFolder, QLocale::system());

  QCommandLineParser parser;
  parser.setApplicationDescription("Turns each folder of a list into a ZIP archive of its own.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("FOLDER", "Folders to put in the list.", "[FOLDER]...");
  parser.process(app);

  // The desktop matches the window to its desktop entry (icon, name, grouping) by this.
  app.setDesktopFileName(ORLANVEY_APP_ID);
  ui::Form1 form(dataFolder);
  form.Load();
  form.show();
  form.StartWithFolders(parser.positionalArguments(), QDir::currentPath());
  return app.exec();
}
