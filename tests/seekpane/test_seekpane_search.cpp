// The search window over real record files: opening it, the key list and
// key-field boxes, both ways of filling the grid, paging with the scroll bar,
// the automatic search, Enter, the double-click that loads a record into the
// caller's object, and the ways the window closes.
#include "BoundTextBox.h"
#include "SeekpaneTestSupport.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <QtTest>

using namespace support;
using seekpane::searchState;

namespace {

// A host's record-access object that counts its key searches.
class CountingObject : public RecordAccessObject {
public:
    using RecordAccessObject::RecordAccessObject;
    // Counts before it passes the call on, so a search that finds nothing is counted too.
    void GetGreaterOrEqual() override
    {
        ++searches;
        RecordAccessObject::GetGreaterOrEqual();
    }
    // Stands at 1 once the window is open, as opening it runs the first search. The tests count on
    // from there.
    int searches = 0;
};

// The records are written through another object, which is then dropped. The counting object opens
// the finished file, so its count starts at 0 with nothing from the setup in it.
std::shared_ptr<CountingObject> countingProducts(const QTemporaryDir &dir, int count)
{
    makeProducts(dir, count);
    return std::make_shared<CountingObject>(*records::layoutForFile("Product.dat"), dir.filePath("Product.dat"));
}

// The same measure as the window's layout: at 96 dpi 1200 twips are 80 pixels.
int twipsToPixels(double twips)
{
    return qRound(twips * QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 1440);
}

// Invoice lines A1 and B2, lines 1 to 5 each.
std::shared_ptr<RecordAccessObject> makeLines(const QTemporaryDir &dir)
{
    // B2 is written before A1, so a page that starts with A1 shows the order of the key and not
    // the order in which the records were inserted.
    auto lines = openFile(dir, "InvLin.dat");
    for (const char *invoice : {"B2", "A1"})
        for (int line = 1; line <= 5; ++line) {
            // Empties the buffer first, so that no field of the line before is carried into the
            // next record.
            lines->Clear();
            lines->SetFieldValue("InvNo", invoice);
            lines->SetFieldValue("ItemLineNum", QString::number(line));
            lines->SetFieldValue("ItemDesc", QString("%1 line %2").arg(invoice).arg(line));
            lines->Insert();
        }
    return lines;
}

// The key of the record the file stands on at that relative place.
QString keyAtPercentage(const QTemporaryDir &dir, int percentage)
{
    // Uses an object of its own, so the answer does not depend on the window's object and does not
    // move it. Percentages run up to 10000, as the scroll bar's values do: 5000 is the middle of
    // the file.
    auto products = openFile(dir, "Product.dat");
    products->SetPercentage(percentage);
    return products->FieldValue("ProductKey");
}

// Does what a click on the bar's lower arrow does. The action runs before the call returns, so the
// tests can read the new page on the next line.
void pageDown() { scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); }
void pageUp() { scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); }

} // namespace

// Each test, and each row of a test with data, gets a new folder, a new control and a new message
// log from init(). The search state is shared by the whole process, which is why cleanup() closes
// the window before the next test starts.
class SeekpaneSearchTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void searchReturnsWithReadyWindow();
    void searchKeepsReferenceUntilNextSearch();
    void searchRefusesMissingObjectAndUnknownKey_data();
    void searchRefusesMissingObjectAndUnknownKey();
    void keyListAndKeyFields_data();
    void keyListAndKeyFields();
    void titlesComeFromTitleList_data();
    void titlesComeFromTitleList();
    void pageRowsRoundHalvesToEven_data();
    void pageRowsRoundHalvesToEven();
    void pageHoldsPageRowsLessOne();
    void lowWindowStillShowsOneRow();
    void allFieldsShownWithNumericFormat();
    void wrongFieldNameEndsFill();
    void columnsOnlyWiden();
    void emptyFileGivesEmptyPage();
    void nextPageAtEndOfFile();
    void previousPageAtStartShowsOne();
    void previousPageOverlapsByOneRow();
    void draggedThumbStartsPageThere();
    void draggedThumbCountsAnotherProgramsWrites();
    void deletedRowReportedWhilePaging();
    void pagingAfterNothingFoundShowsNearestRecords_data();
    void pagingAfterNothingFoundShowsNearestRecords();
    void enterSearchesWithEveryBox_data();
    void enterSearchesWithEveryBox();
    void textLongerThanKeyFieldSearchesByWhatFits_data();
    void textLongerThanKeyFieldSearchesByWhatFits();
    void twoQuickKeystrokesSearchOnce();
    void zeroIntervalNeverSearchesByItself();
    void doubleClickLoadsThirdRow();
    void enterOnGridRowChoosesIt_data();
    void enterOnGridRowChoosesIt();
    void keyListFocusClearsCallerAndKeyChoiceRebuilds();
    void exitAndOtherWindowClose();
    void keysCloseWithoutChoosing_data();
    void keysCloseWithoutChoosing();
    void windowOutsideTheWidgetsTakingOverCloses();
    void ownMessageBoxKeepsWindowOpen();
    void fullSizeCoversScreen();

private:
    // Takes the object by value and moves it on, so this helper keeps no reference of its own. The
    // test that counts references relies on that.
    void search(std::shared_ptr<RecordAccess> object)
    {
        m_control->Search(std::move(object));
        QVERIFY(searchWindow());
        // Waits until the window is active, as the tests of focus and of closing when another
        // window takes over start from that state.
        QVERIFY(QTest::qWaitForWindowActive(searchWindow()));
    }
    // Searches 60 products and deletes the last one shown through another
    // object, as another program would; returns the page shown.
    QStringList searchThenDeleteLastShownElsewhere()
    {
        // Writes the file through one object and searches through another, while the deletion goes
        // through a third. The window therefore learns of the missing record only when it reads
        // it.
        makeProducts(*m_dir, 60);
        search(openFile(*m_dir, "Product.dat"));
        // Read before the deletion, as these are the rows that the tests expect to stay on the
        // screen.
        const QStringList page = column(0);
        deleteProductElsewhere(*m_dir, page.last());
        return page;
    }
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<seekpane::Seekpane> m_control;
    std::unique_ptr<MessageLog> m_log;
};

