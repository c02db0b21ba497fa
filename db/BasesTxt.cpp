#include "db/BasesTxt.h"

#include "base/Cp1252.h"
#include "base/ProgramFolder.h"
#include "base/Text.h"
#include "outside/components/FuncionesGenerales.h"

#include <QFile>
#include <QFileInfo>

namespace qz {
namespace {

constexpr int kCamposPorRegistro = 5;
constexpr int32_t kErrFinDeArchivo = 62;   // "Input past end of file"
constexpr int32_t kErrAccesoArchivo = 75;  // "Path/File access error"
constexpr int32_t kErrLlamadaInvalida = 5; // "Invalid procedure call or argument"

VbError errorBases(int32_t numero, const QString& descripcion) {
    VbError e;
    e.number = numero;
    e.description = descripcion;
    e.source = QStringLiteral("BASES.TXT");
    return e;
}

bool esBlanco(char c) { return c == ' ' || c == '\t'; }
bool esFinDeLinea(char c) { return c == '\r' || c == '\n'; }

// Reads fields the way the suite's other programs read this file: commas and
// line ends (CR LF, a lone CR, a lone LF) end a field, blanks before a field
// are skipped, and a field may be quoted so that commas belong to it.
class LectorCampos {
public:
    explicit LectorCampos(const QByteArray& bytes) : bytes_(bytes) {}

    bool quedaContenido() const {
        for (qsizetype i = pos_; i < bytes_.size(); ++i)
            if (!esBlanco(bytes_[i]) && !esFinDeLinea(bytes_[i])) return true;
        return false;
    }
    bool alFinal() const { return pos_ >= bytes_.size(); }
    int linea() const { return linea_; }
    // The last field ran to the end of the file, no comma or line end after it.
    bool ultimoSinSeparador() const { return ultimoSinSeparador_; }

    // Before a record: empty lines, and what a trailing comma leaves at the
    // end of a line, begin no record (a hand-edited file often has them).
    void saltaLineasVacias() {
        while (pos_ < bytes_.size() && (esBlanco(bytes_[pos_]) || esFinDeLinea(bytes_[pos_]))) {
            if (bytes_[pos_] == '\n' || (bytes_[pos_] == '\r' && (pos_ + 1 >= bytes_.size() || bytes_[pos_ + 1] != '\n')))
                ++linea_;
            ++pos_;
        }
    }

    // The next field; nullopt when an opening quote is never closed.
    std::optional<QString> siguiente() {
        while (pos_ < bytes_.size() && esBlanco(bytes_[pos_])) ++pos_;
        QByteArray valor;
        if (pos_ < bytes_.size() && bytes_[pos_] == '"') {
            const qsizetype cierre = bytes_.indexOf('"', pos_ + 1);
            if (cierre < 0) return std::nullopt;
            valor = bytes_.mid(pos_ + 1, cierre - pos_ - 1);
            pos_ = cierre + 1;
            while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !esFinDeLinea(bytes_[pos_])) ++pos_;
        } else {
            const qsizetype inicio = pos_;
            while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !esFinDeLinea(bytes_[pos_])) ++pos_;
            valor = bytes_.mid(inicio, pos_ - inicio);
        }
        ultimoSinSeparador_ = pos_ >= bytes_.size();
        consumeSeparador();
        return FromCp1252(valor);
    }

private:
    void consumeSeparador() {
        if (pos_ >= bytes_.size()) return;
        const char c = bytes_[pos_++];
        if (c == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
        if (esFinDeLinea(c)) ++linea_;
    }

    const QByteArray& bytes_;
    qsizetype pos_ = 0;
    int linea_ = 1;
    bool ultimoSinSeparador_ = false;
};

RegistroBase registroDe(const QStringList& campos) {
    return {campos[0], campos[1], campos[2], campos[3], campos[4]};
}

bool terminaEnLinea(const QByteArray& contenido) {
    return contenido.isEmpty() || esFinDeLinea(contenido.back());
}

// The writer's rule: a lone CR goes before the new record when the file's last
// line holds more than blanks, and when the last record's last field runs to
// the end of the file (a last line of blanks after a field cut short by its
// line end): the new record would otherwise be read as that field. A file
// already ended by a line end needs none.
bool necesitaCrPrevio(const QByteArray& contenido, const LecturaBases& lectura) {
    if (terminaEnLinea(contenido)) return false;
    const qsizetype ultimoCrLf = contenido.lastIndexOf("\r\n");
    const QByteArray ultimaLinea = ultimoCrLf < 0 ? contenido : contenido.mid(ultimoCrLf + 2);
    return !ultimaLinea.trimmed().isEmpty() || lectura.ultimoAbierto;
}

QByteArray campoParaArchivo(const QString& valor) {
    if (valor.contains(QLatin1Char('"')) || valor.contains(QLatin1Char('\r')) ||
        valor.contains(QLatin1Char('\n')))
        throw errorBases(kErrLlamadaInvalida,
                         QStringLiteral("El valor \"%1\" no puede guardarse en BASES.TXT: "
                                        "no puede contener comillas ni saltos de línea.")
                             .arg(valor));
    const QByteArray bytes = ToCp1252(valor);
    if (FromCp1252(bytes) != valor)
        throw errorBases(kErrLlamadaInvalida,
                         QStringLiteral("El valor \"%1\" tiene caracteres que BASES.TXT no puede guardar.")
                             .arg(valor));
    // Commas would split the field and leading blanks would be skipped; the
    // readers take a quoted field whole.
    const bool entreComillas = valor.contains(QLatin1Char(',')) || (!bytes.isEmpty() && esBlanco(bytes.front()));
    return entreComillas ? '"' + bytes + '"' : bytes;
}

// Host part of a server text: trimmed, upper-cased, up to its first ":".
QString HostDeServidor(const QString& servidor) {
    const QString texto = VbTrim(servidor).toUpper();
    const qsizetype dosPuntos = texto.indexOf(QLatin1Char(':'));
    return dosPuntos < 0 ? texto : texto.left(dosPuntos);
}

// The bytes of one record as the registry holds it (without the lone CR that
// may have to precede it), ending in CR LF. Throws VbError for a value the
// file cannot hold (a quote, a line break, a character outside Windows-1252).
QByteArray TextoRegistro(const RegistroBase& r) {
    const QList<QString> campos = {VbTrim(r.nombre), VbTrim(r.baseDatos), VbTrim(r.usuario),
                                   VbTrim(r.claveCodificada), VbTrim(r.servidor)};
    QByteArray texto;
    for (qsizetype i = 0; i < campos.size(); ++i) {
        if (i > 0) texto += ',';  // by position: a blank first field still has its comma
        texto += campoParaArchivo(campos[i]);
    }
    return texto + "\r\n";
}

QByteArray leeArchivo(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.exists()) return {};
    if (!archivo.open(QIODevice::ReadOnly))
        throw errorBases(kErrAccesoArchivo, QStringLiteral("No se pudo leer %1: %2")
                                                .arg(ruta, archivo.errorString()));
    return archivo.readAll();
}

} // namespace

