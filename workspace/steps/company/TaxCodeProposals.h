// The country and currency codes the company's Country box proposes: shown
// greyed in an empty code box while the company is being edited, with a note
// on the page that they are stored when the company is saved, and put into
// the box, all selected, when the user enters it empty. A box the user has
// had a say in (entered once, or typed into) for the company shown proposes
// no more, so a proposal the user cleared stays cleared and is not stored;
// nothing the user typed is ever replaced.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

class QLabel;
class QLineEdit;

class TaxCodeProposals : public QObject {
    Q_OBJECT
public:
    TaxCodeProposals(QLineEdit *countryText, QLineEdit *countryCode, QLineEdit *currencyCode, QLabel *note,
                     QObject *parent);

    // The company shown changed: each empty box may propose again.
    void companyShown();
    // The company is being saved: each box still showing a proposal takes it,
    // as the note says, so what the page shows is what is stored.
    void takeShownProposals();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString proposalFor(const QLineEdit *box) const;
    // The proposal greyed in `box`: empty when it is not in edit mode, holds
    // text or has been left to the user.
    QString shownProposal(const QLineEdit *box) const;
    void showProposals();

    QPointer<QLineEdit> m_countryText, m_countryCode, m_currencyCode;
    QPointer<QLabel> m_note;
    QSet<const QLineEdit *> m_leftToUser; // boxes the user has had a say in for the company shown
};
