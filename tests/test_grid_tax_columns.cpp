// The VAT and unit code columns of the line grid and the product list
// through the real window and real record files: when they show, what a
// typed cell stores, the unit's proposed code, the product look-up, what the
// document step reads, and bytes that stay when a row is written back.
#include "GridDriving.h"
#include "LineItemsPage.h"
#include "MainWindowSteps.h"
#include "ProductsPage.h"
#include "SeekpaneTestSupport.h"
#include "VatCategory.h"
#include "WorkspaceFixture.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

using namespace griddriving;

namespace {

// Only the scheme varies between tests; the rest is a fixed German seller in EUR with a default
// rate of 19. An empty scheme stands for a company without tax data.
documents::SellerTaxData sellerWithScheme(const QString &scheme)
{
    documents::SellerTaxData seller;
    seller.vatScheme = scheme;
    seller.countryCode = "DE";
    seller.currencyCode = "EUR";
    seller.defaultVatRate = "19";
    return seller;
}

} // namespace

// Qt Test runs init() before and cleanup() after every data row, so each row starts with its own
// window. The tests put records straight into the files, type into the grids with real key and
// mouse events, then read the files again, so that the cell shown and the bytes stored are checked
// apart.
class GridTaxColumnsTest : public QObject, private WorkspaceFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void columnsFollowTheScheme_data();
    void columnsFollowTheScheme();
    void typedVatCell_data();
    void typedVatCell();
    void productVatCellStoresRateAndCategory();
    void unitProposesItsCode_data();
    void unitProposesItsCode();
    void unitCodeIsOfferedAndChecked();
    void lookupCopiesVatAndUnitCode();
    void typedKeyCopiesVatAndUnitCode();
    void documentReadsTheTaxCells();
    void rowWrittenBackKeepsItsBytes();

private:
    // Looked up through the window on each call rather than kept in a member, because cleanup()
    // destroys the window after each test.
    InvoiceStep &step() { return window().invoice(); }
    FlexGrid *lines() { return step().lines().grid(); }
    FlexGrid *products() { return step().products().grid(); }
    // Two levels have to be switched: the outer tab 1 holds the invoice step, and within it page 1
    // has the line grid and page 2 the product list.
    void openPage(int page)
    {
        window().tab1()->setCurrentIndex(1);
        step().pages()->setCurrentIndex(page);
    }
    // Stores a line of invoice 1001, always as item line number 1, so a test calls this once. The
    // VAT and unit code fields are not set. The tests call it before they open the page that shows
    // the line. A failed check here returns from this helper only, not from the test.
    void addLine(const QString &key, const QString &unit, const QString &qty, const QString &price)
    {
        auto file = object("InvLin.dat");
        file->Clear();
        file->SetFieldValue("InvNo", "1001");
        file->SetFieldValue("ItemLineNum", "1");
        file->SetFieldValue("ItemKey", key);
        file->SetFieldValue("UnitMeasure", unit);
        file->SetFieldValue("ItemQty", qty);
        file->SetFieldValue("ItemPrice", price);
        file->Insert();
        QCOMPARE(file->Status(), 0);
    }
    // The unit is always "h", whatever unit code is passed. A product with the code KGM therefore
    // shows whether a line took the product's own code, since the unit "h" by itself would propose
    // HUR.
    void addProduct(const QString &key, const QString &category, const QString &rate, const QString &unitCode)
    {
        auto file = object("Product.dat");
        file->Clear();
        file->SetFieldValue("ProductKey", key);
        file->SetFieldValue("ProductDescription", "Product " + key);
        file->SetFieldValue("ProductUOM", "h");
        file->SetFieldValue("ProductCost", "80");
        file->SetFieldValue("VatCategory", category);
        file->SetFieldValue("VatRate", rate);
        file->SetFieldValue("UnitCode", unitCode);
        file->Insert();
        QCOMPARE(file->Status(), 0);
    }
    // The first stored line's record.
    std::shared_ptr<RecordAccessObject> storedLine()
    {
        // The record is read from the file at the time of the call, so a test has to call this
        // again after an edit to see what the edit stored.
        auto file = object("InvLin.dat");
        file->GetFirst();
        return file;
    }
    // Presses the Search button of a line row and double-clicks product row `productRow`.
    void lookUp(int lineRow, int productRow)
    {
        click(*lines(), lineRow, LineItemsPage::KeyColumn);
        // The grid's own row and column numbers start at 1, with row 0 as the header, while the
        // model counts from 0. Line row 1 is therefore model row 0, and the column is shifted the
        // same way.
        const QRect cell = lines()->visualRect(lines()->model()->index(lineRow - 1, LineItemsPage::SearchColumn - 1));
        QTest::mouseClick(lines()->viewport(), Qt::LeftButton, {}, cell.center());
        // The button is met 6 pixels inside the right edge of the cell; the click before this one
        // went to the middle of the cell.
        QTest::mouseClick(lines()->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 6, cell.center().y()));
        // The search window may need a few turns of the event loop to appear. If it never does,
        // this returns from the helper before the result grid is touched.
        QTRY_VERIFY(support::searchWindow());
        QTableWidget *results = support::grid();
        const QPoint at = results->visualRect(results->model()->index(productRow - 1, 0)).center();
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, at);
    }
};

