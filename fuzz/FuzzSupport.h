#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a private program folder, message boxes
// answered at once, and inputs cut into the texts a target needs.
namespace qz::fuzz {

// Points the program folder (INI, BASES.TXT, the installation key, logs) at
// a temporary folder of this process, and answers every message box with OK and every input box with its default.
// Call once, first.
void PreparaProceso();

// The program folder PreparaProceso made.
QString Carpeta();

// The input cut at NUL bytes into exactly `partes` texts (UTF-8): the last one
// takes the rest, NULs included; missing ones are empty.
QStringList Partes(const uint8_t* data, size_t size, int partes);

// The last part kept as bytes (a file's content).
QByteArray Resto(const uint8_t* data, size_t size, int partesAntes);

// Stops the run with a finding: libFuzzer then keeps the input.
[[noreturn]] void Falla(const char* que, const QString& detalle = {});

}  // namespace qz::fuzz
