// The search window: key list, one labelled box per key field, the result
// grid, the paging scroll bar, the Exit menu item and the automatic-search
// timer. Its handlers turn user actions into calls of the search engine.
// Controls are placed in twips as the engine computes them.
#pragma once

#include <QColor>
#include <QVector>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace seekpane {

class PageBar;
class SearchGrid;

class frmSearch : public QWidget {
    Q_OBJECT
public:
    frmSearch();

    // The window's size and place in twips. The size is the one the window
    // actually took, in whole pixels.
    double Width() const;
    double Height() const;
    void SetSize(double width, double height);
    void SetPlace(double left, double top);
    void SetBackColor(qint32 rgb);

    // Key-field boxes and labels, element 0 being the hidden template.
    void addKeyField(int index, const QString &caption);
    void removeKeyFields();
    double keyFieldTop(int index) const;
    void focusFirstKeyField();

    // Grid and scroll bar, in twips; the scroll bar stands right of the grid
    // with its top and height.
    double GridTop() const { return m_gridTop; }
    void SetGridTop(double top);
    void SetGridWidth(double width);
    void SetGridHeight(double height);

    // The scroll bar shows the record the file stands on; `endReached` tells
    // that the last fill ran to the end of the key's order.
    void showPlace(bool endReached);

    // Shows and activates the window; its frame counts in its size.
    void showWindow();

    // Search from the boxes (Enter or timer), next page, previous page.
    void subRefreshGridWithData();
    void subMoveNext();
    void subMovePrevious();

    // Every message of the window. One user action tells at most one: the
    // first stops the page bar's repetition, later ones of the same action
    // are not shown, and while it is shown no handler of the window runs.
    void tell(const QString &text, const QString &title = {});

    QLabel *Label1;
    QComboBox *cbo1;
    QVector<QLabel *> lblField;
    QVector<QLineEdit *> txtSearch;
    SearchGrid *grdSearch;
    PageBar *vS;
    QTimer *Timer1;
    QAction *mnuExit;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cbo1_GotFocus();
    void cbo1_Click();
    void grdSearch_DblClick(int row);
    void txtSearch_Change();
    void Timer1_Timer();
    void vS_Change(int value);
    void vS_Scroll(int value);
    void closeUnlessActive();
    // Runs a handler as one user action; an error the record-access object
    // raises is told rather than left to escape into the event loop.
    void handle(const std::function<void()> &handler);
    void fitFrame();
    int pageRecords() const;
    bool pageIsEmpty() const;
    // GetDirect to the record shown in grid row `row`; false (reported) when it is gone.
    bool fetchRow(int row);
    // Steps back at most `steps` records; true when the start of the key's order stopped it.
    bool stepBack(int steps);
    // The page ending with the last record of the key's order.
    void showLastPage();
    // The window itself, or one of its own windows (a message box).
    bool owns(const QWidget *window) const;

    QWidget *m_surface; // the area under the menu bar, where the controls stand
    QColor m_backColor; // painted behind the controls; invalid for the window's own
    QSize m_pixelSize;  // outer size, frame included
    QSize m_frameSize;  // what the frame adds to the inside
    double m_gridTop = 0, m_gridWidth = 0, m_gridHeight = 0;
    bool m_thumbMoved = false;
    bool m_acting = false;  // a handler runs
    bool m_told = false;    // the action in progress has shown its message
    bool m_telling = false; // a message of the window is up
};

} // namespace seekpane
