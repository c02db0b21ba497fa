#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <cstdint>

namespace qz {

// The named values a host form keeps for one of its controls: what the
// control wrote when the form was saved, read back when the form is created.
// Keys ignore case and are kept in lower case.
class PropertyBag {
public:
    PropertyBag() = default;
    // A bag holding `values` as a host form saved them.
    explicit PropertyBag(const QMap<QString, QVariant>& values);

    // The stored value, or `porDefecto` when the key is absent.
    QVariant ReadProperty(const QString& key, const QVariant& porDefecto = {}) const;
    // Stores `value` unless it equals `porDefecto`.
    void WriteProperty(const QString& key, const QVariant& value, const QVariant& porDefecto);
    // Stores `value` whatever it is.
    void WriteProperty(const QString& key, const QVariant& value);

    bool Contains(const QString& key) const;
    const QMap<QString, QVariant>& values() const { return values_; }

    // The stored value as the type a property holds; a value that does not
    // convert raises type mismatch (13), one that does not fit overflow (6).
    bool ReadBoolean(const QString& key, bool porDefecto) const;
    int16_t ReadInteger(const QString& key, int16_t porDefecto) const;
    int32_t ReadLong(const QString& key, int32_t porDefecto) const;
    float ReadSingle(const QString& key, float porDefecto) const;
    QString ReadText(const QString& key, const QString& porDefecto) const;

private:
    QMap<QString, QVariant> values_;
};

// A value as a Boolean, as a property setter converts it (a number is true
// unless 0; "True" and "False" in any case); anything else raises 13.
bool VariantToBoolean(const QVariant& value);

}  // namespace qz
