#include "SearchEngine.h"

#include "SearchGrid.h"
#include "Store.h"
#include "ValueText.h"
#include "frmSearch.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <functional>

namespace seekpane {

qint16 pageRowsFor(double gridHeight, double headerRowHeight)
{
    // nearbyint rounds halves to the even neighbour.
    const double rows = std::nearbyint(gridHeight / headerRowHeight - 2);
    return qint16(std::clamp(rows, -32768.0, 32767.0));
}

namespace engine {

namespace {

// Field type codes of the record manager the engine reacts to.
constexpr int TypeString = 0, TypeFloat = 2, TypeMoney = 6, TypeBFloat = 9, TypeLString = 10, TypeZString = 11,
              TypeTimestamp = 20;
constexpr int MaxTitles = 500;
constexpr double TwipsPerCharacter = 100;
constexpr double GridBelowBoxes = 500;   // twips from the last box's top to the grid
constexpr double GridBelowWindow = 1100; // twips the grid ends above the window's bottom

const QString InvalidFieldName = "You have entered an invalid fieldname.  Please verify your field list "
                                 "and try again.  The last field listed will be the invalid field name.";

bool isText(int type) { return type == TypeString || type == TypeLString || type == TypeZString; }
bool isFloat(int type) { return type == TypeFloat || type == TypeMoney || type == TypeBFloat; }

QString blanksTrimmedLeft(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i);
}

QString blanksTrimmed(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return blanksTrimmedLeft(text);
}

QString title(int number) { return number <= MaxTitles ? store().state.Titles[size_t(number)] : QString(); }

RecordAccess &target() { return *store().state.SearchTarget; }

// A cell of row r: its text, the column widened to 100 twips a character
// (columns never narrow), text columns aligned left.
void setCell(SearchGrid &grid, int row, int col, const QString &text, int type)
{
    grid.SetTextMatrix(row, col, text);
    const double wanted = TwipsPerCharacter * double(text.size());
    if (wanted > grid.ColWidth(col))
        grid.SetColWidth(col, wanted);
    if (isText(type))
        grid.SetColAlignmentLeft(col);
}

// A page's reads as one read of the file, ended however the page ends.
class PageRead {
public:
    explicit PageRead(RecordAccess &file) : m_file(file) { m_file.BeginRead(); }
    ~PageRead() { m_file.EndRead(); }
    PageRead(const PageRead &) = delete;
    PageRead &operator=(const PageRead &) = delete;

private:
    RecordAccess &m_file;
};

// One grid row per record from the one the file stands on, until the page
// is full or the key's order ends; true when it ended.
bool fillRows(frmSearch &form, bool onRecord, const std::function<void(int row)> &fillRow)
{
    if (!onRecord) {
        form.grdSearch->SetRows(1);
        return true;
    }
    SearchState &state = store().state;
    const int rowLimit = std::clamp<int>(state.PageRows, 2, MaxPageRecords + 1);
    for (int r = 1;;) {
        state.RowPositions[size_t(r)] = target().Position();
        fillRow(r);
        target().GetNext();
        const int status = target().Status();
        if (status == StatusEndOfFile)
            return true;
        if (status > 0) {
            form.tell(statusMessage(status));
            return false;
        }
        if (++r >= rowLimit)
            return false;
        form.grdSearch->SetRows(r + 1);
    }
}

// True when the key field took the text.
bool putKeyText(const QString &name, const QString &text)
{
    try {
        target().SetFieldValue(name, text);
        return true;
    } catch (const RecordAccessError &) {
        return false;
    }
}

bool isTextField(const QString &name)
{
    try {
        target().SetFieldName(name);
        return isText(target().FieldType());
    } catch (const RecordAccessError &) {
        return false;
    }
}

// Puts a box's text into its key field. A text too long for a text field is
// searched by as much of it as the field holds; a text a number field
// refuses is given as the number it starts with.
void setKeyField(const QString &name, const QString &text)
{
    if (putKeyText(name, text))
        return;
    if (isTextField(name)) {
        putKeyText(name, longestFittingStart(text, [&name](const QString &start) { return putKeyText(name, start); }));
        return;
    }
    // Neither form fits (a date field given "12"): the field keeps its value.
    putKeyText(name, QString::number(leadingNumber(text), 'g', 15));
}

} // namespace

QString statusMessage(int status)
{
    return "Error " + (status >= 0 ? " " + QString::number(status) : QString::number(status));
}

void cutTitles(const QString &titleList)
{
    auto &titles = store().state.Titles;
    int number = 1;
    QString current;
    for (const QChar c : titleList) {
        if (c != u',') {
            current += c;
            continue;
        }
        if (number <= MaxTitles)
            titles[size_t(number)] = blanksTrimmedLeft(current);
        ++number;
        current.clear();
    }
    if (number <= MaxTitles)
        titles[size_t(number)] = blanksTrimmedLeft(current);
}

void subLoadKeyList(frmSearch &form)
{
    const qint16 last = qint16(target().TotalKeys() - 1);
    for (int k = 0; k <= last; ++k) {
        target().SetKeyNumber(k);
        form.cbo1->addItem(QString("%1-%2").arg(k, 2, 10, QChar('0')).arg(target().KeyDescription()));
        form.cbo1->setCurrentIndex(form.cbo1->count() - 1);
    }
    const int wanted = store().properties.VAccess_IndexNumber;
    if (wanted < 0 || wanted >= form.cbo1->count())
        throw RecordAccessError(RecordAccessError::InvalidPropertyValue,
                                QString("The record file has no key number %1 (VAccess_IndexNumber).").arg(wanted));
    form.cbo1->setCurrentIndex(wanted);
}

void subBuildKeyFields(frmSearch &form)
{
    form.removeKeyFields();
    // The entry reads "NN-Field + Field": each "+" has a blank before it.
    const QString text = form.cbo1->currentText();
    qsizetype start = text.indexOf(u'-') + 1;
    qsizetype plus;
    int i = 1;
    do {
        plus = text.indexOf(u'+', start);
        form.addKeyField(i, plus >= 0 ? text.mid(start, std::max<qsizetype>(plus - start - 1, 0)) : text.mid(start));
        ++i;
        start = plus + 1;
    } while (plus >= 0);
    form.SetGridTop(form.keyFieldTop(i - 1) + GridBelowBoxes);
    subSizeGrid(form);
}

void subSizeGrid(frmSearch &form)
{
    const double height = form.Height() - form.GridTop() - GridBelowWindow;
    form.SetGridHeight(height);
    store().state.PageRows = pageRowsFor(height, form.grdSearch->RowHeight0());
}

bool subSearch(frmSearch &form, const QString &fieldList)
{
    SearchState &state = store().state;
    form.grdSearch->SetRows(2);
    const PageRead pageRead(target());
    bool onRecord = true;
    if (!state.Paging) {
        const int key = int(leadingNumber(form.cbo1->currentText()));
        target().SetKeyNumber(key);
        target().SetIndexNumber(key);
        for (int i = 1; i < form.txtSearch.size(); ++i)
            setKeyField(blanksTrimmedLeft(form.lblField[i]->text()), form.txtSearch[i]->text());
        target().GetGreaterOrEqual();
        // Nothing at or after the typed values: the page stays empty rather
        // than showing the buffer under another record's position.
        const int status = target().Status();
        onRecord = status == 0;
        if (status != 0 && status != StatusEndOfFile)
            form.tell(statusMessage(status));
    }
    bool endReached = false;
    try {
        endReached = fieldList.isEmpty() ? subFillAllFields(form, onRecord)
                                         : subFillFieldList(form, fieldList, onRecord);
    } catch (const RecordAccessError &error) {
        if (!fieldList.isEmpty() && error.code() == RecordAccessError::InvalidPropertyValue)
            form.tell(InvalidFieldName, "Error");
    } catch (const std::exception &) {
        // Any other error ends the page quietly with the rows filled so far.
    }
    // An empty page keeps the bar off its ends, so that either arrow pages
    // on to the nearest records.
    form.showPlace(endReached && onRecord);
    return endReached;
}

bool subFillAllFields(frmSearch &form, bool onRecord)
{
    SearchGrid &grid = *form.grdSearch;
    const QString &numericFormat = store().state.ActiveNumericFormat;
    const int fields = target().fields();
    grid.SetCols(fields);
    for (int col = 0; col < fields; ++col) {
        if (!title(1).isEmpty()) {
            grid.SetTextMatrix(0, col, title(col + 1));
        } else {
            target().SetFieldIndex(col);
            grid.SetTextMatrix(0, col, target().FieldName());
        }
    }
    return fillRows(form, onRecord, [&](int r) {
        for (int f = 0; f < fields; ++f) {
            target().SetFieldIndex(f);
            const int type = target().FieldType();
            if (type == TypeTimestamp)
                continue;
            if (isFloat(type))
                target().SetFieldFormat(numericFormat); // stays on the caller's object
            setCell(grid, r, f, target().FieldValue(f), type);
        }
    });
}

bool subFillFieldList(frmSearch &form, const QString &fieldList, bool onRecord)
{
    SearchGrid &grid = *form.grdSearch;
    QStringList names = fieldList.split(u',');
    const int last = int(names.size()) - 1;
    grid.SetCols(last + 1);
    for (int col = 0; col <= last; ++col)
        grid.SetTextMatrix(0, col, title(col + 1));
    return fillRows(form, onRecord, [&](int r) {
        for (int col = 0; col <= last; ++col) {
            names[col] = blanksTrimmed(names[col]);
            target().SetFieldName(names[col]); // an unknown name raises InvalidPropertyValue
            setCell(grid, r, col, target().FieldValue(names[col]), target().FieldType());
        }
    });
}

} // namespace engine
} // namespace seekpane
