#pragma once

#include <QMainWindow>

class Dialogs;
class QTextBrowser;

// Shows the user guide delivered with the program.
class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);
    bool load(const QString &helpFile, QString &problem);
    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
};

// The help file's place: in the data folder delivered with the program.
QString defaultHelpFile();

// Opens the help window maximized on `helpFile`; if it cannot be shown the
// user is told why and the program goes on. Returns the window, or nullptr.
HelpWindow *showHelp(const QString &helpFile, Dialogs &dialogs, QWidget *parent);
