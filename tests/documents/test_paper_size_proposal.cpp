// The paper a company's settings are offered from its country code.
#include "PaperSizeProposal.h"

#include <QtTest>

// Checks, row by row, which paper size is proposed for a country code. Each data row holds a code
// and the expected name, and the test slot passes the code straight to proposedPaperSize. An empty
// result means no proposal, which the rows keep apart from a proposal of A4.
class PaperSizeProposalTest : public QObject {
    Q_OBJECT

private slots:
    void proposalFollowsTheCountry_data()
    {
        QTest::addColumn<QString>("countryCode");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("the United States print on Letter") << "US"
                                                           << "Letter";
        QTest::newRow("Canada too") << "CA"
                                    << "Letter";
        QTest::newRow("and Mexico") << "MX"
                                    << "Letter";
        QTest::newRow("Germany prints on A4") << "DE"
                                              << "A4";
        QTest::newRow("so does France") << "FR"
                                        << "A4";
        // Guatemala borders Mexico, yet gets A4: the Letter countries are matched by code, not by
        // region.
        QTest::newRow("a neighbour of the Letter countries is not one") << "GT"
                                                                        << "A4";
        QTest::newRow("the United Kingdom, by its ISO code") << "GB"
                                                             << "A4";
        QTest::newRow("lower case, as a person may type it") << "us"
                                                             << "Letter";
        // Trimming and upper-casing both have to happen before the lookup: " ca " becomes "CA".
        QTest::newRow("blanks around, as a fixed-width field holds it") << " ca "
                                                                        << "Letter";
        QTest::newRow("mixed case elsewhere") << "nL"
                                              << "A4";
        QTest::newRow("no country given: nothing proposed, Letter prints as before") << ""
                                                                                     << "";
        QTest::newRow("only blanks") << "  "
                                     << "";
        // A well-formed pair of letters is not enough for A4; the code must belong to a country.
        QTest::newRow("no assigned country") << "ZZ"
                                             << "";
        // Greece is "GR" as a country code and "EL" only in VAT numbers.
        QTest::newRow("a VAT prefix is no country code") << "EL"
                                                         << "";
        // The code must not be cut to its first two letters, which would give "US" and Letter.
        QTest::newRow("an alpha-3 code is not taken") << "USA"
                                                      << "";
    }

    void proposalFollowsTheCountry()
    {
        QFETCH(QString, countryCode);
        QFETCH(QString, proposed);
        QCOMPARE(documents::proposedPaperSize(countryCode), proposed);
    }
};

// Only strings are handled, so an application object without a GUI will do.
QTEST_GUILESS_MAIN(PaperSizeProposalTest)
#include "test_paper_size_proposal.moc"
