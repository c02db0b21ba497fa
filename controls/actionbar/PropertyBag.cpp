/*
 * Keeps a host form's saved control settings under lower-cased keys and reads them back as
 * property types by the VB conversion rules. Each typed reader first checks Contains, so an absent
 * key gives its default without any conversion. A present value goes through ToVbValue to a
 * Variant and then through CBool, CInt, CLng, CDbl or CStr, whose failures surface as VbError.
 */
#include "controls/actionbar/PropertyBag.h"

#include "base/Variant.h"
#include "base/VbError.h"

namespace qz {

namespace {

// The VB value a stored value stands for.
Variant ToVbValue(const QVariant& value) {
    // Only Boolean, string and numeric values map; an empty QVariant or any other type, such as a
    // date, raises type mismatch.
    switch (value.typeId()) {
    case QMetaType::Bool: return Variant(value.toBool());
    case QMetaType::QString: return Variant(value.toString());
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double: return Variant(value.toDouble());
    default: throw VbError(kErrTypeMismatch);
    }
}

}  // namespace

bool VariantToBoolean(const QVariant& value) { return CBool(ToVbValue(value)); }

PropertyBag::PropertyBag(const QMap<QString, QVariant>& values) {
    // Keys differing only in case collapse to one, and the later in QMap order wins: of "Estilo"
    // and "estilo", the lower-case one sorts after and is kept.
    for (auto it = values.begin(); it != values.end(); ++it) values_.insert(it.key().toLower(), it.value());
}

QVariant PropertyBag::ReadProperty(const QString& key, const QVariant& porDefecto) const {
    return values_.value(key.toLower(), porDefecto);
}

void PropertyBag::WriteProperty(const QString& key, const QVariant& value, const QVariant& porDefecto) {
    if (QVariant::compare(value, porDefecto) == QPartialOrdering::Equivalent) return;
    WriteProperty(key, value);
}

void PropertyBag::WriteProperty(const QString& key, const QVariant& value) { values_.insert(key.toLower(), value); }

bool PropertyBag::Contains(const QString& key) const { return values_.contains(key.toLower()); }

bool PropertyBag::ReadBoolean(const QString& key, bool porDefecto) const {
    return Contains(key) ? VariantToBoolean(ReadProperty(key)) : porDefecto;
}

int16_t PropertyBag::ReadInteger(const QString& key, int16_t porDefecto) const {
    return Contains(key) ? CInt(ToVbValue(ReadProperty(key))) : porDefecto;
}

int32_t PropertyBag::ReadLong(const QString& key, int32_t porDefecto) const {
    return Contains(key) ? CLng(ToVbValue(ReadProperty(key))) : porDefecto;
}

float PropertyBag::ReadSingle(const QString& key, float porDefecto) const {
    return Contains(key) ? static_cast<float>(CDbl(ToVbValue(ReadProperty(key)))) : porDefecto;
}

QString PropertyBag::ReadText(const QString& key, const QString& porDefecto) const {
    return Contains(key) ? CStr(ToVbValue(ReadProperty(key))) : porDefecto;
}

}  // namespace qz
