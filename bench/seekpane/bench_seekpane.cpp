// Speed of the search control against the size of the file: Search over a
// product file of a small and of a large number of records, timed until it
// returns with the first page shown, and one page move. A page costs its
// rows, so the ratio between the sizes should stay near 1; the first search
// on a new object too, as it reads the Percentage samples the file keeps.
//
//   bench_seekpane [--quick] [--small N] [--large N] [--dir PATH]
//
// --quick takes 1,000 and 100,000 records instead of 1,000 and 1,000,000.
#include "FieldCodec.h"
#include "HeadlessBench.h"
#include "KeyCodec.h"
#include "RecordAccessObject.h"
#include "RecordFile.h"

#include <Seekpane.h>

#include <QAbstractSlider>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

const records::RecordLayout &productLayout() { return *records::layoutForFile("Product.dat"); }

void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// A product record of the given number, its fields written as the record
// store writes them.
std::string productRecord(int number, int count)
{
    std::string data(size_t(productLayout().recordLength), ' ');
    const auto put = [&](const char *field, const std::string &text) {
        const records::FieldDef &def = productLayout().fields[size_t(productLayout().fieldIndex(field))];
        if (auto problem = records::writeField(def, data.data(), text))
            throw std::runtime_error(*problem);
    };
    char text[64];
    std::snprintf(text, sizeof text, "P%08d", number);
    put("ProductKey", text);
    std::snprintf(text, sizeof text, "Product description %08d", count + 1 - number);
    put("ProductDescription", text);
    put("ProductUOM", "EA");
    put("ProductQty", std::to_string(number % 100));
    put("ProductCost", std::to_string(number % 1000) + ".25");
    return data;
}

