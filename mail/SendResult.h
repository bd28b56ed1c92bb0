// What became of one attempt to send.
#pragma once

#include <QString>

namespace mail {

struct SendResult {
    bool sent = false;
    bool cancelled = false;
    QString description; // why it was not sent, with the server's own reply when there was one
};

} // namespace mail
