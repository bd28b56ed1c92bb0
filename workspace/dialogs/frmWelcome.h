#pragma once

#include <QWidget>

class QLabel;

// The splash window shown while the main window loads.
class frmWelcome : public QWidget {
    Q_OBJECT
public:
    explicit frmWelcome(QWidget *parent = nullptr);

    QLabel *lblTitle; // product title, two blanks, version

private:
    void Form_Load();
};
