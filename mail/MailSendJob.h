// One send run on a thread of its own, so the window keeps answering while
// the server works; it can be cancelled.
#pragma once

#include "SendResult.h"

#include <QObject>

#include <atomic>
#include <functional>

class QThread;

namespace mail {

class MailSendJob : public QObject {
    Q_OBJECT
public:
    using Work = std::function<SendResult(const std::atomic_bool &cancel)>;
    explicit MailSendJob(Work work, QObject *parent = nullptr);
    ~MailSendJob() override; // cancels and waits for the thread

    void start();
    void cancel() { m_cancel = true; }
    // True from start() until the work has returned.
    bool isRunning() const;
    // Waits for the work to return, then gives what it returned: the result is
    // never read while the thread may still write it.
    const SendResult &waitForResult();

signals:
    void finished(); // on the thread that made the job, once the work has returned

private:
    Work m_work;
    std::atomic_bool m_cancel{false};
    SendResult m_result;            // written by the thread, read only after it ended
    std::atomic_bool m_done{false}; // set by the thread once m_result is written
    QThread *m_thread = nullptr;
};

} // namespace mail
