#pragma once

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <string>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

/// A folder that nobody may write into while the object lives, made so for real: as root (who
/// may write anywhere the mode forbids) an empty read-only tmpfs mounted over it, which needs
/// CAP_SYS_ADMIN; as another user its mode set to r-x. made() says whether it worked, why()
/// why not (the caller skips its test then). Undone in every case.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(const QString& folder) : folder_(QFile::encodeName(folder)) {
#ifdef Q_OS_UNIX
        if (::geteuid() != 0) {
            made_ = ::chmod(folder_.constData(), 0555) == 0;
            moded_ = made_;
            if (!made_)
                why_ = std::string("chmod failed: ") + std::strerror(errno);
            return;
        }
#endif
#ifdef Q_OS_LINUX
        made_ = ::mount("tmpfs", folder_.constData(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV,
                        "size=64k") == 0;
        mounted_ = made_;
        if (!made_)
            why_ = std::string("a read-only tmpfs cannot be mounted here (") +
                   std::strerror(errno) + "): root needs CAP_SYS_ADMIN for it";
#else
        why_ = "no way is known here to make a folder read-only for this user";
#endif
    }
    ~ReadOnlyFolder() {
#ifdef Q_OS_LINUX
        if (mounted_ && ::umount2(folder_.constData(), 0) != 0)
            ::umount2(folder_.constData(), MNT_DETACH);
#endif
#ifdef Q_OS_UNIX
        if (moded_)
            ::chmod(folder_.constData(), 0755);
#endif
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool made() const {
        return made_;
    }
    const std::string& why() const {
        return why_;
    }

  private:
    QByteArray folder_;
    bool made_ = false;
    bool mounted_ = false;
    bool moded_ = false;
    std::string why_;
};