// The record store commits every insert durably; a large file is instead
// written in one transaction over a second connection, with the rows the
// record store itself would write (positions 1..N, ordered key values with
// their sequence numbers, the bare value of each unique key).
void buildProductFile(const QString &path, int count)
{
    {
        records::RecordFile file(productLayout(), path.toStdString());
        if (file.open() != 0)
            throw std::runtime_error(file.openError());
    }
    sqlite3 *db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    std::string columns = "pos, data", values = "?1, ?2";
    int parameters = 2;
    for (size_t k = 0; k < productLayout().keys.size(); ++k) {
        columns += ", k" + std::to_string(k);
        values += ", ?" + std::to_string(++parameters);
        if (!productLayout().keys[k].duplicates) {
            columns += ", u" + std::to_string(k);
            values += ", ?" + std::to_string(++parameters);
        }
    }
    check(sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt *insert = nullptr;
    check(sqlite3_prepare_v2(db, ("INSERT INTO records(" + columns + ") VALUES(" + values + ")").c_str(), -1, &insert,
                             nullptr),
          db, "prepare");
    std::vector<std::string> blobs;
    for (int i = 1; i <= count; ++i) {
        const std::string data = productRecord(i, count);
        blobs.assign({data});
        for (const records::KeyDef &key : productLayout().keys) {
            const std::string value = records::encodeKeyValue(key, data.data());
            blobs.push_back(records::withSequence(value, std::uint64_t(i)));
            if (!key.duplicates)
                blobs.push_back(value);
        }
        sqlite3_bind_int64(insert, 1, i);
        for (size_t b = 0; b < blobs.size(); ++b)
            sqlite3_bind_blob(insert, int(b) + 2, blobs[b].data(), int(blobs[b].size()), SQLITE_STATIC);
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// A file the record store wrote keeps its keys' Percentage samples: the
// first Percentage ever on it scans each key once and keeps them. Done here
// for the file written beside the record store.
void keepSamples(const QString &path)
{
    records::RecordFile file(productLayout(), path.toStdString());
    std::string record;
    for (int key = 0; key < int(productLayout().keys.size()); ++key)
        if (file.setPercentage(key, 0, record) != 0)
            throw std::runtime_error("SetPercentage: " + file.openError());
}

// Another program's insert into a file of `count` products, which the next
// search must count: a new number, and a description before all others.
void insertAsAnotherProgram(const QString &path, int count)
{
    records::RecordFile file(productLayout(), path.toStdString());
    if (file.insert(productRecord(count + 1, count)) != 0)
        throw std::runtime_error("Insert: " + file.openError());
}

double millisecondsOf(const std::function<void()> &action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QScrollBar *pagingBar()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == "frmSearch" && window->isVisible())
            return window->findChild<QScrollBar *>("vS");
    throw std::runtime_error("the search window did not open");
}

void closeSearchWindow()
{
    pagingBar()->window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Timings {
    double keepSamples; // the first Percentage ever on the file: each key scanned, its samples kept
    double firstSearch; // fresh object: the file opened, its kept samples read
    double search;      // median of later searches
    double pageMove;    // median of next-page moves
    double afterInsert; // the first search after another program's insert
};

Timings measure(seekpane::Seekpane &control, const QString &path, int count)
{
    Timings t{};
    t.keepSamples = millisecondsOf([&] { keepSamples(path); });
    auto products = std::make_shared<RecordAccessObject>(productLayout(), path);
    t.firstSearch = millisecondsOf([&] { control.Search(products); });
    closeSearchWindow();
    std::vector<double> searches, moves;
    for (int round = 0; round < 5; ++round) {
        searches.push_back(millisecondsOf([&] { control.Search(products); }));
        for (int page = 0; page < 4; ++page)
            moves.push_back(millisecondsOf([] { pagingBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); }));
        closeSearchWindow();
    }
    t.search = median(searches);
    t.pageMove = median(moves);
    insertAsAnotherProgram(path, count);
    t.afterInsert = millisecondsOf([&] { control.Search(products); });
    closeSearchWindow();
    return t;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::runHeadless();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"quick", "1,000 and 100,000 records."});
    parser.addOption({"small", "Records of the small file (1,000).", "N"});
    parser.addOption({"large", "Records of the large file (1,000,000; 100,000 with --quick).", "N"});
    parser.addOption({"dir", "Where the temporary folder goes.", "PATH"});
    parser.process(app);
    const int small = parser.isSet("small") ? parser.value("small").toInt() : 1000;
    const int large = parser.isSet("large") ? parser.value("large").toInt() : parser.isSet("quick") ? 100000 : 1000000;

    QTemporaryDir dir(parser.isSet("dir") ? parser.value("dir") + "/bench_seekpane-XXXXXX" : QString());
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    seekpane::setMessageHook([](QWidget *, const QString &text, const QString &) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    });
    seekpane::Seekpane control;
    control.InitProperties();
    control.SetWidthPercent(80);
    control.SetHeightPercent(80);

    // The window's first showing in the process (fonts, styles) costs the
    // same whatever the file: an untimed search on a few records takes it.
    {
        const QString path = dir.filePath("warm-up/Product.dat");
        QDir().mkpath(QFileInfo(path).path());
        buildProductFile(path, 10);
        control.Search(std::make_shared<RecordAccessObject>(productLayout(), path));
        closeSearchWindow();
    }
    std::vector<Timings> results;
    for (int count : {small, large}) {
        const QString path = dir.filePath(QString("%1/Product.dat").arg(count));
        QDir().mkpath(QFileInfo(path).path());
        const double build = millisecondsOf([&] { buildProductFile(path, count); });
        std::printf("%9d records: file built in %.1f s\n", count, build / 1000);
        results.push_back(measure(control, path, count));
        std::fflush(stdout);
    }
    std::printf("\n%-34s %12s %12s %8s\n", "milliseconds", QString::number(small).toUtf8().constData(),
                QString::number(large).toUtf8().constData(), "ratio");
    const auto row = [&](const char *what, double Timings::*field) {
        std::printf("%-34s %12.2f %12.2f %8.2f\n", what, results[0].*field, results[1].*field,
                    results[1].*field / results[0].*field);
    };
    row("first Percentage ever, keeps samples", &Timings::keepSamples);
    row("Search, first on a new object", &Timings::firstSearch);
    row("Search, first page shown", &Timings::search);
    row("one page move", &Timings::pageMove);
    row("Search after another's insert", &Timings::afterInsert);
    return 0;
}
