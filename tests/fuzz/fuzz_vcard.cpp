// The vCard reader: any file is imported without a crash, and what the
// address book keeps of it (valid addresses, names without line breaks)
// survives being saved and read again unchanged, and importing it again adds
// nothing.
#include "FuzzSupport.h"

#include "AddressBook.h"

#include <QFile>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const std::string imported = fuzz::scratchFolder() + "/import.vcf";
    const QString bookPath = QString::fromStdString(fuzz::scratchFolder() + "/addresses.vcf");
    fuzz::writeFile(imported, reinterpret_cast<const char *>(data), size);
    QFile::remove(bookPath);

    mail::AddressBook book(bookPath);
    int added = -1;
    const auto problem = book.importFile(QString::fromStdString(imported), &added);
    if (problem) {
        FUZZ_CHECK(!problem->isEmpty() && book.entries().isEmpty());
        return 0;
    }
    FUZZ_CHECK(added == book.entries().size());
    for (const mail::Recipient &entry : book.entries())
        FUZZ_CHECK(mail::isValidAddress(entry.address) && !mail::holdsLineBreak(entry.name));

    FUZZ_CHECK(!book.save());
    mail::AddressBook again(bookPath);
    FUZZ_CHECK(!again.load());
    FUZZ_CHECK(again.entries() == book.entries());
    int addedAgain = -1;
    FUZZ_CHECK(!again.importFile(QString::fromStdString(imported), &addedAgain) && addedAgain == 0);
    return 0;
}
