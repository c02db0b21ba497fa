#pragma once

#include "core/json/Decimal.h"

#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace qz {

class JsonDictionary;
class JsonList;
using JsonDictionaryPtr = std::shared_ptr<JsonDictionary>;
using JsonListPtr = std::shared_ptr<JsonList>;

// One value of a JSON tree. Dictionaries and lists are shared, as objects
// are in VB: copying a value copies the reference. Empty is VB's empty value
// (what a number running to the end of the text reads as); Null is JSON null.
class JsonValue {
public:
    enum class Kind { Empty, Null, Boolean, Number, Text, Dictionary, List };

    JsonValue() = default;
    static JsonValue null();
    explicit JsonValue(bool value) : value_(value) {}
    explicit JsonValue(const Decimal& value) : value_(value) {}
    explicit JsonValue(const QString& value) : value_(value) {}
    explicit JsonValue(JsonDictionaryPtr value);
    explicit JsonValue(JsonListPtr value);

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isText() const { return kind() == Kind::Text; }
    bool isDictionary() const { return kind() == Kind::Dictionary; }
    bool isList() const { return kind() == Kind::List; }
    bool isObject() const { return isDictionary() || isList(); }

    // Each accessor expects its own kind and throws VbError 13 otherwise.
    bool toBool() const;
    const Decimal& toNumber() const;
    const QString& toText() const;
    const JsonDictionaryPtr& toDictionary() const;
    const JsonListPtr& toList() const;

private:
    struct NullTag {
        friend bool operator==(NullTag, NullTag) { return true; }
    };
    std::variant<std::monostate, NullTag, bool, Decimal, QString, JsonDictionaryPtr, JsonListPtr> value_;
};

// Members kept in the order added; keys compared exactly (case matters).
class JsonDictionary {
public:
    using Member = std::pair<QString, JsonValue>;

    int Count() const { return static_cast<int>(members_.size()); }
    bool Exists(const QString& key) const { return index_.contains(key); }
    // Throws VbError 457 when the key is already present.
    void Add(const QString& key, const JsonValue& value);
    // The empty value when the key is missing.
    JsonValue Item(const QString& key) const;
    const std::vector<Member>& members() const { return members_; }

private:
    std::vector<Member> members_;
    QHash<QString, int> index_;
};

// An ordered list whose positions count from 1.
class JsonList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    void Add(const JsonValue& value) { items_.push_back(value); }
    // Throws VbError 9 outside 1..Count.
    const JsonValue& Item(int position) const;
    const std::vector<JsonValue>& items() const { return items_; }

private:
    std::vector<JsonValue> items_;
};

}  // namespace qz
