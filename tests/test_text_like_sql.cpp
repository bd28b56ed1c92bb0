// Record data is only ever bound to statements, never written into their
// text: keys and texts made of quotes, semicolons, comment marks, parameter
// marks and SQL keywords go into every field of every file and come back
// byte for byte, found by every key, with the file's tables untouched.
#include "RecordAccessObject.h"

#include <QtTest>

#include <sqlite3.h>

using records::FieldType;

namespace {

// Each starts differently, so that cut to the narrowest field they still
// differ, as the keys that reject duplicates need.
const QStringList LookAlikes = {
    "'; DROP TABLE records; --", "\"); DELETE FROM meta WHERE 1=1; /*",        "x' OR '1'='1",
    "?1 ?2 :name @p $q %_ \\",   "Robert'); UPDATE records SET data=x'00';--",
};

QString fieldText(const records::FieldDef &field, int record)
{
    switch (field.type) {
    case FieldType::String:
        return LookAlikes[record].left(field.width);
    case FieldType::Integer:
        return QString::number(record + 1);
    case FieldType::Float:
        return QString::number(record) + ".25";
    case FieldType::Date:
        return QString("12-%1-2026").arg(record + 10);
    }
    return QString();
}

// The tables and indexes of a database, as SQLite describes them.
QString schemaOf(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master ORDER BY name", -1, &statement, nullptr);
    QString schema;
    while (sqlite3_step(statement) == SQLITE_ROW)
        for (int c = 0; c < 3; ++c)
            schema += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c))) + '|';
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return schema;
}

} // namespace

class TextLikeSqlTest : public QObject {
    Q_OBJECT
private slots:
    void storedAsDataInEveryField_data();
    void storedAsDataInEveryField();
};

void TextLikeSqlTest::storedAsDataInEveryField_data()
{
    QTest::addColumn<QString>("file");
    for (const records::RecordLayout &layout : records::allLayouts())
        QTest::newRow(layout.fileName.c_str()) << QString::fromStdString(layout.fileName);
}

void TextLikeSqlTest::storedAsDataInEveryField()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    const records::RecordLayout &layout = *records::layoutForFile(file.toStdString());
    QString emptySchema;
    {
        RecordAccessObject fresh(layout, dir.filePath("fresh-" + file));
        QCOMPARE(fresh.open(), 0);
        emptySchema = schemaOf(dir.filePath("fresh-" + file));
    }

    QList<QByteArray> written;
    {
        RecordAccessObject records(layout, path);
        for (int r = 0; r < LookAlikes.size(); ++r) {
            records.Clear();
            for (int f = 0; f < int(layout.fields.size()); ++f)
                records.SetFieldValue(f, fieldText(layout.fields[size_t(f)], r));
            records.Insert();
            QCOMPARE(records.Status(), 0);
            written << QByteArray::fromStdString(records.buffer());
        }
    }

    RecordAccessObject records(layout, path);
    for (int key = 0; key < records.TotalKeys(); ++key) {
        records.SetKeyNumber(key);
        QList<QByteArray> walked;
        for (records.GetFirst(); records.Status() == 0; records.GetNext())
            walked << QByteArray::fromStdString(records.buffer());
        QCOMPARE(records.Status(), 9);
        std::sort(walked.begin(), walked.end());
        QList<QByteArray> expected = written;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(walked, expected);
        // Each record is found by its own key value.
        for (int r = 0; r < LookAlikes.size(); ++r) {
            records.Clear();
            for (int f = 0; f < int(layout.fields.size()); ++f)
                records.SetFieldValue(f, fieldText(layout.fields[size_t(f)], r));
            records.GetGreaterOrEqual();
            QCOMPARE(records.Status(), 0);
            QCOMPARE(QByteArray::fromStdString(records.buffer()), written[r]);
        }
    }
    for (records.GetFirst(); records.Status() == 0; records.GetNext()) { // every record once more, through updates
        const std::string kept = records.buffer();
        records.Update();
        QCOMPARE(records.Status(), 0);
        QCOMPARE(records.buffer(), kept);
    }
    QCOMPARE(schemaOf(path), emptySchema);
}

QTEST_GUILESS_MAIN(TextLikeSqlTest)
#include "test_text_like_sql.moc"
