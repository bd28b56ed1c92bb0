// The preview's page itself: the current page at the preview's zoom, centred
// on grey. It is the preview's keyboard stop and what a screen reader reads:
// every page's text, in reading order (PreviewAccessibility).
#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

namespace documents {

class PrintPreview;

class PageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int PageGap = 16;     // grey pixels around the page
    static constexpr int ShadowOffset = 4; // the page's drop shadow, pixels
    static QColor background();

    explicit PageView(PrintPreview *preview);

    PrintPreview *preview() const { return m_preview; }
    double pixelsPerTwip() const;
    // Where the current page stands in this widget, pixels; empty without a page.
    QRect pageRect() const;
    // The text of a page of the document shown, in reading order; empty past the last page.
    QString readingText(int page) const;

    void updateSize();
    // A new document is shown, or none: the reading texts are taken anew and
    // a screen reader is told.
    void documentChanged();
    // The preview turned to another page.
    void currentPageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    const QStringList &readingTexts() const;

    PrintPreview *m_preview;
    mutable std::optional<QStringList> m_readingTexts; // taken when first asked for
};

} // namespace documents
