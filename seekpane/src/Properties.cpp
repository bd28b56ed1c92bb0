/*
 * Builds a fixed-size form of text boxes and a check box, loads it from the first control of a
 * selection and writes it back on request. The dialog hands its selection to the page once, on
 * opening; from then on a change flag links the two: edits raise it, a complete apply lowers it,
 * and its signal switches the Apply button. Number boxes are converted during the apply, and a
 * text that does not convert leaves the page as an exception, which the dialog turns into a
 * message.
 */
#include "Properties.h"

#include "DesignFont.h"
#include "Store.h"
#include "ValueText.h"
#include "seekpane/src/Twips.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <limits>
#include <stdexcept>

namespace seekpane {

namespace {

struct Place {
    double left, top, width, height; // twips
};

struct LabelDef {
    const char *name;
    const char *text;
    Place place;
};

// Each name must be unique on the page: the constructor finds the labels again by name to measure
// their widths.
const LabelDef PageLabels[] = {
    {"lblCaption", "Enter a Title for your Search Page", {90, 720, 2700, 240}},
    {"lblFieldList", "Enter your Fields as defined in your DDF files seperated by comma's", {90, 1470, 5325, 240}},
    {"lblFieldTitleList", "Enter override titles for your fields above seperated by comma's", {90, 2115, 5085, 240}},
    {"Label3", "Milliseconds", {4560, 2760, 975, 195}},
    {"lblDefaultIndexNumber", "Default Index Number:", {120, 3120, 1590, 195}},
    {"Label2", "Enter percent of screen.  Search Window will be centered.", {120, 3480, 4140, 195}},
    {"lblHeightPercent", "Height:", {120, 3840, 510, 195}},
    {"lblWidthPercent", "Width:", {2040, 3840, 465, 195}},
    {"lblBackColor", "BackColor:", {3960, 3840, 780, 195}},
};

constexpr int ButtonPadding = 6, BoxPadding = 10; // pixels around a text

const char *const HelpTimerText = "If you wish to have the search control automatically start searching as the "
                                  "user is typeing you can choose this option and enter the milliseconds.";

const char *const AboutText = "Seekpane search control, version " SEEKPANE_VERSION "\n\n"
                              "Finds a record of a keyed record file by the start of its key values "
                              "and loads it into the host's record-access object.";

template <typename W>
W *place(W *widget, const char *name, const Place &at)
{
    widget->setObjectName(name);
    widget->setGeometry(twips::rect(at.left, at.top, at.width, at.height));
    return widget;
}

QPushButton *button(QWidget *parent, const char *name, const char *text, const Place &at)
{
    return place(new QPushButton(text, parent), name, at);
}

// The box's text as a whole number of the property's range.
template <typename T>
T numberFrom(const QLineEdit *box, const char *property)
{
    // The bounds are widened to 64 bits so that one parsing call serves either type; a value
    // within them fits T, so the cast at the end loses nothing. "40000" is refused for qint16,
    // whose upper bound is 32767, but taken for qint32.
    constexpr qint64 min = std::numeric_limits<T>::min(), max = std::numeric_limits<T>::max();
    const auto value = wholeNumber(box->text(), min, max);
    if (!value)
        throw std::invalid_argument(QString("%1: \"%2\" is not a whole number from %3 to %4.")
                                        .arg(property, box->text())
                                        .arg(min)
                                        .arg(max)
                                        .toStdString());
    return T(*value);
}

} // namespace

Properties::Properties(QWidget *parent) : QWidget(parent)
{
    setObjectName("Properties");
    setWindowTitle("Properties");
    // The children are placed by coordinates, not by a layout, so the page keeps one size and the
    // dialog adapts to it.
    setFixedSize(twips::rect(0, 0, 5925, 4560).size());
    setFont(designFont());

    auto *title = place(new QLabel("Seekpane for Pervasive Btrieve", this), "Label1", {120, 120, 3525, 240});
    QFont titleFont("MS Sans Serif");
    titleFont.setPointSizeF(9.75);
    titleFont.setBold(true);
    title->setFont(titleFont);
    for (const LabelDef &label : PageLabels)
        place(new QLabel(label.text, this), label.name, label.place);

    auto box = [this](const char *name, const Place &at, const QString &text = {}) {
        auto *edit = place(new QLineEdit(text, this), name, at);
        // A property's text has no length limit; the box's own would cut it
        // at 32,767 characters and apply the cut text back.
        edit->setMaxLength(std::numeric_limits<int>::max());
        // Connected after the box received its starting text, so the "1000" given to one box does
        // not count as a change. A later setText with a different text does.
        connect(edit, &QLineEdit::textChanged, this, [this] { SetChanged(true); });
        return edit;
    };
    txtCaption = box("txtCaption", {120, 960, 5205, 330});
    txtFieldList = box("txtFieldList", {90, 1725, 5205, 330});
    txtFieldTitleList = box("txtFieldTitleList", {90, 2370, 5205, 330});
    txtVAccess_IndexNumber = box("txtVAccess_IndexNumber", {1800, 2985, 525, 330});
    txtAutoSearch_Milliseconds = box("txtAutoSearch_Milliseconds", {4560, 3030, 855, 285}, "1000");
    txtHeightPercent = box("txtHeightPercent", {720, 3705, 1125, 330});
    txtWidthPercent = box("txtWidthPercent", {2640, 3705, 1140, 330});
    txtBackColor = box("txtBackColor", {4800, 3705, 885, 330});
    txtHeightPercent->setToolTip("80 would give you a height of 80% of your screen height");
    txtWidthPercent->setToolTip("80 would give you a width of 80% of your screen width");

    chkAutoSearch = place(new QCheckBox("Enable Auto-Fill Timer", this), "chkAutoSearch", {2520, 3060, 1935, 255});
    // Unlike toggled, clicked is not sent by setChecked, so loading a control does not pass
    // through here.
    connect(chkAutoSearch, &QCheckBox::clicked, this, [this] { SetChanged(true); });

    auto *cmdHelpTimer = button(this, "cmdHelpTimer", "?", {5400, 3000, 375, 315});
    connect(cmdHelpTimer, &QPushButton::clicked, this,
            [this] { showMessage(this, HelpTimerText, "Auto Fill Option"); });

    fraAbout = place(new QGroupBox("About", this), "fraAbout", {960, 480, 3735, 2055});
    fraAbout->setAutoFillBackground(true); // covers the boxes under it
    auto *about = place(new QLabel(AboutText, fraAbout), "lblAbout", {120, 240, 3495, 1380});
    about->setWordWrap(true);
    about->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *cmdClose = button(fraAbout, "cmdClose", "Close", {2760, 1680, 615, 255});
    connect(cmdClose, &QPushButton::clicked, fraAbout, &QWidget::hide);
    // An explicit hide keeps the group hidden when the page itself is shown.
    fraAbout->hide();
    auto *cmdAbout = button(this, "cmdAbout", "About", {4200, 120, 855, 255});
    connect(cmdAbout, &QPushButton::clicked, this, [this] {
        fraAbout->show();
        fraAbout->raise();
    });

    // Every caption whole, and the default back colour's number in its box.
    std::vector<std::pair<QString, int>> texts;
    for (const LabelDef &label : PageLabels)
        texts.emplace_back(label.text, findChild<QLabel *>(label.name)->width());
    // The indicator and its gap take part of the check box's width; the text has to fit in the
    // rest.
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth)
        + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 2;
    texts.emplace_back(chkAutoSearch->text(), chkAutoSearch->width() - indicator);
    for (const QPushButton *b : {cmdAbout, cmdHelpTimer, cmdClose})
        texts.emplace_back(b->text(), b->width() - ButtonPadding);
    texts.emplace_back(QString::number(16777215), txtBackColor->width() - BoxPadding);
    // One size for the whole page, small enough for the tightest text; children without a font of
    // their own inherit it. The heading has its own font and is therefore fitted separately. The
    // About text is not measured because it wraps.
    setFont(fittingFont(designFont(), texts));
    title->setFont(fittingFont(titleFont, {{title->text(), title->width()}}));
}

