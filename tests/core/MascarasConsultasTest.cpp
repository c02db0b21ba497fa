/*
 * Checks the fixed-width records CreaMascaraConsultas appends to a query-mask file and the byte
 * form of RegMascaraConsulta. Each record is 1202 bytes: a 100-byte title, a 100-byte table name,
 * 500 bytes of fields, 500 blanks and CR LF. Files are read back as raw bytes and compared with
 * records built from padded texts.
 */
#include "core/MascarasConsultas.h"

#include "base/VbError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qz {
namespace {

// Pads a text with blanks to a field width, as each record field is stored.
QByteArray Relleno(const char* texto, int ancho) { return QByteArray(texto).leftJustified(ancho, ' '); }

QByteArray LeeArchivo(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(MascarasConsultas, NewFileHoldsTheElevenDefaultRecords) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("consultas.qzd"));
    CreaMascaraConsultas(ruta);
    const QByteArray bytes = LeeArchivo(ruta);
    ASSERT_EQ(bytes.size(), 11 * 1202);

    const QByteArray primero = Relleno("ARTICULOS", 100) + Relleno("V_MA_ARTICULOS", 100) +
                               Relleno("|DESCRIPCION|IDARTICULO|", 500) + QByteArray(500, ' ') + "\r\n";
    EXPECT_EQ(bytes.left(1202), primero);

    const struct {
        int numero;
        const char* titulo;
        const char* tabla;
        const char* campos;
    } kRegistros[] = {
        {2, "CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
        {4, "CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
        {9, "TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|"},
        {11, "DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"},
    };
    for (const auto& r : kRegistros) {
        SCOPED_TRACE(r.titulo);
        const QByteArray esperado = Relleno(r.titulo, 100) + Relleno(r.tabla, 100) + Relleno(r.campos, 500) +
                                    QByteArray(500, ' ') + "\r\n";
        // Record n starts at byte (n - 1) * 1202, so record 9 begins at byte 9616.
        EXPECT_EQ(bytes.mid((r.numero - 1) * 1202, 1202), esperado);
    }
}

// The 300-byte partial record is not kept: the eleven defaults start at byte 1202, right after the
// last whole record, giving 12 whole records in all.
TEST(MascarasConsultas, AppendsAfterTheLastWholeRecord) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("consultas.qzd"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1202, 'x') + QByteArray(300, 'y'));  // one record and a partial one
    }
    CreaMascaraConsultas(ruta);
    const QByteArray bytes = LeeArchivo(ruta);
    EXPECT_EQ(bytes.size(), 12 * 1202);
    EXPECT_EQ(bytes.left(1202), QByteArray(1202, 'x'));
    EXPECT_TRUE(bytes.mid(1202).startsWith("ARTICULOS "));
}

TEST(MascarasConsultas, RecordRoundTripsThroughItsBytes) {
    RegMascaraConsulta r;
    r.TituloMascara = QStringLiteral("Señal");
    r.TablaMascara = QString(150, u'T');  // longer than its field: cut
    r.CamposMascara = QStringLiteral("|A|B|");
    const QByteArray bytes = r.bytes();
    ASSERT_EQ(bytes.size(), RegMascaraConsulta::kLargo);
    // Characters are stored one byte each, so ñ, the third character of Señal, is the single byte
    // 0xF1 at index 2.
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0xF1);  // ñ, one byte
    const RegMascaraConsulta leido = RegMascaraConsulta::desdeBytes(bytes);
    EXPECT_EQ(leido.TituloMascara.trimmed(), QStringLiteral("Señal"));
    EXPECT_EQ(leido.TablaMascara, QString(100, u'T'));
    EXPECT_EQ(leido.FinRegistroMascara, QStringLiteral("\r\n"));
}

// A folder that does not exist makes the routine raise a VbError instead of returning.
TEST(MascarasConsultas, UnwritablePathRaises) {
    QTemporaryDir dir;
    EXPECT_THROW(CreaMascaraConsultas(dir.filePath(QStringLiteral("no/such/folder/consultas.qzd"))), VbError);
}

}  // namespace
}  // namespace qz
