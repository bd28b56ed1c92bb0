// Finds a product by the exact key typed into a line's key cell, through a
// reader of its own: the product page's and the search window's record stays
// where it is.
#pragma once

#include "RecordAccessObject.h"

#include <QString>

#include <optional>

struct ProductLine {
    QString description, unit, price; // price unformatted, as the record gives it
    QString vat, unitCode;            // as the grids' VAT and unit code cells show them
};

// What a line takes from the product in `products`' record.
ProductLine productLineOf(const RecordAccessObject &products);

class ProductKeyLookup {
public:
    ProductKeyLookup(const records::RecordLayout &layout, const QString &path);

    // The product whose key is exactly `key`; nothing for an empty or unknown key.
    std::optional<ProductLine> find(const QString &key);

private:
    RecordAccessObject m_products;
};
