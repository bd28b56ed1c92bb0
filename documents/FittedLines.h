// Texts of the invoice's letterhead and address blocks placed inside the room
// they have: as always when they fit, else shrunk and, past the smallest
// readable size, drawn narrower, never into their neighbours.
#pragma once

#include "PrintDocument.h"

#include <QRect>
#include <QStringList>

namespace documents {

// Where an address block stands: the left edge and width of its lines and
// their size in points.
struct AddressBlockRoom {
    int left, width;
    double pointSize;
};

// An address block (addressLines) in the address band. Up to five lines stand
// where they always have, a line step apart; a longer block leaves out its
// empty lines, starts in the blank top of the band and is set closer and
// smaller as it needs to end above the buyer's VAT ID line. A line wider than
// the block is shrunk down to the smallest readable size, then drawn narrower.
void drawAddressBlock(PrintDocument &pp1, const QStringList &lines, const AddressBlockRoom &room);

// One line at (left, top) in `points`: printed as always when it fits `width`,
// else shrunk down to the smallest readable size and then drawn narrower.
void printFitting(PrintDocument &pp1, const QString &text, int left, int top, int width, double points);

// The seller's legal name in the letterhead, in the document's font: on the
// company name's line, right of the logo (`logo`, empty when none) and left of
// the invoice box; a name too long for the line is shrunk, then wrapped onto
// lines above it in the top margin's blank, then drawn narrower.
void drawLegalName(PrintDocument &pp1, const QString &legalName, const QRect &logo);

} // namespace documents
