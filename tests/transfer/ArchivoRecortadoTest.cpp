// The database file cut short under the loaded form, on the embedded engine
// and over the SQLite ODBC driver: F2 tells, in Spanish, what happened to
// which file (its size and the database's) and offers at once to go on with
// the file now at the path; that file, cut, is refused with the reason. The
// file and its log stay as the cut left them: nothing is saved.
#include "tests/transfer/FormularioRemesa.h"

#include "tests/support/OdbcDrivers.h"
#include "tests/support/SinTempNiTmp.h"

#include "base/Cp1252.h"
#include "db/DB_Dll.h"

#include "db/ConnectionHooks.h"
#include "db/EnganchesAcceso.h"
#include "outside/data/sqlite/EngineFile.h"

#include <QFileInfo>
#include <QRadioButton>

#include <unistd.h>

namespace qz {
namespace {

constexpr qint64 kPagina = 4096;

struct Corte {
    const char* nombre;
    qint64 (*largo)(qint64 tamano);
};

// Half the file, met by the save's own reads; or its last two pages, which
// only the commit's check finds missing.
const Corte kCortes[] = {
    {"cut to half", [](qint64 tamano) { return tamano / 2; }},
    {"its last two pages removed", [](qint64 tamano) { return tamano - 2 * kPagina; }},
};

// The whole of the database file, through the engine's own file layer: a
// descriptor of the test's own would drop the locks the form's connection
// holds on it.
QByteArray Contenido(const QString& ruta) {
    ado::EngineFile archivo(ruta);
    QByteArray bytes(static_cast<qsizetype>(archivo.size().value_or(0)), '\0');
    return archivo.read(0, bytes.data(), bytes.size()) ? bytes : QByteArray();
}

// Its write-ahead log, which SQLite never locks.
QByteArray Registro(const QString& ruta) {
    QFile f(ruta + QStringLiteral("-wal"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The error log's lines, as the program wrote them.
QString LogDeErrores() {
    QFile log(gDB().RutaLogErrores());
    return log.open(QIODevice::ReadOnly) ? FromCp1252(log.readAll()) : QString();
}

// Words of the engine or of the data components that would reach a box untranslated.
bool TieneIngles(const QString& texto) {
    for (const char* palabra : {"malformed", "database", "disk image", "Operation", "not allowed", "object is",
                                "cannot", "failed", "Unspecified", "error"})
        if (texto.contains(QLatin1String(palabra))) return true;
    return false;
}

class ArchivoRecortado : public FormularioRemesa {
protected:
    void SetUp() override {
        hooks_ = SetConnectionHooks({});
        InstalaAccesoYReconexion();
        FormularioRemesa::SetUp();
    }
    void TearDown() override {
        FormularioRemesa::TearDown();
        SetConnectionHooks(hooks_);
    }

    // Each cut on a fresh copy of the demo database, loaded into the form.
    void RecortaYGraba() {
        for (const Corte& corte : kCortes) {
            SCOPED_TRACE(corte.nombre);
            ASSERT_NO_FATAL_FAILURE(CopiaNueva());
            ASSERT_NO_FATAL_FAILURE(PreparaRemesa());
            const qint64 tamano = QFileInfo(ruta).size();
            const qint64 largo = corte.largo(tamano);
            ASSERT_EQ(::truncate(QFile::encodeName(ruta).constData(), largo), 0);
            const QByteArray archivo = Contenido(ruta);
            const QByteArray registro = Registro(ruta);

            // Yes to going on with the file now at the path; No to trying it again.
            const test::SinTempNiTmp sinTemp;
            QFile::remove(gDB().RutaLogErrores());
            ScriptedDialogs cuadros;
            cuadros.answer(vbYes).answer(vbNo);
            const std::optional<int> salida = ComandoPorTecla(Qt::Key_F2);

            // As a close by the user: nothing is left half done.
            EXPECT_EQ(salida, SalidaAlNo()) << "the program was to end at the user's No";
            ASSERT_EQ(cuadros.count(), 2);
            const ShownDialog& oferta = cuadros.shown()[0];
            EXPECT_EQ(oferta.title, QStringLiteral("Conexión a la base de datos"));
            EXPECT_EQ(oferta.buttons & 7, vbYesNo);
            const QString recortado = QStringLiteral("fue recortado (tiene %1 bytes y la base de datos ocupaba ").arg(largo);
            EXPECT_TRUE(oferta.prompt.startsWith(QStringLiteral("El archivo de la base de datos \"%1\" %2").arg(ruta, recortado)))
                << oferta.prompt.toStdString();
            EXPECT_TRUE(oferta.prompt.contains(QStringLiteral("no se grabó nada"))) << oferta.prompt.toStdString();
            EXPECT_TRUE(oferta.prompt.contains(QStringLiteral("¿Querés que el programa siga con el archivo")))
                << oferta.prompt.toStdString();
            const ShownDialog& reintento = cuadros.shown()[1];
            EXPECT_TRUE(reintento.prompt.contains(
                QStringLiteral("La base de datos \"%1\" no se abrió: el archivo %2").arg(ruta, recortado)))
                << reintento.prompt.toStdString();
            for (const ShownDialog& cuadro : cuadros.shown())
                EXPECT_FALSE(TieneIngles(cuadro.title + u' ' + cuadro.prompt)) << cuadro.prompt.toStdString();
            // Nothing went into the file or its log.
            EXPECT_EQ(Contenido(ruta), archivo);
            EXPECT_EQ(Registro(ruta), registro);
            // The refused save and the refused reconnection are in the error log, once each.
            const QString log = LogDeErrores();
            EXPECT_EQ(log.count(QStringLiteral("Rutina: - Reconexion Mensaje El archivo de la base de datos \"%1\" %2")
                                    .arg(ruta, recortado)),
                      1)
                << log.toStdString();
            const QString lineaReintento =
                QStringLiteral("Rutina: - Reconexion Mensaje Se perdio la conexion con la base de datos");
            EXPECT_EQ(log.count(lineaReintento), 1) << log.toStdString();
            EXPECT_EQ(log.count(QStringLiteral("Respondió : Sí")), 1);
            EXPECT_EQ(log.count(QStringLiteral("Respondió : No")), 1);
        }
    }

    // The transfer typed before the file is cut.
    virtual void PreparaRemesa() {
        CargaCajaDestino();
        EscribeImportePrimeraLinea(QStringLiteral("1000,5"));
    }
    // The status the user's No ends the program with: a close, as "Cerrar".
    virtual int SalidaAlNo() const { return 0; }

private:
    // The form on a new copy of the demo database, in the folder the fixture prepared.
    void CopiaNueva() {
        form_.reset();
        Reinicia();
        for (const QString& sufijo : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile::remove(ruta + sufijo);
            const QString original = plantilla_->filePath(QStringLiteral("DEMO.db") + sufijo);
            if (QFileInfo::exists(original)) {
                ASSERT_TRUE(QFile::copy(original, ruta + sufijo));
            }
        }
        Inicia(Ingreso());
    }

    ConnectionHooks hooks_;
};

class ArchivoRecortadoPorOdbc : public ArchivoRecortado {
protected:
    void PreparaBase() override {
        const QString falla = test::PreparaCaminoSqliteOdbc(carpeta.path());
        ASSERT_TRUE(falla.isEmpty()) << falla.toStdString();
    }
    QString Conexion() const override { return QStringLiteral("@Server=QZODBC; @DbName=") + ruta + QStringLiteral("; "); }
};

// Launched by a point of sale with "Ambos", whose save ends the run: the
// point of sale reads the status as whether the transfer was saved.
class ArchivoRecortadoEnLanzamiento : public ArchivoRecortado {
protected:
    QString Ingreso() const override {
        return QStringLiteral("@Usuario=CAJERO; @Password=cajero; @Caja=2; @ParametroAdicional=@DESDEPDV|2|01/01/2000|%1|;")
            .arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
    void PreparaRemesa() override {
        ASSERT_TRUE(form().OptProforma[2]->isChecked());
        ASSERT_GT(form().MSFlexGrid2->Rows(), 1);
    }
    int SalidaAlNo() const override { return 2; }
};

TEST_F(ArchivoRecortado, F2ToldTheCutAndOffersAtOnceToGoOnWithTheFileNowThere) { RecortaYGraba(); }

TEST_F(ArchivoRecortadoEnLanzamiento, NoAfterTheRefusedSaveEndsTheRunAsNotSaved) { RecortaYGraba(); }

TEST_F(ArchivoRecortadoPorOdbc, F2ToldTheCutAndOffersAtOnceToGoOnWithTheFileNowThere) { RecortaYGraba(); }

}  // namespace
}  // namespace qz
