// Faults a user meets, made real for a test: a full disk (a file-size limit,
// or a small file system really filled), a file or folder the program may
// not write, and another program holding a record file's lock.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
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

// A small ext4 file system of 1 KiB blocks (as mke2fs makes a small one), in
// an image in a temporary folder, mounted while this lives, that a test fills.
// Mounting needs root; `problem()` tells why there is none. The mount lives
// in a mount namespace of the calling thread's own, so it goes away with the
// process even when a test crashes.
class SmallDisk {
public:
    explicit SmallDisk(int kib)
    {
        if (geteuid() != 0) {
            m_problem = "mounting a file system needs root";
            return;
        }
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            m_problem = QString("no mount namespace of its own: ") + strerror(errno);
            return;
        }
        const QString image = m_dir.filePath("disk.img");
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(kib) * 1024)) {
            m_problem = "the disk image cannot be made";
            return;
        }
        file.close();
        const QString mountPoint = m_dir.filePath("disk");
        if (!QDir().mkpath(mountPoint) || !run("mkfs.ext4", {"-q", "-F", "-b", "1024", "-m", "0", image})
            || !run("mount", {"-o", "loop", image, mountPoint}))
            return;
        m_mounted = true;
        struct statvfs disk {};
        if (statvfs(mountPoint.toLocal8Bit().constData(), &disk) != 0 || disk.f_bsize != 1024)
            m_problem = "the small file system is not where it was mounted";
    }
    ~SmallDisk()
    {
        if (m_mounted && !run("umount", {path()}))
            run("umount", {"-l", path()});
    }
    const QString &problem() const { return m_problem; }
    QString path() const { return m_dir.filePath("disk"); }

    // Fills the disk until a write finds no room, then gives `kib` KiB back.
    bool fillLeaving(int kib)
    {
        const QByteArray filler = (path() + "/filler").toLocal8Bit();
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(1024, '\0');
        off_t size = 0;
        for (ssize_t wrote; (wrote = ::write(fd, block.constData(), size_t(block.size()))) > 0;)
            size += wrote;
        const bool full = errno == ENOSPC;
        const bool filled = full && fsync(fd) == 0 && ftruncate(fd, std::max<off_t>(0, size - off_t(kib) * 1024)) == 0
            && fsync(fd) == 0;
        ::close(fd);
        sync();
        return filled;
    }
    void makeRoom()
    {
        QFile::remove(path() + "/filler");
        sync(); // blocks freed become free once the journal commits
    }

private:
    bool run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return true;
        m_problem = program + " " + arguments.join(' ') + " failed: " + process.errorString() + " "
            + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return false;
    }

    QTemporaryDir m_dir;
    QString m_problem;
    bool m_mounted = false;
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
                        {"-c",
                         "import sqlite3, sys\n"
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