void SeekpaneSearchTest::init()
{
    // A fresh folder each time, so no records of an earlier test or row are found.
    m_dir = std::make_unique<QTemporaryDir>();
    m_control = newControl(60); // about twenty rows on the test screen
    m_log = std::make_unique<MessageLog>();
}

void SeekpaneSearchTest::cleanup()
{
    // Closes the windows while the log is still there to take a message. The log may already be
    // gone, as some tests drop it to get real message boxes; resetting it again does no harm.
    closeSearchWindows();
    m_log.reset();
}

void SeekpaneSearchTest::searchReturnsWithReadyWindow()
{
    auto products = makeProducts(*m_dir, 30);
    // Follows the field in the caller's buffer, so its text shows when the search clears that
    // buffer. It is first filled with the last record, as an empty box would prove nothing.
    BoundTextBox bound(products.get(), "ProductKey");
    products->GetLast();
    QCOMPARE(bound.text(), productKey(30));
    m_control->SetCaption("Product Search");
    m_control->SetBackColor(0x0080FF); // red in the low byte
    search(products);
    QCOMPARE(searchWindow()->windowTitle(), QString("Product Search"));
    const QImage face = searchWindow()->grab().toImage();
    // The colour's low byte FF is red, the next one 80 is green and the high byte 00 is blue,
    // hence 255, 128, 0. The pixel is taken near the lower left corner, where the window's own
    // face shows.
    QCOMPARE(face.pixelColor(2, face.height() - 3), QColor(255, 128, 0));
    // The remembered value must match the bar when the window opens, or the first step would be
    // measured from a wrong place.
    QCOMPARE(searchState().LastScrollValue, scrollBar()->value());
    QCOMPARE(cell(1, 0), productKey(1));
    QCOMPARE(bound.text(), QString()); // the caller's buffer is cleared
    QCOMPARE(products->FieldValue("ProductKey"), QString());
    QCOMPARE(QApplication::focusWidget(), keyFieldBoxes().at(0));
    // The flag that marks the opening must be down again by the time Search returns.
    QVERIFY(!searchState().Loading);
    QCOMPARE(m_log->messages.size(), 0);
}

void SeekpaneSearchTest::searchKeepsReferenceUntilNextSearch()
{
    auto products = makeProducts(*m_dir, 3);
    auto lines = makeLines(*m_dir);
    search(products);
    searchWindow()->close();
    // One reference is the test's own and the other is held by the search state, so a host can
    // still read the chosen record after the window is gone.
    QCOMPARE(products.use_count(), 2); // still held after the window closed
    search(lines);
    // Starting a search on another object lets go of the earlier one, leaving the test's reference
    // alone.
    QCOMPARE(products.use_count(), 1);
    QCOMPARE(searchState().SearchTarget.get(), static_cast<RecordAccess *>(lines.get()));
}

void SeekpaneSearchTest::searchRefusesMissingObjectAndUnknownKey_data()
{
    QTest::addColumn<bool>("withObject");
    QTest::addColumn<int>("indexNumber");
    QTest::addColumn<int>("code");
    QTest::newRow("no object") << false << 0 << int(RecordAccessError::TypeMismatch);
    // The product file has keys 0 and 1.
    QTest::newRow("key the file lacks") << true << 2 << int(RecordAccessError::InvalidPropertyValue);
    // A negative number is refused like one past the last key, with the same code.
    QTest::newRow("negative key") << true << -1 << int(RecordAccessError::InvalidPropertyValue);
}

void SeekpaneSearchTest::searchRefusesMissingObjectAndUnknownKey()
{
    QFETCH(bool, withObject);
    QFETCH(int, indexNumber);
    QFETCH(int, code);
    auto products = makeProducts(*m_dir, 3);
    // The key number is checked when the search starts, not when it is set: the setter accepts 2
    // and -1 here.
    m_control->SetVAccess_IndexNumber(indexNumber);
    try {
        m_control->Search(withObject ? products : nullptr);
        // Reached only if Search does not throw. The expected way out is the catch below.
        QFAIL("Search opened its window");
    } catch (const RecordAccessError &error) {
        QCOMPARE(int(error.code()), code);
    }
    // A refused search leaves nothing behind: no window, and no loading flag that would still
    // stand at the next search.
    QVERIFY(!searchWindow());
    QVERIFY(!searchState().Loading);
}

void SeekpaneSearchTest::keyListAndKeyFields_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("indexNumber");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("labels");
    // An entry is the key's number in two digits, a dash and the key's field names. The list shows
    // all keys of the file, while the labels belong to the chosen key alone.
    QTest::newRow("product key") << "Product.dat" << 0 << QStringList{"00-ProductKey", "01-ProductDescription"}
                                 << QStringList{"ProductKey"};
    QTest::newRow("description key") << "Product.dat" << 1 << QStringList{"00-ProductKey", "01-ProductDescription"}
                                     << QStringList{"ProductDescription"};
    // The second name keeps the blank after "+" in its label.
    QTest::newRow("two-field key") << "InvLin.dat" << 0 << QStringList{"00-InvNo + ItemLineNum"}
                                   << QStringList{"InvNo", " ItemLineNum"};
    QTest::newRow("third company key") << "Company.dat" << 2
                                       << QStringList{"00-CompanyNumber", "01-CompanyName", "02-CompanyAddr1"}
                                       << QStringList{"CompanyAddr1"};
}