void Properties::SetChanged(bool changed)
{
    // Listeners hear only transitions; without this test each keystroke would send the signal
    // again.
    if (m_changed == changed)
        return;
    m_changed = changed;
    emit changedStateChanged(changed);
}

void Properties::SelectionChanged(const QList<Seekpane *> &selectedControls)
{
    // The QPointers turn null when a control is destroyed, so the page may outlive its selection.
    // An empty selection leaves the boxes and the change flag as they were.
    m_selection.clear();
    for (Seekpane *control : selectedControls)
        m_selection.append(control);
    if (selectedControls.isEmpty())
        return;
    const Seekpane &control = *selectedControls.first();
    txtFieldTitleList->setText(control.FieldTitleList());
    txtFieldList->setText(control.FieldList());
    txtWidthPercent->setText(QString::number(control.WidthPercent()));
    txtHeightPercent->setText(QString::number(control.HeightPercent()));
    txtCaption->setText(control.Caption());
    txtBackColor->setText(QString::number(control.BackColor()));
    txtVAccess_IndexNumber->setText(QString::number(control.VAccess_IndexNumber()));
    chkAutoSearch->setChecked(control.AutoSearch());
    txtAutoSearch_Milliseconds->setText(QString::number(control.AutoSearch_Milliseconds()));
    // Loading counts as a change, even where a box already held the text.
    SetChanged(true);
}

