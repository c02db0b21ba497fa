// The lenient JSON reader and the script evaluator that reads its trees.

#include "base/VbError.h"
#include "core/json/JsonReader.h"
#include "core/json/cJSONScript.h"
#include "fuzz/FuzzSupport.h"

using namespace qz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::PreparaProceso();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ParseJson(texto);
    JsonParserErrors();
    cJSONScript script;
    try {
        script.Eval(texto);
    } catch (const VbError&) {
        // A failing script reports to its caller: that is its contract.
    }
    return 0;
}