void SeekpaneSearchTest::keyListAndKeyFields()
{
    QFETCH(QString, file);
    QFETCH(int, indexNumber);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, labels);
    m_control->SetVAccess_IndexNumber(indexNumber);
    // The key number has to be set before this, as the window builds its list and boxes while it
    // opens.
    search(openFile(*m_dir, file.toLatin1()));
    QStringList shown;
    for (int i = 0; i < keyList()->count(); ++i)
        shown.append(keyList()->itemText(i));
    QCOMPARE(shown, entries);
    QCOMPARE(keyList()->currentIndex(), indexNumber);
    QCOMPARE(keyList()->focusPolicy(), Qt::StrongFocus); // reached by Tab and by a click
    QStringList captions;
    for (QLabel *label : keyFieldLabels())
        captions.append(label->text());
    QCOMPARE(captions, labels);
    // Box i at the template's top + i x 300 twips, the grid 500 below the last.
    const QList<QLineEdit *> boxes = keyFieldBoxes();
    QCOMPARE(boxes.size(), labels.size());
    for (int i = 1; i <= boxes.size(); ++i) {
        // Boxes count from 1, so the first lies at 360 + 300 = 660 twips, which is 44 pixels at 96
        // dpi.
        QCOMPARE(boxes[i - 1]->y(), twipsToPixels(360 + 300 * i));
        QCOMPARE(keyFieldLabels()[i - 1]->y(), twipsToPixels(360 + 300 * i));
        QVERIFY(boxes[i - 1]->text().isEmpty());
    }
    // With one box this is 360 + 300 + 500 = 1160 twips, with two 1460, so the grid moves down as
    // the key gets more fields.
    QCOMPARE(grid()->y(), twipsToPixels(360 + 300 * boxes.size() + 500));
    QCOMPARE(scrollBar()->y(), grid()->y());
    QCOMPARE(scrollBar()->height(), grid()->height());
}

void SeekpaneSearchTest::titlesComeFromTitleList_data()
{
    QTest::addColumn<QString>("earlierTitles"); // of an earlier Search, if any
    QTest::addColumn<QString>("titles");
    QTest::addColumn<QString>("fieldList");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QString>("titlesAfter");
    // Without titles the field names take their place, and the title list itself takes over the
    // field list's text.
    QTest::newRow("field names") << QString() << ""
                                 << "ProductKey, ProductDescription" << QStringList{"ProductKey", "ProductDescription"}
                                 << "ProductKey, ProductDescription";
    // The blank before the first title is dropped and the one after it stays. The property keeps
    // the text as it was given.
    QTest::newRow("blanks around the first title")
        << QString() << " Key ,Name"
        << "ProductKey, ProductDescription" << QStringList{"Key ", "Name"} << " Key ,Name";
    // A short list overwrites the titles it has and leaves the others from the earlier search:
    // First replaces One, while Two and Three stay.
    QTest::newRow("fewer titles than before")
        << "One,Two,Three"
        << "First"
        << "ProductKey,ProductDescription,ProductUOM" << QStringList{"First", "Two", "Three"} << "First";
    // A column for which no title was ever given gets a blank header, not its field name.
    QTest::newRow("more columns than titles ever") << QString() << "Key"
                                                   << "ProductKey,ProductUOM" << QStringList{"Key", ""} << "Key";
}

void SeekpaneSearchTest::titlesComeFromTitleList()
{
    QFETCH(QString, earlierTitles);
    QFETCH(QString, titles);
    QFETCH(QString, fieldList);
    QFETCH(QStringList, headers);
    QFETCH(QString, titlesAfter);
    auto products = makeProducts(*m_dir, 3);
    // Titles are never cleared: start every row from blank ones.
    m_control->SetFieldTitleList(QString(",").repeated(3));
    // Three commas make four blank titles, enough for the three columns that the rows use at most.
    // They take effect with a search, hence this extra one.
    search(products);
    // A null text means that there was no earlier search, which differs from an earlier search
    // with an empty list.
    if (!earlierTitles.isNull()) {
        m_control->SetFieldTitleList(earlierTitles);
        search(products);
    }
    m_control->SetFieldList(fieldList);
    m_control->SetFieldTitleList(titles);
    search(products);
    QStringList shown;
    for (int col = 0; col < grid()->columnCount(); ++col)
        shown.append(cell(0, col));
    QCOMPARE(shown, headers);
    QCOMPARE(m_control->FieldTitleList(), titlesAfter);
}

// The expected numbers follow from grid height over row height, less two, with halves going to the
// even number. 6840 / 240 is 28.5, less two 26.5, so 26; 7080 / 240 is 29.5, less two 27.5, so 28.
void SeekpaneSearchTest::pageRowsRoundHalvesToEven_data()
{
    QTest::addColumn<double>("gridHeight");
    QTest::addColumn<double>("rowHeight");
    QTest::addColumn<int>("pageRows");
    QTest::newRow("26.98") << 6956.0 << 240.0 << 27;
    QTest::newRow("26.5 down to even") << 6840.0 << 240.0 << 26;
    QTest::newRow("27.5 up to even") << 7080.0 << 240.0 << 28;
    QTest::newRow("27.4") << 7056.0 << 240.0 << 27;
    // A grid of negative height is calculated like the others: -300 / 240 is -1.25, less two
    // -3.25, so -3. The caller has to cope with such a result.
    QTest::newRow("negative grid") << -300.0 << 240.0 << -3;
}

void SeekpaneSearchTest::pageRowsRoundHalvesToEven()
{
    QFETCH(double, gridHeight);
    QFETCH(double, rowHeight);
    QFETCH(int, pageRows);
    QCOMPARE(int(seekpane::pageRowsFor(gridHeight, rowHeight)), pageRows);
}

void SeekpaneSearchTest::pageHoldsPageRowsLessOne()
{
    auto products = makeProducts(*m_dir, 100);
    search(products);
    const int pageRows = searchState().PageRows;
    // The upper limit keeps the file of 100 products longer than a page, so the page is full and
    // its row count means something.
    QVERIFY2(pageRows > 3 && pageRows <= 41, qPrintable(QString::number(pageRows)));
    QCOMPARE(recordRows(), pageRows - 1);
    for (int row = 1; row <= recordRows(); ++row) {
        QCOMPARE(cell(row, 0), productKey(row));
        // Row positions are indexed like the grid's rows, from 1, with the header as row 0.
        // Reading the record at each position shows that row and position belong together.
        products->SetPosition(searchState().RowPositions[size_t(row)]);
        products->GetDirect();
        QCOMPARE(products->FieldValue("ProductKey"), productKey(row));
    }
}

