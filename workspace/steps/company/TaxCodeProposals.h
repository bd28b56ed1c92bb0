// The country and currency codes the company's Country box proposes: shown
// greyed in an empty code box while the company is being edited, and put
// into the box, all selected, when the user enters it empty. Each box is
// filled once for the company shown, so a proposal the user cleared stays
// cleared; nothing the user typed is ever replaced.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

class QLineEdit;

class TaxCodeProposals : public QObject {
    Q_OBJECT
public:
    TaxCodeProposals(QLineEdit *countryText, QLineEdit *countryCode, QLineEdit *currencyCode, QObject *parent);

    // The company shown changed: each empty box may propose again.
    void companyShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString proposalFor(const QLineEdit *box) const;
    void showProposals();

    QPointer<QLineEdit> m_countryText, m_countryCode, m_currencyCode;
    QSet<const QLineEdit *> m_filled; // boxes already filled for the company shown
};
