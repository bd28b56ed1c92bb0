// The records the soak writes, made so that the checker can tell every stored
// record's history: each write puts its own operation id (its "version") into
// a text field, and each line carries its header's invoice number.
//   InvHdr: InvNumber = the invoice number, JobNumber = the version.
//   InvLin: InvNo = the header's number, ItemDesc = the version.
#pragma once

#include "RecordLayout.h"

#include <string>

namespace soak {

const records::RecordLayout &headerLayout();
const records::RecordLayout &lineLayout();
// The keys the soak reads by: the headers' invoice number, the lines' number and line.
constexpr int HeaderNumberKey = 2;
constexpr int LineKey = 0;

// The invoice number of slot `n` of the few numbers the workers share ("N007").
std::string invoiceNumber(int n);

std::string headerRecord(const std::string &number, const std::string &version, int customer);
std::string lineRecord(const std::string &number, int line, const std::string &version, int quantity);

std::string headerNumber(const std::string &record);
std::string headerVersion(const std::string &record);
std::string lineNumber(const std::string &record);
std::string lineVersion(const std::string &record);
int lineItem(const std::string &record);

} // namespace soak
