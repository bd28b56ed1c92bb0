#include "RecordFiles.h"

#include <QDir>

namespace {

std::shared_ptr<RecordAccessObject> openObject(const QString &folder, const char *fileName, bool createFolder)
{
    const std::string location = folder.toStdString();
    if (createFolder && !records::isServerLocation(location))
        QDir().mkpath(folder); // one that cannot be made shows up as files that cannot be opened
    const records::RecordLayout &layout = *records::layoutForFile(fileName);
    return std::make_shared<RecordAccessObject>(
        layout, QString::fromStdString(records::recordFileLocation(location, fileName)));
}

} // namespace

RecordFiles::RecordFiles(const QString &dataFolder, bool createFolder)
    : Products(openObject(dataFolder, "Product.dat", createFolder)),
      Company(openObject(dataFolder, "Company.dat", createFolder)),
      InvHdr(openObject(dataFolder, "InvHdr.dat", createFolder)),
      InvLin(openObject(dataFolder, "InvLin.dat", createFolder)),
      InvNum(openObject(dataFolder, "InvNum.dat", createFolder))
{
}

QStringList RecordFiles::unusableFiles(bool withProducts) const
{
    QStringList problems;
    for (const auto &object : {Products, Company, InvHdr, InvLin})
        if ((withProducts || object != Products) && object->open() != 0)
            problems << object->openError();
    return problems; // nothing ever reads InvNum.dat, so it is left unopened
}
