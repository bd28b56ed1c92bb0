#include "TaxCodeProposals.h"

#include "SellerTaxCheck.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

TaxCodeProposals::TaxCodeProposals(QLineEdit *countryText, QLineEdit *countryCode, QLineEdit *currencyCode,
                                   QObject *parent)
    : QObject(parent), m_countryText(countryText), m_countryCode(countryCode), m_currencyCode(currencyCode)
{
    for (QLineEdit *box : {countryCode, currencyCode})
        box->installEventFilter(this);
    connect(countryText, &QLineEdit::textChanged, this, &TaxCodeProposals::showProposals);
    connect(countryCode, &QLineEdit::textChanged, this, &TaxCodeProposals::showProposals);
    showProposals();
}

void TaxCodeProposals::companyShown()
{
    m_filled.clear();
    showProposals();
}

QString TaxCodeProposals::proposalFor(const QLineEdit *box) const
{
    const ProposedCodes proposed = proposedCodes(m_countryText->text(), m_countryCode->text());
    return box == m_countryCode ? proposed.countryCode : proposed.currencyCode;
}

void TaxCodeProposals::showProposals()
{
    if (!m_countryText || !m_countryCode || !m_currencyCode)
        return;
    // Only a box that can be typed in proposes: greyed text in a disabled
    // box would read as a stored code.
    for (QLineEdit *box : {m_countryCode.data(), m_currencyCode.data()})
        box->setPlaceholderText(box->isEnabled() ? proposalFor(box) : QString());
}

bool TaxCodeProposals::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::EnabledChange)
        showProposals();
    if (box && event->type() == QEvent::FocusIn && box->isEnabled() && box->text().isEmpty()
        && !m_filled.contains(box)) {
        const QString proposal = proposalFor(box);
        if (!proposal.isEmpty()) {
            m_filled.insert(box);
            box->setText(proposal); // typed in as the user types: the buffer takes it
            // After the box's own selection on entry, so that typing replaces the proposal.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        }
    }
    return QObject::eventFilter(watched, event);
}