void Properties::ApplyChanges()
{
    // With no live first control nothing is written and the change flag stays as it is. The call
    // still returns normally, so apply() reports true and OK closes the dialog.
    if (m_selection.isEmpty() || !m_selection.first())
        return;
    Seekpane &control = *m_selection.first();
    control.SetFieldTitleList(txtFieldTitleList->text());
    control.SetFieldList(txtFieldList->text());
    // Each number is converted just before its own setter runs. With "abc" as the height, both
    // lists and the width are already stored when the exception leaves, while the caption and
    // everything after it keep their old values.
    control.SetWidthPercent(numberFrom<qint16>(txtWidthPercent, "WidthPercent"));
    control.SetHeightPercent(numberFrom<qint16>(txtHeightPercent, "HeightPercent"));
    control.SetCaption(txtCaption->text());
    control.SetBackColor(numberFrom<qint32>(txtBackColor, "BackColor"));
    // Read as qint16 although the setter takes a qint32: the property is stored in 16 bits, so a
    // number outside them fails here, with the property's name and range, before the setter could
    // throw std::overflow_error.
    control.SetVAccess_IndexNumber(numberFrom<qint16>(txtVAccess_IndexNumber, "VAccess_IndexNumber"));
    control.SetAutoSearch(chkAutoSearch->isChecked());
    control.SetAutoSearch_Milliseconds(numberFrom<qint32>(txtAutoSearch_Milliseconds, "AutoSearch_Milliseconds"));
    // Reached only when every box converted; after a failure the flag stays up, so OK tries to
    // apply again.
    SetChanged(false);
}

PropertiesDialog::PropertiesDialog(const QList<Seekpane *> &selectedControls, QWidget *parent)
    : QDialog(parent), m_page(new Properties(this))
{
    setWindowTitle(m_page->windowTitle());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply,
                                         this);
    m_applyButton = buttons->button(QDialogButtonBox::Apply);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_applyButton, &QPushButton::clicked, this, &PropertiesDialog::apply);
    connect(m_page, &Properties::changedStateChanged, m_applyButton, &QPushButton::setEnabled);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_page);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_page->SelectionChanged(selectedControls);
    // An empty selection sends no signal, as the flag never leaves false; without this line Apply
    // would start enabled.
    m_applyButton->setEnabled(m_page->Changed());
}

bool PropertiesDialog::apply()
{
    // The page's reason was packed with toStdString; both conversions use UTF-8, so non-ASCII text
    // quoted from a box survives.
    try {
        m_page->ApplyChanges();
        return true;
    } catch (const std::exception &error) {
        showMessage(this, QString::fromStdString(error.what()), "Error");
        return false;
    }
}

void PropertiesDialog::accept()
{
    // An unchanged page closes without writing; otherwise a failed apply() keeps the dialog open
    // for a correction.
    if (!m_page->Changed() || apply())
        QDialog::accept();
}

} // namespace seekpane