void GridTaxColumnsTest::init() { startWithCompanyAndInvoice(); }

void GridTaxColumnsTest::cleanup()
{
    // Search windows go first, while the main window they were opened from still exists.
    support::closeSearchWindows();
    m_window.reset();
}

void GridTaxColumnsTest::columnsFollowTheScheme_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("vatShown");
    QTest::addColumn<bool>("unitCodeShown");
    // The VAT column shows for scheme S alone of these three, whereas the unit code column shows
    // for both S and E. An exempt seller has no rate to enter but still needs units with a code.
    QTest::newRow("no tax data") << "" << false << false;
    QTest::newRow("charges VAT") << "S" << true << true;
    QTest::newRow("exempt") << "E" << false << true;
}

void GridTaxColumnsTest::columnsFollowTheScheme()
{
    QFETCH(QString, scheme);
    QFETCH(bool, vatShown);
    QFETCH(bool, unitCodeShown);
    openPage(1);
    // Before any tax data the grids are as they always were.
    QVERIFY(lines()->ColumnHidden(LineItemsPage::VatColumn));
    QVERIFY(lines()->ColumnHidden(LineItemsPage::UnitCodeColumn));
    // Measured while both tax columns are hidden. The end of the test compares against it, so
    // showing the columns and hiding them again must leave the grid at its old width.
    const int widthBefore = lines()->width();
    step().followSellerTax(sellerWithScheme(scheme));
    // The columns shown are seen whole, without scrolling sideways.
    QVERIFY2(lines()->horizontalHeader()->length() <= lines()->viewport()->width(),
             qPrintable(QStringLiteral("%1 of columns in %2")
                            .arg(lines()->horizontalHeader()->length())
                            .arg(lines()->viewport()->width())));
    QCOMPARE(!lines()->ColumnHidden(LineItemsPage::VatColumn), vatShown);
    QCOMPARE(!lines()->ColumnHidden(LineItemsPage::UnitCodeColumn), unitCodeShown);
    // Row 0 is the header. Its text is checked for every scheme, so it has to be there even while
    // the column is hidden.
    QCOMPARE(lines()->CellValue(0, LineItemsPage::VatColumn), QString("VAT"));
    QCOMPARE(lines()->CellValue(0, LineItemsPage::UnitCodeColumn), QString("Unit Code"));
    openPage(2);
    QCOMPARE(!products()->ColumnHidden(ProductsPage::VatColumn), vatShown);
    QCOMPARE(!products()->ColumnHidden(ProductsPage::UnitCodeColumn), unitCodeShown);
    // And back: a company without tax data shows the grids as before.
    step().followSellerTax(sellerWithScheme(""));
    QVERIFY(lines()->ColumnHidden(LineItemsPage::VatColumn));
    QCOMPARE(lines()->width(), widthBefore);
    QVERIFY(products()->ColumnHidden(ProductsPage::UnitCodeColumn));
}

