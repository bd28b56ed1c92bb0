// The control's property page, through which a designer edits the ten
// properties of a selected Seekpane control, and the small dialog that hosts
// it for any control instance.
#pragma once

#include "Seekpane.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace seekpane {

class SEEKPANE_EXPORT Properties : public QWidget {
    Q_OBJECT
public:
    explicit Properties(QWidget *parent = nullptr);

    // The host hands over its selection: the boxes are loaded from the first
    // control, after which the page counts as changed.
    void SelectionChanged(const QList<Seekpane *> &selectedControls);
    // Writes the boxes to the first selected control, in a fixed order. A box
    // whose text its property cannot take throws std::invalid_argument with
    // the reason; the properties written before it keep their new values.
    void ApplyChanges();

    // True once a box or the check box changed since the last apply.
    bool Changed() const { return m_changed; }
    void SetChanged(bool changed);

signals:
    void changedStateChanged(bool changed);

private:
    QList<QPointer<Seekpane>> m_selection;
    bool m_changed = false;
    QLineEdit *txtCaption, *txtFieldList, *txtFieldTitleList, *txtVAccess_IndexNumber, *txtAutoSearch_Milliseconds,
        *txtHeightPercent, *txtWidthPercent, *txtBackColor;
    QCheckBox *chkAutoSearch;
    QGroupBox *fraAbout;
};

// Opens the property page for the given controls, with OK, Cancel and Apply.
// Apply (and OK) write the page to the first control; a conversion error is
// shown through the message hook and keeps the dialog open.
class SEEKPANE_EXPORT PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit PropertiesDialog(const QList<Seekpane *> &selectedControls, QWidget *parent = nullptr);

    Properties *page() const { return m_page; }
    // Applies the page; false when a box did not convert.
    bool apply();

    void accept() override;

private:
    Properties *m_page;
    QPushButton *m_applyButton;
};

} // namespace seekpane