QString RutaBases() { return ProgramFile(QStringLiteral("BASES.TXT")); }

LecturaBases ParseBases(const QByteArray& contenido) {
    LecturaBases lectura;
    LectorCampos lector(contenido);
    while (lector.quedaContenido()) {
        lector.saltaLineasVacias();
        const int lineaInicial = lector.linea();
        QStringList campos;
        while (campos.size() < kCamposPorRegistro) {
            if (lector.alFinal()) {
                lectura.falla = errorBases(
                    kErrFinDeArchivo,
                    QStringLiteral("BASES.TXT está dañado: el registro de la línea %1 tiene %2 "
                                   "campos en lugar de cinco.")
                        .arg(lineaInicial)
                        .arg(campos.size()));
                return lectura;
            }
            const int lineaCampo = lector.linea();
            auto campo = lector.siguiente();
            if (!campo) {
                lectura.falla = errorBases(
                    kErrFinDeArchivo,
                    QStringLiteral("BASES.TXT está dañado: la comilla abierta en la línea %1 no "
                                   "se cierra.")
                        .arg(lineaCampo));
                return lectura;
            }
            campos << *campo;
        }
        lectura.registros << registroDe(campos);
        lectura.ultimoAbierto = lector.ultimoSinSeparador();
    }
    return lectura;
}

LecturaBases LeerBases(const QString& ruta) {
    try {
        return ParseBases(leeArchivo(ruta));
    } catch (const VbError& e) {
        LecturaBases lectura;
        lectura.falla = e;
        return lectura;
    }
}

std::optional<RegistroBase> BuscaBase(const LecturaBases& lectura, const QString& nombre) {
    const QString buscado = VbTrim(nombre);
    for (const auto& registro : lectura.registros)
        if (VbTrim(registro.nombre) == buscado) return registro;
    return std::nullopt;
}

QString NombreConexion(const QString& baseDatos, const QString& servidor) {
    return VbTrim(baseDatos).toUpper() + QStringLiteral(" / ") + HostDeServidor(servidor);
}

ServidorYPuerto SeparaPuerto(const QString& servidor) {
    const qsizetype dosPuntos = servidor.indexOf(QLatin1Char(':'));
    if (dosPuntos < 0) return {servidor, std::nullopt};
    return {VbTrim(servidor.left(dosPuntos)).toUpper(), servidor.mid(dosPuntos + 1)};
}

void AgregarBaseAlArchivo(const QString& ruta, const QString& nombre, const QString& baseDatos,
                          const QString& usuario, const QString& clave, const QString& servidor,
                          const QString& instancia, bool esOracle) {
    const QString sufijo = instancia.isEmpty() ? QString() : QLatin1Char('/') + instancia + QLatin1Char(':');
    const QString servidorEscrito = (esOracle ? QStringLiteral("#") : QString()) + VbTrim(servidor) + sufijo;
    const QByteArray actual = leeArchivo(ruta);
    const LecturaBases lectura = ParseBases(actual);
    if (const auto& falla = lectura.falla)
        throw errorBases(falla->number,
                         falla->description + QStringLiteral(" No se agrega la conexión."));
    const QByteArray registro = TextoRegistro(
        {nombre, baseDatos, usuario, gFuncionesGenerales().CodificaTexto(clave), servidorEscrito});

    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Append))
        throw errorBases(kErrAccesoArchivo, QStringLiteral("No se pudo escribir %1: %2")
                                                .arg(ruta, archivo.errorString()));
    const QByteArray texto = (necesitaCrPrevio(actual, lectura) ? QByteArray("\r") : QByteArray()) + registro;
    if (archivo.write(texto) != texto.size() || !archivo.flush())
        throw errorBases(kErrAccesoArchivo, QStringLiteral("No se pudo escribir %1: %2")
                                                .arg(ruta, archivo.errorString()));
}

} // namespace qz
