// A command-line run that reads the books: its record files, and what it says
// on the way as the main window said it.
#pragma once

#include "BookFiles.h"

#include <functional>
#include <optional>

namespace commandline {

// Where a run's messages go: the title and text of what the window showed in
// a message box.
using Messages = std::function<void(const QString &title, const QString &text)>;

// "Title: text" on standard error, as the program has always printed them.
void toStandardError(const QString &title, const QString &text);

class ReadingRun {
public:
    ReadingRun(const QString &dataFolder, Messages messages);

    // The reason the run cannot start: the folder or a record file it reads is
    // missing (it would be created by opening). Otherwise it says what the
    // window said when it started: the first company's logo that cannot be
    // read, and the files that cannot be opened; the run goes on after those.
    std::optional<QString> start();

    // Says why a logo cannot be read, unless the start said it already.
    void sayLogoProblem(const QString &logoPath, const QString &problem);

    books::BookFiles files;

private:
    QString m_dataFolder;
    Messages m_messages;
    QString m_logoToldAtStart;
};

} // namespace commandline
