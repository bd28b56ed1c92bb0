#include "ProductLookup.h"

#include "Dialogs.h"
#include "Seekpane.h"

#include <QTimer>

ProductLookup::ProductLookup(std::shared_ptr<RecordAccessObject> products, seekpane::Seekpane &search, Dialogs &dialogs,
                             QObject *parent)
    : QObject(parent), m_products(std::move(products)), m_search(search), m_dialogs(dialogs)
{
    m_timProductLookup = new QTimer(this);
    m_timProductLookup->setInterval(500);
    connect(m_timProductLookup, &QTimer::timeout, this, &ProductLookup::timProductLookup_Timer);
}

void ProductLookup::grdLines_CellButtonPressed(int, int)
{
    if (!m_search.Caption().isEmpty())
        return; // a search is being set up
    m_search.SetCaption("Product Search");
    m_search.SetAutoSearch(true);
    m_search.SetAutoSearch_Milliseconds(1000);
    m_search.SetWidthPercent(80);
    m_search.SetHeightPercent(80);
    try {
        m_search.Search(m_products);
    } catch (const std::exception &error) {
        m_dialogs.message("Error " + QString::fromStdString(error.what()), "Error");
        m_search.SetCaption(QString());
        return;
    }
    m_search.SetCaption(QString());
    m_timProductLookup->start();
}

void ProductLookup::timProductLookup_Timer()
{
    // While the window is open, a key choice or a page move may leave a
    // product in the record: only a double-clicked row is a choice.
    if (seekpane::searchWindowOpen())
        return;
    m_timProductLookup->stop();
    const seekpane::SearchState &search = seekpane::searchState();
    if (search.SearchTarget != m_products || search.ChosenPosition == 0
        || m_products->FieldValue("ProductKey").isEmpty())
        return; // the window closed without a choice: the look-up ends
    emit productChosen(*m_products);
}
