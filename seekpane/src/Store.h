// The process-wide store: the ten property values, the state of the open
// search and the message hook, shared by every control of the process.
#pragma once

#include "Seekpane.h"

#include <QPointer>

namespace seekpane {

class frmSearch;

// Before any control initialises or loads them: empty texts, zeros and false.
struct PropertyValues {
    QString Caption;
    qint16 HeightPercent = 0;
    qint16 WidthPercent = 0;
    QString FieldList;
    QString FieldTitleList;
    QString NumericFormat;
    qint32 BackColor = 0;
    qint16 VAccess_IndexNumber = 0;
    bool AutoSearch = false;
    qint32 AutoSearch_Milliseconds = 0;
};

struct Store {
    PropertyValues properties;
    SearchState state;
    QPointer<frmSearch> window; // the open search window, if any
    MessageHook messageHook;
};

Store &store();

// Sets a flag for the length of one operation.
class FlagScope {
public:
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};

// Shows a message through the hook; an empty title means none of its own.
void showMessage(QWidget *parent, const QString &text, const QString &title = {});

} // namespace seekpane
