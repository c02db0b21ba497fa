#pragma once

#include "base/ProgramFolder.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qz {

// A program folder of its own and the environment variables the bar reads,
// all unset at the start and restored at the end of each test.
class BarEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        SetProgramFolderForTest(dir_.path());
        for (const char* name : {"USERNAME", "USER", "LOGNAME", "COMPUTERNAME", "KRV_DBNAME", "GDBNAME", "DBNAME"}) {
            if (qEnvironmentVariableIsSet(name)) saved_[name] = qgetenv(name);
            else saved_[name] = std::nullopt;
            qunsetenv(name);
        }
    }
    void TearDown() override {
        SetProgramFolderForTest({});
        for (const auto& [name, value] : saved_) {
            if (value) qputenv(name.c_str(), *value);
            else qunsetenv(name.c_str());
        }
    }

    // The user CAJA1 on the workstation PC01 with the database MIDB.
    static void Caja1OnPc01WithMidb() {
        qputenv("USERNAME", "caja1");
        qputenv("COMPUTERNAME", "pc01");
        qputenv("DBNAME", "midb");
    }

    // kx000tm.ini of the program folder, written as given (lines joined by CR LF).
    void Ini(const std::vector<const char*>& lines) {
        QByteArray text;
        for (const char* line : lines) text += QByteArray(line) + "\r\n";
        QFile file(dir_.filePath(QStringLiteral("kx000tm.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QString Folder() const { return dir_.path(); }

    QTemporaryDir dir_;

private:
    std::map<std::string, std::optional<QByteArray>> saved_;
};

}  // namespace qz
