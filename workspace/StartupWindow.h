#pragma once

#include <QMainWindow>

// First main window: opens each record file of the data folder and tells how
// many records it holds, or why it could not be opened.
class StartupWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit StartupWindow(const QString &dataFolder, QWidget *parent = nullptr);
};
