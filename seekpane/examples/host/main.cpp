// A host window with one search control over one record file. "Search"
// opens the search window; the record chosen there shows in the host.
//
//   seekpane_host [--fill N] [--choose ROW] FILE
//
// --fill N     puts N sample products into an empty Product.dat first
// --choose ROW double-clicks grid row ROW as soon as the search window is
//              open, prints the chosen record as Name=value lines and ends
#include "RecordAccessObject.h"

#include <Properties.h>
#include <Seekpane.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

void fillProducts(RecordAccessObject &products, int count)
{
    // Reading the first record is the test for an empty file: status 0 means one was found, and
    // nothing is added.
    products.GetFirst();
    if (products.Status() == 0)
        return; // not empty
    for (int i = 1; i <= count; ++i) {
        products.Clear();
        // Four digits are the least width, filled with zeros: 7 gives P0007 and 12345 gives
        // P12345. The padding keeps text order equal to number order up to 9999.
        products.SetFieldValue("ProductKey", QString("P%1").arg(i, 4, 10, QChar('0')));
        products.SetFieldValue("ProductDescription", QString("Sample product %1").arg(i));
        products.SetFieldValue("ProductUOM", "EA");
        products.SetFieldValue("ProductQty", "1");
        // The cost grows with the number: product 3 costs 7.5, product 4 costs 10.
        products.SetFieldValue("ProductCost", QString::number(i * 2.5));
        products.Insert();
    }
    products.Clear();
}

// Gives one line for each field in the layout's order, such as ProductKey=P0001, each ended by a
// line break. The host's label and the output of --choose both use it.
QString recordText(const RecordAccessObject &object)
{
    QString text;
    for (int f = 0; f < object.fields(); ++f)
        text += QString::fromStdString(object.layout().fields[size_t(f)].name) + "=" + object.FieldValue(f) + "\n";
    return text;
}

// Double-clicks a data row of the open search window's grid, as a user does.
bool doubleClickRow(int row)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Hidden windows are passed over, and so is a grid without that row. Rows count from 1
        // here, so 0, which toInt also gives for text that is no number, matches no grid.
        auto *grid = window->isVisible() ? window->findChild<QTableWidget *>("grdSearch") : nullptr;
        if (!grid || row < 1 || row > grid->rowCount())
            continue;
        QWidget *viewport = grid->viewport();
        // The model counts rows from 0. visualRect answers in the viewport's coordinates, which is
        // why the events below go to the viewport and not to the grid itself.
        const QPoint at = grid->visualRect(grid->model()->index(row - 1, 0)).center();
        const QPoint global = viewport->mapToGlobal(at);
        // The order Qt delivers for a real double-click: a full first click, then a second press,
        // the double-click and the last release.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // On a release the button is no longer among those held, though it is still the one
            // the event names.
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
            // sendEvent returns after the event was handled, so the events can live on the stack
            // and the effects of the click are there when this function returns.
            QApplication::sendEvent(viewport, &event);
        }
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Seekpane host");
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"fill", "Put N sample products into an empty product file.", "N"});
    parser.addOption({"choose", "Double-click grid row ROW, print the record and end.", "ROW"});
    parser.addPositionalArgument("FILE",
                                 "A record file: Product.dat, Company.dat, InvHdr.dat, InvLin.dat or InvNum.dat.");
    parser.process(app);
    // showHelp ends the program with exit code 2, so the code below can count on exactly one file
    // name.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString path = parser.positionalArguments().first();
    const records::RecordLayout *layout = records::layoutForFile(path.toStdString());
    if (!layout) {
        std::fprintf(stderr, "%s is not one of the five record files.\n", qPrintable(path));
        return 2;
    }
    // Shared with the search control: the host and the search work on this one object, and so the
    // chosen record comes back in its buffer. Declared before the window, it outlives the window
    // and the connections made to it.
    auto object = std::make_shared<RecordAccessObject>(*layout, path);
    if (object->open() != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(object->openError()));
        return 1;
    }
    // Done before bufferShown is connected below, so the sample records do not pass through the
    // label. A count that is no number reads as 0 and adds nothing.
    if (parser.isSet("fill"))
        fillProducts(*object, parser.value("fill").toInt());

    QWidget window;
    window.setWindowTitle("Seekpane host");
    auto *control = new seekpane::Seekpane(&window);
    control->InitProperties();
    auto *search = new QPushButton("Search", &window);
    auto *properties = new QPushButton("Properties", &window);
    auto *chosen = new QLabel("No record chosen yet.", &window);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(control);
    buttons->addWidget(search);
    buttons->addWidget(properties);
    buttons->addStretch();
    auto *layoutBox = new QVBoxLayout(&window);
    layoutBox->addLayout(buttons);
    layoutBox->addWidget(chosen);

    // The control raises no event: the host watches its own record buffer.
    QObject::connect(object.get(), &RecordAccessObject::bufferShown, &window, [&] {
        // After a failed operation, or with an empty first field, the label keeps the text it had.
        if (object->Status() == 0 && !object->FieldValue(0).isEmpty())
            chosen->setText(recordText(*object));
    });
    QObject::connect(search, &QPushButton::clicked, &window, [&] {
        // The caption is set for this one search and emptied again after the call, so it does not
        // stay on the control.
        control->SetCaption("Search " + QString::fromStdString(layout->table));
        control->Search(object);
        control->SetCaption("");
    });
    QObject::connect(properties, &QPushButton::clicked, &window,
                     [&] { seekpane::PropertiesDialog(QList<seekpane::Seekpane *>{control}, &window).exec(); });
    window.show();

    if (parser.isSet("choose")) {
        // Search has to return with its window still open, as the double-click comes from the next
        // line and no event loop runs yet.
        control->Search(object);
        if (!doubleClickRow(parser.value("choose").toInt())) {
            std::fprintf(stderr, "The search window shows no row %s.\n", qPrintable(parser.value("choose")));
            return 1;
        }
        // Objects given to deleteLater are deleted by the event loop, which does not run on this
        // path, so their deletion is carried out here. Without it a closed search window could
        // still be found by the check below, which looks at hidden windows too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->findChild<QTableWidget *>("grdSearch")) {
                std::fputs("The search window is still open after the double-click.\n", stderr);
                return 1;
            }
        // Only the record goes to standard output; failures go to standard error with exit code 1,
        // or 2 for a wrong command line, so a script can tell them apart.
        std::fputs(qPrintable(recordText(*object)), stdout);
        return 0;
    }
    return app.exec();
}
