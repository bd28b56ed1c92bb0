#include "TaxCodeProposals.h"

#include "SellerTaxCheck.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

TaxCodeProposals::TaxCodeProposals(QLineEdit *countryText, QLineEdit *countryCode, QLineEdit *currencyCode,
                                   QLabel *note, QObject *parent)
    : QObject(parent),
      m_countryText(countryText),
      m_countryCode(countryCode),
      m_currencyCode(currencyCode),
      m_note(note)
{
    connect(countryText, &QLineEdit::textChanged, this, &TaxCodeProposals::showProposals);
    for (QLineEdit *box : {countryCode, currencyCode}) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, &TaxCodeProposals::showProposals);
        // Typed or cleared by the user: the box holds the user's answer, empty or not.
        connect(box, &QLineEdit::textEdited, this, [this, box] {
            m_leftToUser.insert(box);
            showProposals();
        });
    }
    showProposals();
}

void TaxCodeProposals::companyShown()
{
    m_leftToUser.clear();
    showProposals();
}

void TaxCodeProposals::takeShownProposals()
{
    if (!m_countryText || !m_countryCode || !m_currencyCode)
        return;
    // The country code first: the currency proposed follows the code the box holds.
    for (QLineEdit *box : {m_countryCode.data(), m_currencyCode.data()})
        if (const QString proposal = shownProposal(box); !proposal.isEmpty()) {
            m_leftToUser.insert(box);
            box->setText(proposal); // set as the user types: the buffer takes it
        }
}

QString TaxCodeProposals::proposalFor(const QLineEdit *box) const
{
    const ProposedCodes proposed = proposedCodes(m_countryText->text(), m_countryCode->text());
    return box == m_countryCode ? proposed.countryCode : proposed.currencyCode;
}

QString TaxCodeProposals::shownProposal(const QLineEdit *box) const
{
    // Only a box that can be typed in proposes: greyed text in a disabled
    // box would read as a stored code.
    if (!box->isEnabled() || !box->text().isEmpty() || m_leftToUser.contains(box))
        return QString();
    return proposalFor(box);
}

void TaxCodeProposals::showProposals()
{
    if (!m_countryText || !m_countryCode || !m_currencyCode)
        return;
    bool anyShown = false;
    for (QLineEdit *box : {m_countryCode.data(), m_currencyCode.data()}) {
        const QString proposal = shownProposal(box);
        box->setPlaceholderText(proposal);
        anyShown = anyShown || !proposal.isEmpty();
    }
    if (m_note)
        m_note->setVisible(anyShown);
}

bool TaxCodeProposals::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::EnabledChange)
        showProposals();
    if (box && event->type() == QEvent::FocusIn) {
        if (const QString proposal = shownProposal(box); !proposal.isEmpty()) {
            m_leftToUser.insert(box);
            box->setText(proposal); // typed in as the user types: the buffer takes it
            // After the box's own selection on entry, so that typing replaces the proposal.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        }
    }
    return QObject::eventFilter(watched, event);
}
