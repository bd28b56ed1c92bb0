// Answering the real dialogs behind QtDialogs as a user does: each helper
// waits for its dialog to come up, then presses or types in it.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace support {

struct SeenBox {
    QString text, title;
    QString defaultButton;
};

// Once a message box is up, notes what it shows and presses `key` in it.
inline void pressInTheNextBox(Qt::Key key, SeenBox &seen)
{
    QTimer::singleShot(0, [key, &seen] {
        QMessageBox *box = nullptr;
        (void)QTest::qWaitFor(
            [&box] {
                box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                return box != nullptr;
            },
            5000);
        if (!box)
            qFatal("no message box came up");
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.defaultButton = box->defaultButton() ? box->defaultButton()->text().remove('&') : QString();
        QTest::keyClick(box, key);
    });
}

// Once a file dialog is up and lists the folder it opened on (at least
// `listed` entries), shows every entry's icon and type as the detail view
// does, then types `name` and presses Enter; `then` runs once it is closed.
inline void chooseInTheNextFileDialog(const QString &name, int listed, std::function<void()> then = {})
{
    QTimer::singleShot(0, [name, listed, then] {
        QFileDialog *dialog = nullptr;
        (void)QTest::qWaitFor(
            [&dialog] {
                dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                return dialog != nullptr;
            },
            5000);
        if (!dialog)
            qFatal("no file dialog came up");
        dialog->setViewMode(QFileDialog::Detail);
        auto *model = dialog->findChild<QFileSystemModel *>();
        const QModelIndex folder = model->index(dialog->directory().absolutePath());
        if (!QTest::qWaitFor([&] { return model->rowCount(folder) >= listed; }, 5000))
            qFatal("the file dialog did not list its folder");
        for (int row = 0; row < model->rowCount(folder); ++row) {
            (void)model->index(row, 0, folder).data(Qt::DecorationRole);
            (void)model->index(row, 2, folder).data(Qt::DisplayRole); // the Type column
        }
        QCoreApplication::processEvents();
        auto *nameBox = dialog->findChild<QLineEdit *>("fileNameEdit");
        nameBox->setText(name);
        QTest::keyClick(nameBox, Qt::Key_Return);
        if (dialog->isVisible())
            qFatal("the file dialog did not take %s", qPrintable(name));
        if (then)
            then();
    });
}

} // namespace support
