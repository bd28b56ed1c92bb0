#include "RecordFiles.h"

#include "Status.h"

#include <QDir>

namespace {

std::shared_ptr<RecordAccessObject> openObject(const QString &folder, const char *fileName)
{
    const std::string location = folder.toStdString();
    if (!records::isServerLocation(location))
        QDir().mkpath(folder); // one that cannot be made shows up as files that cannot be opened
    const records::RecordLayout &layout = *records::layoutForFile(fileName);
    return std::make_shared<RecordAccessObject>(
        layout, QString::fromStdString(records::recordFileLocation(location, fileName)));
}

} // namespace

RecordFiles::RecordFiles(const QString &dataFolder)
    : Products(openObject(dataFolder, "Product.dat")),
      Company(openObject(dataFolder, "Company.dat")),
      InvHdr(openObject(dataFolder, "InvHdr.dat")),
      InvLin(openObject(dataFolder, "InvLin.dat")),
      InvNum(openObject(dataFolder, "InvNum.dat")),
      CompExt(openObject(dataFolder, "CompExt.dat")),
      Customers(openObject(dataFolder, "Customer.dat"))
{}

QStringList RecordFiles::unusableFiles() const
{
    QStringList problems;
    for (const auto &object : {Products, Company, InvHdr, InvLin, CompExt, Customers})
        if (object->open() != records::status::Success)
            problems << object->openError();
    return problems; // InvNum.dat is opened when an invoice is first issued, which says its own problem
}