void SeekpaneSearchTest::lowWindowStillShowsOneRow()
{
    makeProducts(*m_dir, 5);
    m_control->SetHeightPercent(10);
    search(openFile(*m_dir, "Product.dat"));
    // Less one, this would leave no row at all, so the window has to show one row regardless.
    QVERIFY(searchState().PageRows < 2);
    QCOMPARE(recordRows(), 1);
    // The height must hold the header and a record row of about the same height.
    QVERIFY(grid()->height() >= 2 * grid()->horizontalHeader()->height());
    // One-record pages still move on, one record at a time, and back.
    pageDown();
    // Larger pages repeat one row of the page before. With a single row that would stay on the
    // same record for ever, so here the page moves on by a whole record.
    QCOMPARE(cell(1, 0), productKey(2));
    pageDown();
    QCOMPARE(cell(1, 0), productKey(3));
    pageUp();
    QCOMPARE(cell(1, 0), productKey(2));
}

void SeekpaneSearchTest::allFieldsShownWithNumericFormat()
{
    auto products = makeProducts(*m_dir, 3);
    search(products);
    // With no field list set, the grid takes all nine fields of the file.
    QCOMPARE(grid()->columnCount(), 9);
    QStringList headers;
    for (int col = 0; col < 9; ++col)
        headers.append(cell(0, col));
    QCOMPARE(headers,
             QStringList({"ProductKey", "ProductDescription", "ProductUOM", "ProductQty", "ProductCost", "VatCategory",
                          "VatRate", "UnitCode", "Spare"}));
    QCOMPARE(column(0), QStringList({"P0001", "P0002", "P0003"}));
    // Number fields get two decimals and commas between thousands, so 1001.5 is shown as 1,001.50.
    QCOMPARE(column(3), QStringList({"1.00", "2.00", "3.00"}));
    QCOMPARE(column(4), QStringList({"1,001.50", "1,002.50", "1,003.50"}));
    // The grid's own items count records from 0, without the header row that cell() puts at 0.
    // Text is aligned left and numbers right.
    QVERIFY(grid()->item(0, 1)->textAlignment() & Qt::AlignLeft);
    QVERIFY(grid()->item(0, 4)->textAlignment() & Qt::AlignRight);
    // The caller's object keeps the display format the fill gave it.
    searchWindow()->close();
    // Selects the field whose format the next line reads. Formats were given to number fields, so
    // the key field has none.
    products->SetFieldName("ProductCost");
    QCOMPARE(products->FieldFormat(), QString("###,###,###.00"));
    products->SetFieldName("ProductKey");
    QCOMPARE(products->FieldFormat(), QString());
}

void SeekpaneSearchTest::wrongFieldNameEndsFill()
{
    auto products = makeProducts(*m_dir, 3);
    // The product file has no field of the last name. The two valid names before it show how far
    // the fill gets.
    m_control->SetFieldList("ProductKey, ProductDescription, ProductPrice");
    search(products);
    QCOMPARE(m_log->messages.size(), 1);
    QCOMPARE(m_log->messages[0].text,
             QString("You have entered an invalid fieldname.  Please verify your field list and try again.  "
                     "The last field listed will be the invalid field name."));
    QCOMPARE(m_log->messages[0].title, QString("Error"));
    // The fill stops in the middle of the first record: two cells are filled, the third is blank,
    // and the two other records are not shown.
    QCOMPARE(recordRows(), 1);
    QCOMPARE(cell(1, 0), QString("P0001"));
    // The descriptions count down while the keys count up, so of three products P0001 is Item
    // 0003. The tests with the description key build on this.
    QCOMPARE(cell(1, 1), QString("Item 0003"));
    QCOMPARE(cell(1, 2), QString());
    QVERIFY(searchWindow()); // the window stays open
}

void SeekpaneSearchTest::columnsOnlyWiden()
{
    auto products = openFile(*m_dir, "Product.dat");
    for (const char *key : {"iiiiiiiiiiii", "j"}) {
        products->Clear();
        products->SetFieldValue("ProductKey", key);
        products->Insert();
    }
    m_control->SetFieldList("ProductKey");
    m_control->SetFieldTitleList("K");
    // The title is a single letter, so it is the long key that sets the width.
    search(products);
    // 100 twips a character: 12 narrow characters make the column 1200 twips.
    QCOMPARE(grid()->columnWidth(0), twipsToPixels(1200));
    keyFieldBoxes()[0]->setText("j");
    QTest::keyClick(keyFieldBoxes()[0], Qt::Key_Return);
    // The long key sorts before j and is off the page now. Its width remains although one
    // character would need just 100 twips.
    QCOMPARE(column(0), QStringList{"j"});
    QCOMPARE(grid()->columnWidth(0), twipsToPixels(1200));
}

void SeekpaneSearchTest::emptyFileGivesEmptyPage()
{
    search(openFile(*m_dir, "Product.dat"));
    QCOMPARE(recordRows(), 0);
    QCOMPARE(cell(0, 0), QString("ProductKey"));
    // With no rows there is no position to page from, so both directions must leave the page empty
    // and give no message.
    pageDown();
    pageUp();
    QCOMPARE(recordRows(), 0);
    QCOMPARE(m_log->messages.size(), 0);
}

void SeekpaneSearchTest::nextPageAtEndOfFile()
{
    search(openFile(*m_dir, "Product.dat")); // the page size comes with the window
    // The number of rows depends on the screen, so it is read from a window over an empty file
    // before the real file is made to fit it.
    const int perPage = searchState().PageRows - 1;
    closeSearchWindows();
    // A file of one page and five records more.
    auto products = makeProducts(*m_dir, perPage + 5);
    search(products);
    QCOMPARE(recordRows(), perPage);
    pageDown();
    QCOMPARE(cell(1, 0), productKey(perPage)); // the old last row comes first
    // With 19 rows to a page the file has 24 products. The second page runs from P0019 to P0024,
    // which makes the repeated row and five new ones.
    QCOMPARE(recordRows(), 6);
    QCOMPARE(cell(6, 0), productKey(perPage + 5));
    // A page that reaches the last record puts the bar at its end, even if it is not full.
    QCOMPARE(scrollBar()->value(), 10000);
    QCOMPARE(m_log->messages.size(), 0);
    QCOMPARE(products->FieldValue("ProductKey"), QString()); // cleared after the page move
}

