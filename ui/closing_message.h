// The message that ends a run: "Done." (with a line for each renamed
// archive), what the run made, counted from the run's account, and the
// folders that need a look.  After Stop, the account of what was done.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <string>

#include "core/run_account.h"

namespace ui {

// The closing message's texts, translated in this context.
class ClosingMessage {
  Q_DECLARE_TR_FUNCTIONS(ClosingMessage)
};

// English is the source language, so its plural forms come from the source
// text: "%n archive(s) made" reads "1 archive made" or "3 archives made".
// A translation carries its own forms and no "(s)".
QString Numerus(QString text, int n);

// "3 archives made, 1 unchanged, 1 renamed, 0 failed.", with "(1 with files
// left out)" after the archives made when there are such.  Archives made
// count those renamed and those with files left out too.
std::string RunSummary(const core::RunAccount& account);

// "Done.", a line per renamed archive, an empty line, the summary, and the
// folders whose archives were made with files left out or not made at all.
std::string ClosingMessageText(const core::RunAccount& account);

// "Stopped. 2 archives made, 1 stopped (its older archive kept), 3 not
// started."
std::string StopAccountText(const core::RunAccount& account);

}  // namespace ui
