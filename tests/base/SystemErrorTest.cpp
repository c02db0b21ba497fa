/*
 * Makes mkdir, open and rmdir fail inside a temporary folder in ways a user's mistake can lead to,
 * and checks that SystemErrorCause turns each errno the call leaves into a Spanish phrase.
 */
#include "base/SystemError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {
namespace {

// What the system answers the file and folder operations a user's mistake
// leads to is told in words, never as a bare number.
TEST(SystemErrorCause, WhatAFolderOrFileOperationMeetsIsToldInWords) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto ruta = [&](const char* nombre) { return QFile::encodeName(dir.filePath(QString::fromUtf8(nombre))); };
    // A link to a name that does not exist, so mkdir over it fails because the name is taken even
    // though nothing is there.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("falta")), dir.filePath(QStringLiteral("enlace"))));
    // A link pointing at itself, so opening any path through it meets the loop.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("bucle")), dir.filePath(QStringLiteral("bucle"))));
    // mkpath makes llena with a folder inside it, so rmdir on llena meets a folder that is not
    // empty.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("llena/algo")));
    const struct {
        const char* nombre;
        std::function<int()> operacion;  // -1 with errno set, as the system calls do
        const char* palabras;
    } casos[] = {
        {"a folder made over a link to nothing", [&] { return ::mkdir(ruta("enlace").constData(), 0777); },
         "ya hay un archivo, una carpeta o un enlace con ese nombre"},
        {"a link that leads to itself", [&] { return ::open(ruta("bucle/DEMO.db").constData(), O_RDONLY); },
         "la ruta tiene un enlace que lleva a sí mismo o demasiados enlaces seguidos"},
        {"a folder that is not empty removed", [&] { return ::rmdir(ruta("llena").constData()); },
         "la carpeta no está vacía"},
        {"a missing file", [&] { return ::open(ruta("no/DEMO.db").constData(), O_RDONLY); }, "no existe"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // errno is cleared before each call so the value read after it comes from this operation
        // alone.
        errno = 0;
        ASSERT_EQ(c.operacion(), -1);
        EXPECT_EQ(SystemErrorCause(errno), QString::fromUtf8(c.palabras));
    }
}

}  // namespace
}  // namespace qz