void SeekpaneSearchTest::previousPageAtStartShowsOne()
{
    makeProducts(*m_dir, 60);
    search(openFile(*m_dir, "Product.dat"));
    const QStringList firstPage = column(0);
    pageUp();
    QCOMPARE(column(0), firstPage);
    // The bar rests at 1 and not at its lowest value 0, so another step up still changes the value
    // and is noticed.
    QCOMPARE(scrollBar()->value(), 1);
    QCOMPARE(searchState().LastScrollValue, 1);
    pageUp(); // from 1 down to 0 is still a step back
    QCOMPARE(column(0), firstPage);
    QCOMPARE(scrollBar()->value(), 1);
    QCOMPARE(m_log->messages.size(), 0);
}

void SeekpaneSearchTest::previousPageOverlapsByOneRow()
{
    makeProducts(*m_dir, 100);
    search(openFile(*m_dir, "Product.dat"));
    const QStringList first = column(0);
    pageDown();
    const QStringList second = column(0);
    // Pages share one row. With 19 rows they are 1 to 19, 19 to 37 and 37 to 55.
    QCOMPARE(second.first(), first.last());
    pageDown();
    QCOMPARE(column(0).first(), second.last());
    pageUp();
    // Going back, the page ends with the row that stood first, so the same pages come again row
    // for row.
    QCOMPARE(column(0), second);
    pageUp();
    QCOMPARE(column(0), first);
}

void SeekpaneSearchTest::draggedThumbStartsPageThere()
{
    makeProducts(*m_dir, 200);
    search(openFile(*m_dir, "Product.dat"));
    QScrollBar *bar = scrollBar();
    // Pressing, moving and releasing the slider in code takes the same path as a drag with the
    // mouse. The two moves differ, so the page must follow the last of them.
    bar->setSliderDown(true);
    bar->setSliderPosition(4000);
    bar->setSliderPosition(5000);
    bar->setSliderDown(false);
    QCOMPARE(cell(1, 0), keyAtPercentage(*m_dir, 5000));
    QCOMPARE(recordRows(), searchState().PageRows - 1);
    // Released where it was pressed: the dragged place still shows.
    const int value = bar->value();
    bar->setSliderDown(true);
    bar->setSliderPosition(2000);
    // The value before the press and after the release is the same, so comparing these two alone
    // would miss that the thumb was moved. The page must still start at the record for that value.
    bar->setSliderPosition(value);
    bar->setSliderDown(false);
    QCOMPARE(cell(1, 0), keyAtPercentage(*m_dir, value));
}

// The window's first search counts the order, and the file keeps the count;
// another program's writes are counted into it, and the thumb finds the record
// at its place among them.
void SeekpaneSearchTest::draggedThumbCountsAnotherProgramsWrites()
{
    makeProducts(*m_dir, 300);
    search(openFile(*m_dir, "Product.dat"));
    // A separate object writes here, so the window's object takes no part in these changes.
    auto other = openFile(*m_dir, "Product.dat");
    for (int i = 1; i <= 100; ++i) { // before every other product
        other->Clear();
        // Pads the number to three digits, A001 to A100, so that the keys sort in counting order
        // and before the P keys.
        other->SetFieldValue("ProductKey", QString("A%1").arg(i, 3, 10, QChar('0')));
        other->Insert();
        QCOMPARE(other->Status(), 0);
    }
    for (int i = 1; i <= 50; ++i)
        deleteProductElsewhere(*m_dir, productKey(i));
    QScrollBar *bar = scrollBar();
    bar->setSliderDown(true);
    bar->setSliderPosition(4000);
    // 5000 of 10000 is half of 350 records. The first 100 are the A keys, so the 176th record is
    // the 76th of the P keys that start at P0051, which is P0126.
    bar->setSliderPosition(5000);
    bar->setSliderDown(false);
    // A001 ... A100, P0051 ... P0300: 350 products, the middle one the 176th.
    QCOMPARE(cell(1, 0), productKey(126));
    QCOMPARE(recordRows(), searchState().PageRows - 1);
}

void SeekpaneSearchTest::deletedRowReportedWhilePaging()
{
    const QStringList page = searchThenDeleteLastShownElsewhere();
    // The next page starts at the old last row, so its record is read first, and that is the one
    // that is gone.
    pageDown();
    QCOMPARE(m_log->messages.size(), 1);
    QCOMPARE(m_log->messages[0].text, QString("Error  43"));
    QCOMPARE(m_log->messages[0].title, QString());
    // The failed step leaves the rows alone, including the one whose record no longer exists.
    QCOMPARE(column(0), page);
}

void SeekpaneSearchTest::pagingAfterNothingFoundShowsNearestRecords_data()
{
    QTest::addColumn<int>("action"); // on the scroll bar; SliderMove drags the thumb to 5000
    QTest::newRow("arrow down") << int(QAbstractSlider::SliderSingleStepAdd);
    QTest::newRow("arrow up") << int(QAbstractSlider::SliderSingleStepSub);
    // A click on the track is a different action from one on the arrow, and has to come out the
    // same.
    QTest::newRow("track up") << int(QAbstractSlider::SliderPageStepSub);
    QTest::newRow("thumb dragged") << int(QAbstractSlider::SliderMove);
}

void SeekpaneSearchTest::pagingAfterNothingFoundShowsNearestRecords()
{
    QFETCH(int, action);
    makeProducts(*m_dir, 100);
    search(openFile(*m_dir, "Product.dat"));
    const int perPage = searchState().PageRows - 1;
    keyFieldBoxes()[0]->setText("ZZ"); // after the last key
    QTest::keyClick(keyFieldBoxes()[0], Qt::Key_Return);
    // With no rows there is no first or last position for a step to start from, which is the case
    // tested here.
    QCOMPARE(recordRows(), 0);
    QScrollBar *bar = scrollBar();
    // A drag goes by its place in the file and needs no earlier rows, so it gives a full page from
    // the middle.
    if (action == QAbstractSlider::SliderMove) {
        bar->setSliderDown(true);
        bar->setSliderPosition(5000);
        bar->setSliderDown(false);
        QCOMPARE(cell(1, 0), keyAtPercentage(*m_dir, 5000));
        QCOMPARE(recordRows(), perPage);
    } else {
        // Nothing lies at or after the typed key: the nearest records end the file.
        bar->triggerAction(QAbstractSlider::SliderAction(action));
        QCOMPARE(recordRows(), perPage);
        // With 19 rows to a page this is P0082 to P0100: a full page that ends with the last
        // record, whichever way the step went.
        QCOMPARE(cell(1, 0), productKey(100 - perPage + 1));
        QCOMPARE(cell(perPage, 0), productKey(100));
        QCOMPARE(bar->value(), 10000);
        // From there the pages go on as usual.
        pageUp();
        // The overlap holds here too: the row that stood first, P0082 in that example, is now the
        // last.
        QCOMPARE(cell(perPage, 0), productKey(100 - perPage + 1));
    }
    QCOMPARE(m_log->messages.size(), 0);
}

