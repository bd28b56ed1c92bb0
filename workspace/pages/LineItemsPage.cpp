/*
 * Sets up a nine-column grid with a caption, a painted arrow and two buttons below it, all placed
 * by twip coordinates. A table gives each column its title, width and alignments, and its order
 * must match the Column enum, because columns are addressed by number. Rows and clicks are not
 * handled here. The minimum size is worked out last from where the children stand, so each child
 * has to be placed before that.
 */
#include "LineItemsPage.h"

#include "ButtonPictures.h"
#include "PageLook.h"
#include "RecordButtons.h"
#include "workspace/platform/Twips.h"

#include <QLabel>
#include <QPainter>

namespace {

// The yellow arrow that points up from the caption at the grid's Row column.
class DragArrow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Draws an L with a head: a shaft down the middle, a "^" on top, and a foot from the shaft's
    // lower end to the right edge, where the caption begins.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(QColor(255, 255, 0), 3));
        const int x = width() / 2;
        p.drawLine(x, Twips::toPixels(150), x, height());
        QFont font = p.font();
        font.setPointSizeF(12);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, 0, width(), Twips::toPixels(300)), Qt::AlignHCenter | Qt::AlignTop, "^");
        // Two pixels above the height, so that the 3 pixel pen stays inside: at height 40 the line
        // is centred on 38 and covers 37 to 39.
        p.drawLine(x, height() - 2, width(), height() - 2);
    }
};

} // namespace

LineItemsPage::LineItemsPage(QWidget *parent) : QWidget(parent)
{
    // Dark behind the yellow caption and arrow, as on the line page's own design.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(64, 64, 80));
    setPalette(palette);

    grdLines = new FlexGrid(this);
    grdLines->setAccessibleName("Invoice line items");
    grdLines->setGeometry(Twips::rect(240, 600, 8535, 4575));
    QFont font = grdLines->font();
    font.setPointSizeF(8.25);
    grdLines->setFont(font);
    grdLines->setColumnTotal(9);
    grdLines->setRowTotal(40);
    struct ColumnLook {
        const char *title;
        int width;
        // Cells and title are aligned separately: the Search column has its cells right and its
        // title left.
        GridAlign cells, title_;
    };
    const ColumnLook columns[] = {{"Row", 420, GridAlign::General, GridAlign::General},
                                  {"Search", 915, GridAlign::Right, GridAlign::Left},
                                  {"Item Key", 1605, GridAlign::Left, GridAlign::Left},
                                  {"Description", 2415, GridAlign::Left, GridAlign::Left},
                                  {"Unit Measure", 1080, GridAlign::Left, GridAlign::Left},
                                  {"Qty", 555, GridAlign::Right, GridAlign::Right},
                                  {"Amount", 990, GridAlign::Right, GridAlign::Right},
                                  {"VAT", 600, GridAlign::Right, GridAlign::Right},
                                  {"Unit Code", 900, GridAlign::Left, GridAlign::Left}};
    // Here c is also the Column value, so entry 7 of the table is VatColumn. Row 0 holds the
    // titles.
    for (int c = 0; c < 9; ++c) {
        grdLines->setCellValue(0, c, columns[c].title);
        grdLines->setColumnWidthTwips(c, columns[c].width);
        grdLines->setColumnAlignment(c, columns[c].cells);
        grdLines->setTitleAlignment(c, columns[c].title_);
    }
    // Hidden columns keep their numbers, so the other Column values hold whether these two show or
    // not.
    grdLines->setColumnHidden(VatColumn, true);
    grdLines->setColumnHidden(UnitCodeColumn, true);
    grdLines->setRowDragging(true);
    grdLines->setEditingMode(2);

    auto *caption = new QLabel("Drag Rows to new positions ", this);
    QFont bold = caption->font();
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    caption->setFont(bold);
    QPalette yellow = caption->palette();
    yellow.setColor(QPalette::WindowText, QColor(255, 255, 0));
    caption->setPalette(yellow);
    caption->move(Twips::point(960, 5640));
    // The caption needs its final height before the arrow is placed, because the arrow's height is
    // worked out from it.
    caption->adjustSize();
    auto *arrow = new DragArrow(this);
    // The arrow spans 300 to 960 twips, ending where the caption starts. It begins at 5200, just
    // under the grid's lower edge at 600 + 4575 = 5175, and ends halfway down the caption, so the
    // foot points at the middle of the text.
    arrow->setGeometry(Twips::toPixels(300), Twips::toPixels(5200), Twips::toPixels(660),
                       Twips::toPixels(5640) + caption->height() / 2 - Twips::toPixels(5200));

    // The map's keys are button numbers, not positions: 4 stands to the left of 0.
    cmdBtrLine[4] = recordButton(QString(), ButtonPictures::remove(), "Delete row", "Delete Row", this);
    cmdBtrLine[4]->move(Twips::point(600, 6120));
    cmdBtrLine[0] = recordButton(QString(), ButtonPictures::refresh(), "Refresh lines", "Refresh Data", this);
    cmdBtrLine[0]->move(Twips::point(1200, 6120));

    readingOrder = {grdLines, cmdBtrLine[4], cmdBtrLine[0]};
    // Placed by position: the page needs the room of what it holds, and
    // scrolls when the window is smaller.
    setMinimumSize(roomOfChildren(this) + Twips::size(120, 120));
}
