// Faults a user meets, made real for a test: a full disk, a file or folder
// the program may not write, and another program holding a record file's lock.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace faults {

// While it lives no file of this process may grow past `bytes`: writes fail
// with EFBIG, as they fail with ENOSPC on a full disk (the signal a process
// gets for it is ignored, as a real full disk sends none).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() { lift(); }
    bool active() const { return m_active; }
    void lift()
    {
        if (!m_active)
            return;
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
        m_active = false;
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = SIG_DFL;
    bool m_active = false;
};

// Root passes every permission check, so a file made read-only stays writable
// to it. While this lives the calling thread (the one the program's files are
// used on) drops that override and meets permission bits as their owner does.
class WithoutRootOverride {
public:
    WithoutRootOverride()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        m_active = syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutRootOverride() { restore(); }
    void restore()
    {
        if (m_active)
            syscall(SYS_capset, &m_header, m_saved);
        m_active = false;
    }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

// Whether this thread can write the file, or create a file in the folder, now.
// Never called on a file the program has open: closing a descriptor of it
// would drop SQLite's locks on it.
inline bool canWrite(const QString &path, bool folder)
{
    const QByteArray target = (folder ? path + "/.write-probe" : path).toLocal8Bit();
    const int fd = ::open(target.constData(), folder ? O_WRONLY | O_CREAT | O_EXCL : O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    if (folder)
        ::unlink(target.constData());
    return true;
}

// Another program holding the write lock of a record file (an SQLite
// database) until it is destroyed: a Python process of its own.
class OtherProcessLock {
public:
    explicit OtherProcessLock(const QString &path)
    {
        m_process.start("/usr/bin/python3",
                        {"-c", "import sqlite3, sys\n"
                               "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                               "c.execute('BEGIN IMMEDIATE')\n"
                               "print('locked', flush=True)\n"
                               "sys.stdin.readline()\n"
                               "c.execute('ROLLBACK')\n",
                         path});
        m_held = m_process.waitForReadyRead(20000) && m_process.readLine().trimmed() == "locked";
    }
    ~OtherProcessLock()
    {
        m_process.write("\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool held() const { return m_held; }

private:
    QProcess m_process;
    bool m_held = false;
};

} // namespace faults
