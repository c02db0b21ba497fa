#pragma once

#include "base/Dialogs.h"
#include "base/ProgramFolder.h"
#include "db/DB_Dll.h"
#include "db/SessionGlobals.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/sqlite/SqliteEngine.h"
#include "tests/support/ResetDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qz {

// The shared database object opened on a fresh embedded database in a
// temporary program folder; every box must be scripted by the test.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        SetProgramFolderForTest(folder.path());
        Reset(gDB());
        path = folder.filePath(QStringLiteral("empresa.db"));
        ado::CreateEmbeddedDatabaseFile(path);
        gDB().gServidor = QStringLiteral("SQLITE");
        gDB().gDBName = path;
        gDB().OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(gDB().gOpenFlag);
        ASSERT_EQ(gDB().gCnn->State(), ado::adStateOpen);
    }

    void TearDown() override {
        Reset(gDB());
        SetProgramFolderForTest(QString());
    }

    static void Reset(DB_Dll& db) {
        test::ResetDatabaseObject(db);
        gUsuarioLogeado.clear();
        gUsuarioValidado.clear();
        gConfidencialidad = false;
    }

    // Runs statements the test needs; fails the test on any error.
    static void Run(const QString& sql) {
        gDB().gCnn->Execute(sql);
    }

    QTemporaryDir folder;
    QString path;
    ScriptedDialogs dialogs;
};

}  // namespace qz
