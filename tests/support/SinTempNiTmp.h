#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <optional>

namespace qz::test {

// TEMP and TMP unset while it lives, as in a Linux session, which sets
// neither; put back as they were afterwards.
class SinTempNiTmp {
public:
    SinTempNiTmp() {
        for (size_t i = 0; i < kNombres.size(); ++i) {
            if (qEnvironmentVariableIsSet(kNombres[i])) antes_[i] = qgetenv(kNombres[i]);
            qunsetenv(kNombres[i]);
        }
    }
    ~SinTempNiTmp() {
        for (size_t i = 0; i < kNombres.size(); ++i)
            if (antes_[i]) qputenv(kNombres[i], *antes_[i]);
    }
    SinTempNiTmp(const SinTempNiTmp&) = delete;
    SinTempNiTmp& operator=(const SinTempNiTmp&) = delete;

private:
    static constexpr std::array<const char*, 2> kNombres{"TEMP", "TMP"};
    std::array<std::optional<QByteArray>, 2> antes_;
};

}  // namespace qz::test
