#include "RecordStore.h"

#include "RecordFile.h"
#include "ServerAddress.h"
#include "ServerRecordFile.h"

#include <filesystem>

namespace records {

bool isServerLocation(const std::string &location) { return ServerAddress::isServerAddress(location); }

std::unique_ptr<RecordStore> makeRecordStore(const RecordLayout &layout, const std::string &location)
{
    if (isServerLocation(location))
        return std::make_unique<ServerRecordFile>(layout, location);
    return std::make_unique<RecordFile>(layout, location);
}

std::string recordFileLocation(const std::string &dataFolder, const std::string &fileName)
{
    if (isServerLocation(dataFolder))
        return ServerAddress::fileInDatabase(dataFolder, fileName);
    if (dataFolder.empty())
        return fileName;
    return (std::filesystem::path(dataFolder) / fileName).string();
}

} // namespace records
