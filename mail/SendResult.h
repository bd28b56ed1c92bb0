// What became of one attempt to send.
#pragma once

#include <QString>

namespace mail {

struct SendResult {
    bool sent = false;
    bool cancelled = false;
    QString description;       // why it was not sent, with the server's own reply when there was one
    bool loginRefused = false; // the server refused the user name or password (535): ask for it again
};

} // namespace mail