void GridTaxColumnsTest::typedVatCell_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell");     // as the cell shows it after the edit; empty when refused
    QTest::addColumn<QString>("category"); // stored; "-" when nothing may be stored
    QTest::addColumn<double>("rate");
    // A bare rate means the standard category: "7" stores S with 7, and the cell leaves the S out.
    QTest::newRow("a rate") << "7"
                            << "7"
                            << "S" << 7.0;
    QTest::newRow("a rate with its sign") << "19 %"
                                          << "19"
                                          << "S" << 19.0;
    // Outside the standard category the cell shows rate and category together, so a zero-rated
    // line can be told from an exempt one.
    QTest::newRow("zero rated") << "0 Z"
                                << "0 Z"
                                << "Z" << 0.0;
    // A category typed without a rate. The expected text comes from the program's own formatter,
    // given no rate at all, so this row checks that grid and formatter agree rather than the
    // wording itself.
    QTest::newRow("reverse charge") << "AE" << tax::vatCellText(QString("AE"), std::nullopt) << "AE" << 0.0;
    // S without a rate is accepted and raised to upper case. No rate is stored, which reads as 0
    // here, yet the cell must show "S" and not "0 S"; a typed "0 S" is refused further down.
    QTest::newRow("the default standard rate") << "s"
                                               << "S"
                                               << "S" << 0.0;
    // Emptying the cell is a valid entry that stores a blank category, unlike the refused texts
    // below, which are marked "-".
    QTest::newRow("nothing") << ""
                             << ""
                             << "" << 0.0;
    QTest::newRow("letters") << "abc"
                             << ""
                             << "-" << 0.0;
    QTest::newRow("a standard rate of 0") << "0 S"
                                          << ""
                                          << "-" << 0.0;
    QTest::newRow("over 100") << "150"
                              << ""
                              << "-" << 0.0;
    QTest::newRow("a rate on a zero-rated category") << "7 Z"
                                                     << ""
                                                     << "-" << 0.0;
}

void GridTaxColumnsTest::typedVatCell()
{
    QFETCH(QString, typed);
    QFETCH(QString, cell);
    QFETCH(QString, category);
    QFETCH(double, rate);
    addLine("A", "EA", "2", "10");
    // A copy of the whole record, so that a refused entry can be shown to have changed no byte of
    // it, not just no tax field.
    const std::string before = storedLine()->buffer();
    step().followSellerTax(sellerWithScheme("S"));
    openPage(1);
    typeIntoCell(*lines(), 1, LineItemsPage::VatColumn, typed);
    if (category == "-") {
        QCOMPARE(m_dialogs.shown.size(), 1);
        const QString message = m_dialogs.shown.first().text;
        QVERIFY2(message.startsWith(QStringLiteral("Row 1, column \"VAT\": \"%1\" is not a VAT rate").arg(typed)),
                 qPrintable(message));
        // Escape gives up the refused text, and Down then leaves the row, the moment at which a
        // pending change could still be written.
        QTest::keyClick(focused(), Qt::Key_Escape);
        QTest::keyClick(lines(), Qt::Key_Down);
        QCOMPARE(storedLine()->buffer(), before);
        QCOMPARE(lines()->CellValue(1, LineItemsPage::VatColumn), QString());
        return;
    }
    QCOMPARE(m_dialogs.messages(), QStringList());
    QCOMPARE(lines()->CellValue(1, LineItemsPage::VatColumn), cell);
    const auto stored = storedLine();
    QCOMPARE(stored->FieldValue("VatCategory"), category);
    // A line keeps its rate in ItemTax, while a product keeps it in VatRate.
    QCOMPARE(stored->unformattedFieldValue("ItemTax").toDouble(), rate);
    // Read again, the line shows what was stored.
    step().lines().subLoadInvoiceLineItems();
    // The cell text is now rebuilt from the stored category and rate alone, so "0 Z" must survive
    // the trip through the record.
    QCOMPARE(lines()->CellValue(1, LineItemsPage::VatColumn), cell);
}

void GridTaxColumnsTest::productVatCellStoresRateAndCategory()
{
    step().followSellerTax(sellerWithScheme("S"));
    openPage(2);
    step().products().cmdProducts_Click(2); // edit mode
    typeIntoCell(*products(), 1, ProductsPage::KeyColumn, "NEW");
    typeIntoCell(*products(), 1, ProductsPage::VatColumn, "0 K");
    typeIntoCell(*products(), 1, ProductsPage::UnitColumn, "kg");
    // The code appears as soon as the unit is entered, before the row has been left.
    QCOMPARE(products()->CellValue(1, ProductsPage::UnitCodeColumn), QString("KGM"));
    // Leaving the row comes before the file is read, so that the new product has been stored by
    // then.
    QTest::keyClick(products(), Qt::Key_Down);
    QCOMPARE(m_dialogs.messages(), QStringList());
    auto stored = object("Product.dat");
    stored->GetFirst();
    QCOMPARE(stored->FieldValue("ProductKey"), QString("NEW"));
    QCOMPARE(stored->FieldValue("VatCategory"), QString("K"));
    QCOMPARE(stored->unformattedFieldValue("VatRate").toDouble(), 0.0);
    QCOMPARE(stored->FieldValue("UnitCode"), QString("KGM"));
    QCOMPARE(stored->FieldValue("ProductUOM"), QString("kg")); // the unit stays as typed
}