void SeekpaneSearchTest::enterSearchesWithEveryBox_data()
{
    QTest::addColumn<QString>("invoice");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("firstRow"); // empty: no record found
    QTest::newRow("both boxes") << "B2"
                                << "3" << QStringList{"B2", "3"};
    // A number field takes the number that the text starts with and ignores the letters after it.
    QTest::newRow("number with letters") << "B2"
                                         << "3rd" << QStringList{"B2", "3"};
    // Blanks before the number are skipped, and it ends at the next blank.
    QTest::newRow("blanks and letters") << "B2"
                                        << " 4 x" << QStringList{"B2", "4"};
    QTest::newRow("second box empty") << "B2"
                                      << "" << QStringList{"B2", "1"};
    // Empty boxes search from the very start of the key, which is A1 although B2 was written
    // first.
    QTest::newRow("both empty") << ""
                                << "" << QStringList{"A1", "1"};
    QTest::newRow("past the last") << "ZZ"
                                   << "" << QStringList{};
}

void SeekpaneSearchTest::enterSearchesWithEveryBox()
{
    QFETCH(QString, invoice);
    QFETCH(QString, line);
    QFETCH(QStringList, firstRow);
    search(makeLines(*m_dir));
    const QList<QLineEdit *> boxes = keyFieldBoxes();
    QCOMPARE(boxes.size(), 2);
    boxes[0]->setText(invoice);
    boxes[1]->setText(line);
    // Enter is pressed in the last box, yet the invoice in the first one must count as well.
    QTest::keyClick(boxes[1], Qt::Key_Return);
    if (firstRow.isEmpty()) {
        QCOMPARE(recordRows(), 0);
    } else {
        QCOMPARE(QStringList({cell(1, 0), cell(1, 1)}), firstRow);
        // A search moves the bar to the place it found, and the remembered value has to move along
        // with it, or the next step would be taken for a jump.
        QCOMPARE(searchState().LastScrollValue, scrollBar()->value());
    }
    QCOMPARE(m_log->messages.size(), 0);
}

void SeekpaneSearchTest::textLongerThanKeyFieldSearchesByWhatFits_data()
{
    // ProductKey and InvNo hold 30 bytes: UTF-8, or Windows-1252 where that fits.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("extraProduct"); // a key besides P0001 to P0060, if any
    QTest::addColumn<QStringList>("texts");    // typed into the boxes
    QTest::addColumn<QStringList>("cutTexts"); // what the field holds of them
    QTest::addColumn<QStringList>("firstRow");
    const QString p44 = "P0044";
    // 35 bytes are cut to 30, the key and 25 nines. That sorts after P0044 and before P0045, so
    // P0045 comes first.
    QTest::newRow("past the width") << "Product.dat" << QString() << QStringList{p44 + QString(30, '9')}
                                    << QStringList{p44 + QString(25, '9')} << QStringList{"P0045"};
    // The arrow takes three bytes, two too many: it goes whole, and the key
    // ending on the 30th byte comes next rather than after the arrow's first byte.
    const QString a24 = p44 + QString(24, 'a');
    QTest::newRow("never half a character") << "Product.dat" << a24 + "b" << QStringList{a24 + QChar(0x2192) + "b"}
                                            << QStringList{a24} << QStringList{a24 + "b"};
    // 25 of these fit in Windows-1252 bytes, as the store keeps them; cut as
    // UTF-8 bytes the text would stop at 12 and land on the shorter key.
    const QString e = QString(QChar(0xE9));
    QTest::newRow("single bytes of the old code page")
        << "Product.dat" << p44 + e.repeated(20) << QStringList{p44 + e.repeated(30)}
        << QStringList{p44 + e.repeated(25)} << QStringList{"P0045"};
    // Blanks fill the field to its 30 bytes, two for B2 and 28 blanks. They must neither spill
    // into the line number nor keep B2 from being found.
    QTest::newRow("text field of a two-field key")
        << "InvLin.dat" << QString() << QStringList{"B2" + QString(40, ' '), "3"}
        << QStringList{"B2" + QString(28, ' '), "3"} << QStringList{"B2", "3"};
    // A number field still takes the number a text starts with.
    QTest::newRow("number field") << "InvLin.dat" << QString() << QStringList{"B2", "4" + QString(40, ' ') + "th"}
                                  << QStringList{"B2", "4" + QString(40, ' ') + "th"} << QStringList{"B2", "4"};
}

void SeekpaneSearchTest::textLongerThanKeyFieldSearchesByWhatFits()
{
    QFETCH(QString, file);
    QFETCH(QString, extraProduct);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, cutTexts);
    QFETCH(QStringList, firstRow);
    if (file == "InvLin.dat") {
        makeLines(*m_dir);
    } else {
        auto products = makeProducts(*m_dir, 60);
        if (!extraProduct.isEmpty()) {
            // Changes the key in the object that wrote the products and inserts the result as one
            // more record.
            products->SetFieldValue("ProductKey", extraProduct);
            products->Insert();
            QCOMPARE(products->Status(), 0);
        }
    }
    search(openFile(*m_dir, file.toLatin1()));
    // Reads as many cells of the first row as the expectation has, so one test body serves keys of
    // one field and of two.
    const auto firstCells = [&firstRow] {
        QStringList cells;
        for (int col = 0; col < firstRow.size(); ++col)
            cells.append(cell(1, col));
        return cells;
    };
    const QList<QLineEdit *> boxes = keyFieldBoxes();
    QCOMPARE(boxes.size(), texts.size());
    // The text already cut is searched first and the long one second. Both must land on the same
    // record, which shows that the cut happens where the row says.
    for (const QStringList &typed : {cutTexts, texts}) {
        for (int i = 0; i < boxes.size(); ++i)
            boxes[i]->setText(typed[i]);
        QTest::keyClick(boxes.last(), Qt::Key_Return);
        QCOMPARE(firstCells(), firstRow);
    }
    QCOMPARE(boxes.last()->text(), texts.last()); // the box keeps what was typed
    QCOMPARE(m_log->messages.size(), 0);
}

