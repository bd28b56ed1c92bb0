/*
 * Translates a store status into the words shown to the user. The status picks the message; the
 * operation matters only when there was no current record, and the store's own reason, when given,
 * replaces the general text for a read or write error or a conflict. Nothing is shown from here:
 * the caller passes the result to a dialog, or stays silent when it is empty.
 */
#include "StatusReport.h"

#include "RecordAccess.h"
#include "Status.h"
#include "StoreMessages.h"

std::optional<StatusMessage> recordStatusMessage(int status, int operation, const QString &reason)
{
    switch (status) {
    case records::status::FileNotOpen:
        return StatusMessage{"File is not open", "Error"};
    case records::status::KeyNotFound:
        return StatusMessage{"Record not found", "Not found"};
    case records::status::DuplicateKey:
        return StatusMessage{"Duplcate record", QString()};
    case records::status::NoCurrentRecord:
        if (operation == RecordOperation::Delete)
            return StatusMessage{"Record was not positioned for Delete.  Please reselect a record to delete", "Error"};
        if (operation == RecordOperation::Update)
            return StatusMessage{"Record was not positioned for Update.  Please reselect a record to update", "Error"};
        // For other operations a missing current record is no error worth a message: GetNext with
        // this status gives nothing, while Delete and Update each name what could not be done.
        return std::nullopt;
    case records::status::EndOfFile:
        return StatusMessage{"End of File", "End of File"};
    case records::status::DataBufferTooShort:
        return StatusMessage{"22: The data buffer parameter is too short", "Error"};
    // A write that did not happen must never look like one that did.
    case records::status::IoError:
        if (!reason.isEmpty()) // read-only, removed, or a read or write error: "try again" may not help
            return StatusMessage{reason, "Error"};
        return StatusMessage{"The record file could not be read or written.  Please try again", "Error"};
    case records::status::DiskFull:
        return StatusMessage{QString::fromUtf8(records::diskFull()), "Error"};
    // Another user's change was kept, and the boxes show it now.
    case records::status::Conflict:
        return StatusMessage{reason.isEmpty() ? QStringLiteral("This record was changed by another user since you read "
                                                               "it; it has been read again.")
                                              : reason,
                             "Changed by another user"};
    case records::status::FileLocked:
        return StatusMessage{"The record file is in use by another program.  Please try again", "Error"};
    default:
        // Success ends here, and so does a status without a case above. An empty result therefore
        // does not prove that the operation worked; a caller that must know compares Status() with
        // Success itself.
        return std::nullopt;
    }
}