void GridTaxColumnsTest::unitProposesItsCode_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("code");
    // Different units may share a code, as EA and pc do, and a unit that is not known proposes
    // nothing, leaving the code empty without a message.
    QTest::newRow("EA") << "EA"
                        << "C62";
    QTest::newRow("pc") << "pc"
                        << "C62";
    QTest::newRow("box") << "box"
                         << "XBX";
    QTest::newRow("h") << "h"
                       << "HUR";
    QTest::newRow("kg") << "kg"
                        << "KGM";
    QTest::newRow("m") << "m"
                       << "MTR";
    QTest::newRow("no known unit") << "lot"
                                   << "";
}

void GridTaxColumnsTest::unitProposesItsCode()
{
    QFETCH(QString, unit);
    QFETCH(QString, code);
    step().followSellerTax(sellerWithScheme("S"));
    openPage(1);
    typeIntoCell(*lines(), 1, LineItemsPage::KeyColumn, "A");
    typeIntoCell(*lines(), 1, LineItemsPage::UnitColumn, unit);
    QCOMPARE(lines()->CellValue(1, LineItemsPage::UnitCodeColumn), code);
    QCOMPARE(storedLine()->FieldValue("UnitCode"), code);
    QCOMPARE(storedLine()->FieldValue("UnitMeasure"), unit);
    // A code already there is never overwritten by a unit typed later.
    typeIntoCell(*lines(), 1, LineItemsPage::UnitCodeColumn, "DAY");
    // On an empty code cell "kg" would propose KGM, so DAY still being there shows that the
    // proposal is made only when the cell is empty.
    typeIntoCell(*lines(), 1, LineItemsPage::UnitColumn, "kg");
    QCOMPARE(lines()->CellValue(1, LineItemsPage::UnitCodeColumn), QString("DAY"));
    QCOMPARE(storedLine()->FieldValue("UnitCode"), QString("DAY"));
    QCOMPARE(m_dialogs.messages(), QStringList());
}

