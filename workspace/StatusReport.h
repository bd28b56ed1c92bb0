#pragma once

#include <QString>

#include <optional>

// What the record buttons show for the status an operation left: a message
// and its title (empty title: the application title), or nothing.
struct StatusMessage {
    QString text;
    QString title;
};

std::optional<StatusMessage> recordStatusMessage(int status, int operation);
