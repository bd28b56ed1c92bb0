// The preview of a print document: one page at a time, white on grey, with a
// small toolbar for zoom and pages. It follows its document: when the document
// is finished anew the preview shows its first page. A screen reader finds
// every page's text under the page view (PreviewAccessibility), and the
// toolbar's buttons by spoken names, their tooltips as descriptions.
#pragma once

#include "PrintDocument.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;

namespace documents {

class PageView;

class PrintPreview : public QWidget {
    Q_OBJECT
public:
    // The band left free along the top edge for the buttons the window sets there.
    static constexpr int ReservedTopTwips = 500;
    static constexpr int MinZoomPercent = 25;
    static constexpr int MaxZoomPercent = 400;

    explicit PrintPreview(PrintDocument *document = nullptr, QWidget *parent = nullptr);

    void setDocument(PrintDocument *document);
    PrintDocument *document() const { return m_document; }

    int currentPage() const { return m_page; } // 0-based
    int pageCount() const;
    void setCurrentPage(int page);
    void nextPage() { setCurrentPage(m_page + 1); }
    void previousPage() { setCurrentPage(m_page - 1); }

    // 100 shows the page at its real size on the screen.
    double zoomPercent() const { return m_zoom; }
    void setZoomPercent(double percent);
    void zoomIn();
    void zoomOut();
    // Zooms so that the page's width fills the view, and keeps doing so as the view resizes.
    void fitWidth();
    bool fitsWidth() const { return m_fitWidth; }

    QString pageText() const; // "Page n of m"

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void documentChanged();
    void applyZoom(double percent);
    void refresh();

    QPointer<PrintDocument> m_document;
    int m_page = 0;
    double m_zoom = 100;
    bool m_fitWidth = false;

    QScrollArea *m_scroll;
    PageView *m_view;
    QToolButton *m_zoomOut;
    QToolButton *m_zoomIn;
    QToolButton *m_fitWidthButton;
    QLabel *m_zoomLabel;
    QToolButton *m_previous;
    QToolButton *m_next;
    QLabel *m_pageLabel;
};

} // namespace documents
