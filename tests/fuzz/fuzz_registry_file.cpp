// The registry stand-in's file reader: any file, key and value name give a
// value or nothing, never a crash; a value given fits the 1024-character
// buffer and ends at its terminating NUL.
#include "FuzzSupport.h"

#include "SystemRegistry.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    // The key, a NUL, the value's name, a NUL, then the file's bytes.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype keyEnd = bytes.indexOf('\0');
    const qsizetype nameEnd = keyEnd < 0 ? -1 : bytes.indexOf('\0', keyEnd + 1);
    if (nameEnd < 0)
        return 0;
    const QString key = QString::fromUtf8(bytes.left(keyEnd));
    const QString name = QString::fromUtf8(bytes.mid(keyEnd + 1, nameEnd - keyEnd - 1));
    const QByteArray file = bytes.mid(nameEnd + 1);
    const std::string path = fuzz::scratchFolder() + "/registry.reg";
    fuzz::writeFile(path, file.constData(), size_t(file.size()));

    const SystemRegistry registry(QString::fromStdString(path));
    const auto value = registry.localMachineValue(key, name);
    if (value) {
        FUZZ_CHECK(value->size() < 1024);
        FUZZ_CHECK(!value->contains(QChar(0)));
    }
    return 0;
}
