/*
 * Ties a combo box to one record field in both directions. The bufferShown signal leads to
 * showBuffer(), which looks up the entry for the stored code, and activated leads to storeCode(),
 * which writes the picked entry's code back.
 */
#include "BoundChoiceBox.h"

#include "RecordAccessObject.h"

BoundChoiceBox::BoundChoiceBox(RecordAccessObject *source, const QString &fieldName, const QList<Entry> &entries,
                               QWidget *parent)
    : QComboBox(parent), m_source(source), m_fieldName(fieldName)
{
    // Checked before anything is connected; an unknown field name throws out of the constructor.
    if (source->layout().fieldIndex(fieldName.toStdString()) < 0)
        throw RecordAccessError(RecordAccessError::InvalidPropertyValue,
                                QStringLiteral("No field named \"%1\" to bind.").arg(fieldName));
    for (const Entry &entry : entries)
        addItem(entry.text, entry.code);
    connect(source, &RecordAccessObject::bufferShown, this, &BoundChoiceBox::showBuffer);
    // Only the user's pick writes: showing a record never changes its bytes.
    connect(this, &QComboBox::activated, this, &BoundChoiceBox::storeCode);
    showBuffer();
}

void BoundChoiceBox::showStoredAs(std::function<QString(const QString &)> shown)
{
    m_shown = std::move(shown);
    showBuffer();
}

void BoundChoiceBox::showBuffer()
{
    // The QPointer turns null when the record object is destroyed before this box.
    if (!m_source)
        return;
    const QString stored = m_source->FieldValue(m_fieldName);
    const int index = findData(m_shown ? m_shown(stored) : stored);
    setCurrentIndex(index < 0 ? 0 : index);
}

void BoundChoiceBox::storeCode(int index)
{
    if (m_source && index >= 0)
        m_source->SetFieldValue(m_fieldName, itemData(index).toString());
}
