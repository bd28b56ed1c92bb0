/*
 * Ties the record objects for one data folder together and reports which of them fail to open. The
 * constructor pairs a layout with a location for each object, and unusableFiles() later tries the
 * opens and gathers their error texts.
 */
#include "BookFiles.h"

#include "RecordStore.h"
#include "Status.h"

#include <QFileInfo>

namespace books {

namespace {

QString locationOf(const QString &dataFolder, const char *fileName)
{
    return QString::fromStdString(records::recordFileLocation(dataFolder.toStdString(), fileName));
}

} // namespace

// Locations come from the parameter, since m_dataFolder is declared last and is not yet
// constructed here. Each layout pointer is dereferenced unchecked, so the names must be ones
// layoutForFile knows.
BookFiles::BookFiles(const QString &dataFolder)
    : Company(*records::layoutForFile("Company.dat"), locationOf(dataFolder, "Company.dat")),
      InvHdr(*records::layoutForFile("InvHdr.dat"), locationOf(dataFolder, "InvHdr.dat")),
      InvLin(*records::layoutForFile("InvLin.dat"), locationOf(dataFolder, "InvLin.dat")),
      CompExt(*records::layoutForFile("CompExt.dat"), locationOf(dataFolder, "CompExt.dat")),
      OtherInvHdr(*records::layoutForFile("InvHdr.dat"), locationOf(dataFolder, "InvHdr.dat")),
      m_dataFolder(dataFolder)
{}

bool BookFiles::hasCompanySettings() const
{
    return records::isServerLocation(m_dataFolder.toStdString()) || QFileInfo::exists(CompExt.path());
}

QStringList BookFiles::unusableFiles()
{
    QStringList problems;
    for (RecordAccessObject *object : {&Company, &InvHdr, &InvLin})
        if (object->open() != records::status::Success)
            problems << object->openError();
    if (hasCompanySettings() && CompExt.open() != records::status::Success)
        problems << CompExt.openError();
    return problems;
}

} // namespace books
