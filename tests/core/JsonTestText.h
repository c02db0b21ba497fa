#pragma once

#include "core/json/JsonValue.h"

#include <QString>

namespace qz::test {

// A compact, unambiguous text of a JSON tree, so a test can state the whole
// tree it expects in one line: {"k":v,...}, [v,...], "text", n:1.5, true,
// false, null, empty.
inline QString describe(const JsonValue& value) {
    switch (value.kind()) {
    case JsonValue::Kind::Empty: return QStringLiteral("empty");
    case JsonValue::Kind::Null: return QStringLiteral("null");
    case JsonValue::Kind::Boolean: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case JsonValue::Kind::Number: return QStringLiteral("n:") + value.toNumber().toString();
    case JsonValue::Kind::Text: return QLatin1Char('"') + value.toText() + QLatin1Char('"');
    case JsonValue::Kind::Dictionary: {
        QStringList members;
        for (const auto& [key, member] : value.toDictionary()->members())
            members << QLatin1Char('"') + key + QStringLiteral("\":") + describe(member);
        return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    case JsonValue::Kind::List: break;
    }
    QStringList items;
    for (const JsonValue& item : value.toList()->items()) items << describe(item);
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

}  // namespace qz::test
