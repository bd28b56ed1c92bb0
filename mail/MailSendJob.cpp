#include "MailSendJob.h"

#include <QThread>

namespace mail {

MailSendJob::MailSendJob(Work work, QObject *parent) : QObject(parent), m_work(std::move(work)) {}

MailSendJob::~MailSendJob()
{
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

void MailSendJob::start()
{
    m_thread = QThread::create([this] {
        m_result = m_work(m_cancel);
        m_done.store(true, std::memory_order_release);
    });
    connect(m_thread, &QThread::finished, this, &MailSendJob::finished);
    m_thread->start();
}

bool MailSendJob::isRunning() const { return m_thread && !m_thread->isFinished(); }

const SendResult &MailSendJob::waitForResult()
{
    if (m_thread)
        m_thread->wait();
    // Pairs with the thread's release: its writes to m_result are seen here, in
    // a way ThreadSanitizer knows of (it does not see Qt's own locking).
    (void)m_done.load(std::memory_order_acquire);
    return m_result;
}

} // namespace mail