void SeekpaneSearchTest::twoQuickKeystrokesSearchOnce()
{
    auto products = countingProducts(*m_dir, 60);
    m_control->SetAutoSearch(true);
    m_control->SetAutoSearch_Milliseconds(200);
    search(products);
    // The one search so far is the window's own at opening.
    QCOMPARE(products->searches, 1);
    QLineEdit *box = keyFieldBoxes()[0];
    m_control->SetAutoSearch(false); // typed before the timer matters
    // Setting the text in code also counts as a change of the box, so with the automatic search on
    // it would already start the timer.
    box->setText("P00");
    m_control->SetAutoSearch(true);
    QTest::keyClick(box, '4');
    QTest::keyClick(box, '5');
    // Neither key press searches at once; they wait for the timer.
    QCOMPARE(products->searches, 1);
    // Both keys have to be in the box when the timer runs out, so the search is for P0045 and not
    // for P004.
    QTRY_COMPARE_WITH_TIMEOUT(products->searches, 2, 5000);
    QCOMPARE(cell(1, 0), QString("P0045"));
    // Three times the interval, long enough for a second search to show if one were still waiting.
    QTest::qWait(600);
    QCOMPARE(products->searches, 2);
    // Enter searches at once and leaves a running timer to search once more.
    QTest::keyClick(box, '6');
    QTest::keyClick(box, Qt::Key_Return);
    // Compared without waiting, so this is the search by Enter and not yet the one by the timer.
    QCOMPARE(products->searches, 3);
    QTRY_COMPARE_WITH_TIMEOUT(products->searches, 4, 5000);
}

void SeekpaneSearchTest::zeroIntervalNeverSearchesByItself()
{
    auto products = countingProducts(*m_dir, 20);
    m_control->SetAutoSearch(true);
    // An interval of 0 switches the automatic search off even though AutoSearch is on. It does not
    // mean searching immediately.
    m_control->SetAutoSearch_Milliseconds(0);
    search(products);
    QTest::keyClicks(keyFieldBoxes()[0], "P0012");
    QTest::qWait(300);
    QCOMPARE(products->searches, 1);
    // The Enter key of the keypad searches just as Return does.
    QTest::keyClick(keyFieldBoxes()[0], Qt::Key_Enter);
    QCOMPARE(products->searches, 2);
    QCOMPARE(cell(1, 0), QString("P0012"));
}

void SeekpaneSearchTest::doubleClickLoadsThirdRow()
{
    auto products = makeProducts(*m_dir, 10);
    BoundTextBox bound(products.get(), "ProductDescription");
    search(products);
    // The page now starts at P0004, so the third row is P0006. A choice that ignored the search
    // would load P0003 instead.
    keyFieldBoxes()[0]->setText("P0004");
    QTest::keyClick(keyFieldBoxes()[0], Qt::Key_Return);
    // Index 3 is the third record, as positions count from 1. It is read before the choice, while
    // the page is certainly still there.
    const qint32 thirdPosition = searchState().RowPositions[3];
    QVERIFY(seekpane::searchWindowOpen());
    // 0 means that nothing has been chosen yet.
    QCOMPARE(searchState().ChosenPosition, 0);
    QWidget *viewport = grid()->viewport();
    // The model counts rows from 0 and leaves out the header, so 2 is the third record. The column
    // plays no part in the choice.
    const QPoint third = grid()->visualRect(grid()->model()->index(2, 1)).center();
    // A user's double-click begins with a single click, which must not choose or close anything in
    // a way that upsets the second one.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, third);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, third);
    QTRY_VERIFY(!searchWindow());
    QVERIFY(!seekpane::searchWindowOpen());
    QCOMPARE(searchState().ChosenPosition, thirdPosition); // what a polling host checks
    QCOMPARE(products->Position(), thirdPosition);
    QCOMPARE(products->FieldValue("ProductKey"), QString("P0006"));
    // Of ten products P0006 has description 10 - 6 + 1 = 5. The bound box follows because the
    // record is read into the caller's own object.
    QCOMPARE(bound.text(), QString("Item 0005"));
}

void SeekpaneSearchTest::enterOnGridRowChoosesIt_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter);
}

void SeekpaneSearchTest::enterOnGridRowChoosesIt()
{
    QFETCH(int, key);
    auto products = makeProducts(*m_dir, 10);
    BoundTextBox bound(products.get(), "ProductDescription");
    search(products);
    const qint32 thirdPosition = searchState().RowPositions[3];
    grid()->setFocus(Qt::TabFocusReason);
    // Row 2 of the grid is the third record, the one that index 3 of the positions stands for.
    grid()->setCurrentCell(2, 1);
    QTest::keyClick(grid(), Qt::Key(key));
    QTRY_VERIFY(!searchWindow());
    QCOMPARE(searchState().ChosenPosition, thirdPosition);
    QCOMPARE(products->FieldValue("ProductKey"), QString("P0003"));
    // No search came before, so the third row is P0003, with description 10 - 3 + 1 = 8.
    QCOMPARE(bound.text(), QString("Item 0008"));
}

