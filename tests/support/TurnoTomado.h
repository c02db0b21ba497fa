#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

namespace qz::test {

// The turn at a database's write-ahead log held as another program starting
// on the file holds it while it looks at the log.
class TurnoTomado {
public:
    explicit TurnoTomado(const QString& registro)
        : fd_(::open(QFile::encodeName(registro).constData(), O_RDWR | O_CLOEXEC)) {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 1;
        tomado_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &lock) == 0;
    }
    ~TurnoTomado() { suelta(); }
    TurnoTomado(const TurnoTomado&) = delete;
    TurnoTomado& operator=(const TurnoTomado&) = delete;
    bool tomado() const { return tomado_; }
    void suelta() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    bool tomado_ = false;
};

}  // namespace qz::test
