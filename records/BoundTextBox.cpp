/*
 * Keeps a line edit and one field of a record buffer in step. The constructor takes the field's
 * type and limits from the layout, then connects both directions: bufferShown leads through
 * showBuffer to setText, and a change of text leads through storeText to SetFieldValue. Both
 * directions share m_showing, which stops a shown value from being stored back, and
 * m_invalidMessage, which is empty while the buffer has taken the text.
 */
#include "BoundTextBox.h"

#include "FieldCodec.h"
#include "RecordAccessObject.h"
#include "TextFitting.h"

#include <QTimer>

namespace {

// setMaxLength counts characters, not bytes, so for a string field this is only the outer limit;
// the fits function built in the constructor tests the bytes.
int maxCharacters(const records::FieldDef &field)
{
    switch (field.type) {
    case records::FieldType::String:
        return field.width;
    case records::FieldType::Integer:
        return 6; // -32768
    case records::FieldType::Float:
        return 40;
    case records::FieldType::Date:
        return 10; // MM-DD-YYYY
    }
    return field.width;
}

} // namespace

BoundTextBox::BoundTextBox(RecordAccessObject *source, const QString &fieldName, QWidget *parent)
    : QLineEdit(parent), m_source(source), m_fieldName(fieldName)
{
    const int index = source->layout().fieldIndex(fieldName.toStdString());
    if (index < 0)
        throw RecordAccessError(RecordAccessError::InvalidPropertyValue,
                                QStringLiteral("No field named \"%1\" to bind.").arg(fieldName));
    const records::FieldDef &field = source->layout().fields[size_t(index)];
    m_type = field.type;
    setMaxLength(maxCharacters(field));
    // Only text the string field can store (UTF-8, or its single-byte form
    // when only that fits), as the record store counts it.
    TextFits fits;
    if (field.type == records::FieldType::String)
        fits = [field](const QString &text) { return records::textFitsField(field, text.toUtf8().toStdString()); };
    connect(new TextFitting(this, std::move(fits)), &TextFitting::cut, this, &BoundTextBox::pasteCut);

    connect(source, &RecordAccessObject::bufferShown, this, &BoundTextBox::showBuffer);
    connect(this, &QLineEdit::textChanged, this, &BoundTextBox::storeText);
    showBuffer();
}

QString BoundTextBox::expectedForm() const
{
    switch (m_type) {
    case records::FieldType::Date:
        return QStringLiteral("a date written MM-DD-YYYY");
    case records::FieldType::Integer:
        return QStringLiteral("a whole number from -32768 to 32767");
    case records::FieldType::Float:
        return QStringLiteral("a number such as 12.50");
    case records::FieldType::String:
        break;
    }
    return QStringLiteral("text");
}

void BoundTextBox::showStoredAs(std::function<QString(const QString &)> shown)
{
    m_shown = std::move(shown);
    showBuffer();
}

void BoundTextBox::showBuffer()
{
    if (!m_source)
        return;
    // setText emits textChanged before it returns, and that calls storeText. The flag makes that
    // call do nothing, so a form made by m_shown does not replace the stored bytes.
    m_showing = true;
    // A number of no record reads as nothing, not as 0.
    const bool noNumber = m_type != records::FieldType::String && m_source->holdsNoRecord();
    const QString stored = noNumber ? QString() : m_source->FieldValue(m_fieldName);
    setText(m_shown ? m_shown(stored) : stored);
    m_invalidMessage.clear();
    m_showing = false;
}

void BoundTextBox::storeText(const QString &text)
{
    if (m_showing || !m_source)
        return;
    try {
        m_source->SetFieldValue(m_fieldName, text);
        m_invalidMessage.clear();
    } catch (const RecordAccessError &error) {
        // Caught here because an exception must not pass through Qt's signal delivery. The text
        // stays in the box and the message marks it as invalid.
        m_invalidMessage = error.message();
    }
}

void BoundTextBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // After the click that gave the focus has placed the cursor.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}