void SeekpaneSearchTest::keyListFocusClearsCallerAndKeyChoiceRebuilds()
{
    auto products = makeProducts(*m_dir, 10);
    BoundTextBox bound(products.get(), "ProductKey");
    search(products);
    const QStringList page = column(0);
    // Choosing the description key: its box, and its first record in the caller's buffer.
    keyList()->setFocus(Qt::MouseFocusReason);
    keyList()->setCurrentIndex(1);
    // Changing the index in code does not send this signal, which Qt keeps for a choice by the
    // user, so the test sends it.
    emit keyList()->activated(1);
    QCOMPARE(keyFieldLabels().size(), 1);
    QCOMPARE(keyFieldLabels()[0]->text(), QString("ProductDescription"));
    QCOMPARE(QApplication::focusWidget(), keyFieldBoxes()[0]);
    // The description key's first record is Item 0001, which belongs to the last product because
    // the descriptions count down.
    QCOMPARE(bound.text(), productKey(10)); // "Item 0001"
    QCOMPARE(column(0), page);              // rows stay until the next search
    // Into the key list again: the caller's boxes go blank, the key fields go.
    keyList()->setFocus(Qt::MouseFocusReason);
    QCOMPARE(bound.text(), QString());
    // Entering the list takes the key fields away, and they come back when a key is chosen.
    QCOMPARE(keyFieldBoxes().size(), 0);
    // The same key chosen again brings its box back, empty.
    emit keyList()->activated(1);
    QCOMPARE(keyFieldBoxes().size(), 1);
    QVERIFY(keyFieldBoxes()[0]->text().isEmpty());
    QTest::keyClick(keyFieldBoxes()[0], Qt::Key_Return);
    // Enter with an empty box starts at the beginning of the chosen key, so the page now follows
    // the descriptions.
    QCOMPARE(column(0).first(), productKey(10));
}

void SeekpaneSearchTest::exitAndOtherWindowClose()
{
    auto products = makeProducts(*m_dir, 5);
    search(products);
    QAction *exit = searchWindow()->findChild<QAction *>("mnuExit");
    QCOMPARE(exit->text(), QString("E&xit"));
    // The window may close a little later than the call, once events are handled, so the next line
    // waits for it.
    exit->trigger();
    QTRY_VERIFY(!searchWindow());

    search(products);
    QWidget other;
    other.show();
    // Another window of the same program takes over, which closes the search as leaving it would.
    other.activateWindow();
    QTRY_VERIFY(!searchWindow());
    QCOMPARE(products->FieldValue("ProductKey"), QString()); // nothing chosen
}

void SeekpaneSearchTest::keysCloseWithoutChoosing_data()
{
    QTest::addColumn<bool>("inGrid"); // else in the first key-field box
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Esc in a key field") << false << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Esc in the grid") << true << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Alt+X in a key field") << false << int(Qt::Key_X) << int(Qt::AltModifier);
}

void SeekpaneSearchTest::keysCloseWithoutChoosing()
{
    QFETCH(bool, inGrid);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    auto products = makeProducts(*m_dir, 5);
    search(products);
    QWidget *focus = keyFieldBoxes()[0];
    if (inGrid) {
        focus = grid();
        focus->setFocus(Qt::TabFocusReason);
        grid()->setCurrentCell(1, 0);
    }
    // Makes sure that the key goes where the row says, as the grid and the boxes handle keys on
    // their own.
    QCOMPARE(QApplication::focusWidget(), focus);
    QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(!searchWindow());
    // 0 tells a polling host that the window closed without a choice.
    QCOMPARE(searchState().ChosenPosition, 0);
    QCOMPARE(products->FieldValue("ProductKey"), QString()); // nothing chosen
}

void SeekpaneSearchTest::windowOutsideTheWidgetsTakingOverCloses()
{
    auto products = makeProducts(*m_dir, 5);
    search(products);
    // As when another program becomes active: the focus leaves every widget window.
    QWindow other;
    other.show();
    // A bare QWindow is not a widget, so to the widgets it looks as if the focus had left the
    // program.
    other.requestActivate();
    QTRY_COMPARE(QGuiApplication::focusWindow(), &other);
    // No widget window is active now. The search window has to notice this without being told
    // which window took over.
    QCOMPARE(QApplication::activeWindow(), nullptr);
    QTRY_VERIFY(!searchWindow());
    QCOMPARE(products->FieldValue("ProductKey"), QString());
}

void SeekpaneSearchTest::ownMessageBoxKeepsWindowOpen()
{
    const QStringList page = searchThenDeleteLastShownElsewhere();
    m_log.reset(); // real message boxes
    // While the window's message box is up, another program takes over.
    bool openWhileBoxShown = false;
    // Queued before the page move, because pageDown() does not return while the box is up. The
    // box's own event loop then runs this.
    QTimer::singleShot(0, this, [&openWhileBoxShown] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !QTest::qWaitForWindowActive(box))
            return;
        QWindow elsewhere;
        elsewhere.show();
        elsewhere.requestActivate();
        // The check counts only once the other window really has the focus. If it does not get it,
        // the flag stays false and the test fails.
        if (QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == &elsewhere; })) {
            // Gives a close that was put off until later events the time to happen before the
            // window is looked for.
            QTest::qWait(50);
            openWhileBoxShown = searchWindow() != nullptr;
        }
        // Ends the box's event loop, so that the page move below can return.
        box->close();
    });
    pageDown(); // the last row's record is gone: "Error  43"
    QVERIFY(openWhileBoxShown);
    QCOMPARE(column(0), page);
}

void SeekpaneSearchTest::fullSizeCoversScreen()
{
    makeProducts(*m_dir, 5);
    m_control->SetWidthPercent(100);
    m_control->SetHeightPercent(100);
    search(openFile(*m_dir, "Product.dat"));
    // The whole screen is compared, not the part that a task bar leaves free, and the window's
    // frame is included.
    QCOMPARE(searchWindow()->frameGeometry(), QGuiApplication::primaryScreen()->geometry());
    closeSearchWindows();
    m_control->SetWidthPercent(50);
    m_control->SetHeightPercent(50);
    search(openFile(*m_dir, "Product.dat"));
    // At half size the window must lie in the middle, which is checked by its centre and again
    // with the frame included.
    QCOMPARE(searchWindow()->frameGeometry().center(), QGuiApplication::primaryScreen()->geometry().center());
}

// Builds the application and runs the private slots as tests, with init() and cleanup() around
// each. The include below holds the meta-object code that a Q_OBJECT class in a source file needs.
QTEST_MAIN(SeekpaneSearchTest)
#include "test_seekpane_search.moc"
