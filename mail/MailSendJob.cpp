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
    m_thread = QThread::create([this] { m_result = m_work(m_cancel); });
    connect(m_thread, &QThread::finished, this, [this] {
        m_finished = true;
        emit finished();
    });
    m_thread->start();
}

} // namespace mail
