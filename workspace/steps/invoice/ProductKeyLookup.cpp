/*
 * Reads the product file by key through its own record and copies the fields a line needs into
 * plain strings, so the result stays usable after the next search moves that record.
 */
#include "ProductKeyLookup.h"

#include "GridTaxCells.h"
#include "Status.h"

ProductKeyLookup::ProductKeyLookup(const records::RecordLayout &layout, const QString &path) : m_products(layout, path)
{}

ProductLine productLineOf(const RecordAccessObject &products)
{
    return {products.FieldValue("ProductDescription"), products.FieldValue("ProductUOM"),
            products.unformattedFieldValue("ProductCost"), vatCellOf(products, "VatRate"), unitCodeCellOf(products)};
}

std::optional<ProductLine> ProductKeyLookup::find(const QString &key)
{
    if (key.trimmed().isEmpty())
        return std::nullopt;
    m_products.SetKeyNumber(0); // the product key
    m_products.Clear();
    try {
        m_products.SetFieldValue("ProductKey", key);
    } catch (const RecordAccessError &) {
        return std::nullopt; // longer than any stored key
    }
    // This read may stop at the next higher key: typing "AB" can land on "AB1", so success alone
    // proves nothing and the key found is compared too.
    m_products.GetGreaterOrEqual();
    if (m_products.Status() != records::status::Success || m_products.FieldValue("ProductKey") != key)
        return std::nullopt;
    return productLineOf(m_products);
}
