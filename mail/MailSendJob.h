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
    bool isFinished() const { return m_finished; }
    const SendResult &result() const { return m_result; }

signals:
    void finished(); // on the thread that made the job

private:
    Work m_work;
    std::atomic_bool m_cancel{false};
    bool m_finished = false;
    SendResult m_result;
    QThread *m_thread = nullptr;
};

} // namespace mail
