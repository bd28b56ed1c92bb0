#pragma once

#include <QString>

#include <optional>

// What the record buttons show for the status an operation left: a message
// and its title (empty title: the application title), or nothing.
struct StatusMessage {
    QString text;
    QString title;
};

// `reason` is what the record store said of a failed read or write (its
// openError); with it, IoError names the file and the cause.
std::optional<StatusMessage> recordStatusMessage(int status, int operation, const QString &reason = {});