void GridTaxColumnsTest::unitCodeIsOfferedAndChecked()
{
    // Scheme E shows the unit code column without the VAT column, so the check of codes is seen to
    // work without VAT being charged.
    step().followSellerTax(sellerWithScheme("E"));
    openPage(1);
    typeIntoCell(*lines(), 1, LineItemsPage::KeyColumn, "A");
    click(*lines(), 1, LineItemsPage::UnitCodeColumn);
    // F2 opens the cell's editor, which then takes the focus; the completer hangs on that line
    // edit and not on the grid.
    QTest::keyClick(focused(), Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(focused());
    QVERIFY(editor);
    QVERIFY(editor->completer());
    QTest::keyClicks(editor, "h");
    QTRY_VERIFY(editor->completer()->popup()->isVisible());
    QStringList offered;
    // A completer gives out only its current completion, so each row is made current in turn to
    // collect the whole list.
    for (int i = 0; i < editor->completer()->completionCount(); ++i) {
        editor->completer()->setCurrentRow(i);
        offered << editor->completer()->currentCompletion();
    }
    QVERIFY2(offered.contains("HUR"), qPrintable(offered.join(",")));
    // The first Escape closes the popup and the second the editor, so the "h" typed to open the
    // list is not left in the cell.
    QTest::keyClick(editor->completer()->popup(), Qt::Key_Escape);
    QTest::keyClick(focused(), Qt::Key_Escape);

    // Lower case is taken as the code; a text that is no code is refused.
    typeIntoCell(*lines(), 1, LineItemsPage::UnitCodeColumn, "hur");
    QCOMPARE(lines()->CellValue(1, LineItemsPage::UnitCodeColumn), QString("HUR"));
    QCOMPARE(storedLine()->FieldValue("UnitCode"), QString("HUR"));
    typeIntoCell(*lines(), 1, LineItemsPage::UnitCodeColumn, "QQ");
    // A count of one also proves that "hur" was accepted without a message, since the list has
    // been collecting since the test began.
    QCOMPARE(m_dialogs.shown.size(), 1);
    QVERIFY2(m_dialogs.shown.first().text.startsWith("Row 1, column \"Unit Code\": \"QQ\" is not a unit code"),
             qPrintable(m_dialogs.shown.first().text));
    QTest::keyClick(focused(), Qt::Key_Escape);
    QCOMPARE(storedLine()->FieldValue("UnitCode"), QString("HUR"));
}

void GridTaxColumnsTest::lookupCopiesVatAndUnitCode()
{
    addLine("OLD", "EA", "3", "1");
    addProduct("P1", "S", "7", "HUR");
    addProduct("P2", "Z", "0", "KGM");
    step().followSellerTax(sellerWithScheme("S"));
    openPage(1);
    // Result rows count from 1, so row 2 is P2, the second product stored.
    lookUp(1, 2);
    // The choice reaches the grid through the event loop, so the key cell is polled for up to 2
    // seconds. The cells below are compared once the key is there.
    QTRY_COMPARE_WITH_TIMEOUT(lines()->CellValue(1, LineItemsPage::KeyColumn), QString("P2"), 2000);
    QCOMPARE(lines()->CellValue(1, LineItemsPage::VatColumn), QString("0 Z"));
    QCOMPARE(lines()->CellValue(1, LineItemsPage::UnitCodeColumn), QString("KGM"));
    const auto stored = storedLine();
    QCOMPARE(stored->FieldValue("VatCategory"), QString("Z"));
    QCOMPARE(stored->FieldValue("UnitCode"), QString("KGM"));
    // The quantity belongs to the line and not to the product, so the 3 entered with OLD has to
    // outlast the look-up.
    QCOMPARE(stored->FieldValue("ItemQty").toDouble(), 3.0);
    // The row now already holds Z and KGM. A second look-up must replace both with P1's values,
    // unlike a typed unit, which leaves an existing code alone.
    lookUp(1, 1);
    QTRY_COMPARE_WITH_TIMEOUT(lines()->CellValue(1, LineItemsPage::KeyColumn), QString("P1"), 2000);
    QCOMPARE(lines()->CellValue(1, LineItemsPage::VatColumn), QString("7"));
    QCOMPARE(storedLine()->FieldValue("VatCategory"), QString("S"));
    QCOMPARE(storedLine()->unformattedFieldValue("ItemTax").toDouble(), 7.0);
    QCOMPARE(storedLine()->FieldValue("UnitCode"), QString("HUR"));
    QCOMPARE(m_dialogs.messages(), QStringList());
}

void GridTaxColumnsTest::typedKeyCopiesVatAndUnitCode()
{
    addProduct("P1", "AE", "0", "C62");
    step().followSellerTax(sellerWithScheme("S"));
    openPage(1);
    typeIntoCell(*lines(), 1, LineItemsPage::KeyColumn, "P1");
    // The product has a stored rate of 0, so the expected text is built with 0.0, not with the
    // missing rate used for a typed "AE".
    QCOMPARE(lines()->CellValue(1, LineItemsPage::VatColumn), tax::vatCellText(QString("AE"), 0.0));
    QCOMPARE(lines()->CellValue(1, LineItemsPage::UnitCodeColumn), QString("C62"));
    QCOMPARE(storedLine()->FieldValue("VatCategory"), QString("AE"));
    QCOMPARE(storedLine()->FieldValue("UnitCode"), QString("C62"));
}

void GridTaxColumnsTest::documentReadsTheTaxCells()
{
    addLine("A", "h", "2", "50");
    {
        auto headers = object("InvHdr.dat");
        // The invoice has to be the current record before its fields are set, because Update
        // writes back the record last read.
        headers->GetFirst();
        headers->SetFieldValue("DueDate", "02-15-2027");
        headers->SetFieldValue("DocumentType", "381");
        headers->SetFieldValue("PrecedingInvoice", "1000");
        headers->SetFieldValue("BuyerVatId", "FR12345678901");
        headers->SetFieldValue("BuyerCountryCode", "FR");
        headers->Update();
        QCOMPARE(headers->Status(), 0);
    }
    step().followSellerTax(sellerWithScheme("S"));
    openPage(1);
    typeIntoCell(*lines(), 1, LineItemsPage::VatColumn, "7");
    typeIntoCell(*lines(), 1, LineItemsPage::UnitCodeColumn, "HUR");
    documents::InvoiceData data;
    step().putInvoiceOnScreen(data);
    // value(0) gives an empty row when no line was read, so a missing line fails the comparison
    // instead of crashing the test.
    QCOMPARE(data.grdLines.value(0).vat, QString("7"));
    QCOMPARE(data.grdLines.value(0).unitCode, QString("HUR"));
    QCOMPARE(data.grdLines.value(0).unit, QString("h"));
    QCOMPARE(data.invoiceTax.dueDate, QString("02-15-2027"));
    QCOMPARE(data.invoiceTax.documentType, QString("381"));
    QCOMPARE(data.invoiceTax.precedingInvoice, QString("1000"));
    QCOMPARE(data.invoiceTax.buyerVatId, QString("FR12345678901"));
    QCOMPARE(data.invoiceTax.buyerCountryCode, QString("FR"));
    // The one tax field here that was not set in the header, so it has to arrive empty rather than
    // borrow the buyer's country.
    QCOMPARE(data.invoiceTax.shipCountryCode, QString());

    // Without tax data the rows carry none: hidden cells say nothing.
    step().followSellerTax(sellerWithScheme(""));
    // The same data object is filled a second time, so the step has to clear the 7 and HUR left
    // from the first call, even though the line record still holds them.
    step().putInvoiceOnScreen(data);
    QCOMPARE(data.grdLines.value(0).vat, QString());
    QCOMPARE(data.grdLines.value(0).unitCode, QString());
}

void GridTaxColumnsTest::rowWrittenBackKeepsItsBytes()
{
    addLine("A", "EA", "2", "10");
    std::string old;
    {
        // Bytes an older program left where the tax fields now lie.
        auto line = storedLine();
        old = line->buffer();
        const std::string leftOver("\x7f\xfe\x01\x02\x03\x04\x05\x06\xc3\x28\x01\x99\x98", 13);
        // Replaces 13 bytes by 13, positions 134 to 146, so the record keeps its length and the
        // fields behind stay in place. The first 10 belong to the VAT fields and the last 3 to the
        // unit code.
        old.replace(134, leftOver.size(), leftOver);
        // Written as raw bytes, since setting the fields by name would convert the values. It is
        // done before the page opens, so the grid loads the line with these bytes in it.
        rewriteFirstRecord("InvLin.dat", old);
    }
    step().followSellerTax(sellerWithScheme("S"));
    openPage(1);
    // Bytes that make no valid VAT entry or unit code show as empty cells, not as odd characters.
    QCOMPARE(lines()->CellValue(1, LineItemsPage::VatColumn), QString());
    QCOMPARE(lines()->CellValue(1, LineItemsPage::UnitCodeColumn), QString());
    // Another cell edited: the row is written back with the old bytes kept.
    typeIntoCell(*lines(), 1, LineItemsPage::QtyColumn, "5");
    QCOMPARE(m_dialogs.messages(), QStringList());
    auto edited = object("InvLin.dat");
    edited->GetFirst();
    QCOMPARE(edited->FieldValue("ItemQty").toDouble(), 5.0);
    // Together with the next check this leaves only positions 112 to 115 free to differ, the four
    // bytes the new quantity may change.
    QCOMPARE(edited->buffer().substr(0, 112), old.substr(0, 112));
    QCOMPARE(edited->buffer().substr(116), old.substr(116));
    // The unit code typed over stores its value; the VAT bytes stay.
    typeIntoCell(*lines(), 1, LineItemsPage::UnitCodeColumn, "C62");
    edited->GetFirst();
    // Positions 144 to 146 now hold the typed code, while the 10 bytes before them, 134 to 143,
    // must still be the old ones: storing one tax field may not tidy up its neighbours.
    QCOMPARE(edited->buffer().substr(144, 3), std::string("C62"));
    QCOMPARE(edited->buffer().substr(134, 10), old.substr(134, 10));
}

QTEST_MAIN(GridTaxColumnsTest)
#include "test_grid_tax_columns.moc"
