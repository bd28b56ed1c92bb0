#pragma once

#include <QDialog>

class Dialogs;
class QLabel;
class QPushButton;
class SystemRegistry;

// The About window; it does not block the main window.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout(const SystemRegistry &registry, Dialogs &dialogs, QWidget *parent = nullptr);

    QLabel *lblTitle;
    QLabel *lblVersion;
    QLabel *lblDescription;
    QPushButton *cmdOK;
    QPushButton *cmdSysInfo;

private:
    const SystemRegistry &m_registry;
    Dialogs &m_dialogs;
};
