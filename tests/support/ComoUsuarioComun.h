#pragma once

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <unistd.h>

namespace qz::test {

// The scope runs as an ordinary user ("nobody") when the tests run as the
// superuser, whom file permissions do not bind; the files and folders named
// become that user's. Run as anyone else, it changes nothing.
class ComoUsuarioComun {
public:
    explicit ComoUsuarioComun(const QStringList& archivos) {
        if (::geteuid() != 0) return;
        for (const QString& a : archivos)
            if (::chown(QFile::encodeName(a).constData(), kNadie, kNadie) != 0) ADD_FAILURE() << a.toStdString();
        activo_ = ::setegid(kNadie) == 0 && ::seteuid(kNadie) == 0;
        EXPECT_TRUE(activo_);
    }
    ~ComoUsuarioComun() {
        if (!activo_) return;
        EXPECT_EQ(::seteuid(0), 0);
        EXPECT_EQ(::setegid(0), 0);
    }
    ComoUsuarioComun(const ComoUsuarioComun&) = delete;
    ComoUsuarioComun& operator=(const ComoUsuarioComun&) = delete;

private:
    static constexpr uid_t kNadie = 65534;
    bool activo_ = false;
};

}  // namespace qz::test
