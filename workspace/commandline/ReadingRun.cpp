#include "ReadingRun.h"

#include "DataFolder.h"
#include "LogoPicture.h"
#include "Status.h"

#include <cstdio>

namespace commandline {

void toStandardError(const QString &title, const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
}

ReadingRun::ReadingRun(const QString &dataFolder, Messages messages)
    : files(dataFolder), m_dataFolder(dataFolder), m_messages(std::move(messages))
{}

std::optional<QString> ReadingRun::start()
{
    if (const auto missing = missingForReading(m_dataFolder))
        return missing;
    // The window showed the first company with its logo at its start, and
    // told then when that logo could not be read; the command line's users
    // have always seen that message, so it stays.
    files.Company.GetFirst();
    const QString firstLogo = files.Company.Status() == records::status::Success ? files.Company.FieldValue("ImageFile")
                                                                                 : QString();
    if (!firstLogo.isEmpty()) {
        const LogoReading logo = readLogo(firstLogo);
        if (logo.image.isNull()) {
            m_messages("Error", "Error " + logo.problem);
            m_logoToldAtStart = firstLogo;
        }
    }
    const QStringList unusable = files.unusableFiles();
    if (!unusable.isEmpty())
        m_messages("Error", unusable.join("\n\n"));
    return std::nullopt;
}

void ReadingRun::sayLogoProblem(const QString &logoPath, const QString &problem)
{
    if (logoPath != m_logoToldAtStart)
        m_messages("Error", problem);
}

} // namespace commandline
