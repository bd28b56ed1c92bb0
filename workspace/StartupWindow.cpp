/*
 * Shows a table with one row for each known record layout, filled once while the window is
 * constructed. Each file is opened and counted in turn, and a failure fills its own row without
 * stopping the others.
 */
#include "StartupWindow.h"

#include "RecordFile.h"

#include <QDir>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

StartupWindow::StartupWindow(const QString &dataFolder, QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral(" Varnello - Ver. 1.1.5"));
    auto *table = new QTableWidget(int(records::allLayouts().size()), 3);
    table->setHorizontalHeaderLabels({tr("File"), tr("Records"), tr("State")});
    int row = 0;
    for (const records::RecordLayout &layout : records::allLayouts()) {
        const QString path = QDir(dataFolder).filePath(QString::fromStdString(layout.fileName));
        records::RecordFile file(layout, path.toStdString());
        std::int64_t count = 0;
        // The count is asked for only after open has returned 0.
        const bool ok = file.open() == 0 && file.count(count) == 0;
        table->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(layout.fileName)));
        // The cell stays empty on failure, so a file that could not be read differs from one with
        // 0 records.
        table->setItem(row, 1, new QTableWidgetItem(ok ? QString::number(count) : QString()));
        table->setItem(row, 2, new QTableWidgetItem(ok ? tr("open") : QString::fromStdString(file.openError())));
        ++row;
    }
    table->resizeColumnsToContents();

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(new QLabel(tr("Data folder: %1").arg(QDir::toNativeSeparators(dataFolder))));
    layout->addWidget(table);
    setCentralWidget(central);
    resize(720, 320);
}
