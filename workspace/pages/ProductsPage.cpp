/*
 * Sets up a product grid and four buttons below it, placed by twip coordinates. One format string
 * describes the columns: it is split at the bars, and each part yields an alignment, a title and a
 * width. A part's position is its column number, so the string must keep the order of the Column
 * enum. Rows and clicks are not handled here.
 */
#include "ProductsPage.h"

#include "ButtonPictures.h"
#include "PageLook.h"
#include "RecordButtons.h"
#include "workspace/platform/Twips.h"

#include <QFontMetrics>

ProductsPage::ProductsPage(QWidget *parent) : QWidget(parent)
{
    grdProducts = new FlexGrid(this);
    grdProducts->setAccessibleName("Products");
    grdProducts->setGeometry(Twips::rect(120, 480, 9255, 5295));
    QFont font = grdProducts->font();
    font.setPointSizeF(8.25);
    grdProducts->setFont(font);

    // "|" separates the columns, "<" aligns a column left, ">" right; each column
    // is as wide as its title, trailing blanks included.
    const QString format =
        "Rec ID|<Product Key              |<Product Description                                            "
        "|<UOM     |>Unit Price    |>VAT    |<Unit Code ";
    // Gives seven parts, one for each Column value, and the column count follows from them.
    const QStringList columns = format.split('|');
    grdProducts->setColumnTotal(int(columns.size()));
    grdProducts->setRowTotal(2);
    const QFontMetrics metrics(font);
    for (int c = 0; c < columns.size(); ++c) {
        QString title = columns[c];
        GridAlign align = GridAlign::General;
        // Only a leading mark is taken off: ">VAT    " becomes right-aligned "VAT    ", while "Rec
        // ID" has no mark and stays General.
        if (title.startsWith('<') || title.startsWith('>')) {
            align = title.startsWith('<') ? GridAlign::Left : GridAlign::Right;
            title.remove(0, 1);
        }
        grdProducts->setCellValue(0, c, title.trimmed());
        grdProducts->setColumnAlignment(c, align);
        grdProducts->setTitleAlignment(c, align);
        // Measured on the untrimmed title, since its trailing blanks set the width, and in the
        // font given to the grid above. The 8 pixels are added before the change to twips: a title
        // 50 pixels wide gives a column of 58.
        grdProducts->setColumnWidthTwips(c, Twips::fromPixels(metrics.horizontalAdvance(title) + 8));
    }
    grdProducts->setColumnHidden(VatColumn, true);
    grdProducts->setColumnHidden(UnitCodeColumn, true);
    grdProducts->setEditingMode(2);

    struct Button {
        int index, x;
        QIcon picture;
        const char *name, *toolTip;
    };
    // Listed by x from left to right; index is the key in cmdProducts, so 4 comes before 1.
    // readingOrder below repeats this order.
    const Button buttons[] = {
        {0, 600, ButtonPictures::searchMode(), "Search mode",
         "Search Mode - Allows you to search using grid but not edit data"},
        {2, 1200, ButtonPictures::editMode(), "Edit mode", "Edit Mode - Allows you to edit but not search data"},
        {4, 1800, ButtonPictures::remove(), "Delete row", "Delete Row"},
        {1, 2400, ButtonPictures::refresh(), "Reload products", "Reload Data"}};
    for (const Button &b : buttons) {
        cmdProducts[b.index] = recordButton(QString(), b.picture, b.name, b.toolTip, this);
        cmdProducts[b.index]->move(Twips::point(b.x, 6120));
    }

    readingOrder = {grdProducts, cmdProducts[0], cmdProducts[2], cmdProducts[4], cmdProducts[1]};
    // Placed by position: the page needs the room of what it holds, and
    // scrolls when the window is smaller.
    setMinimumSize(roomOfChildren(this) + Twips::size(120, 120));
}
