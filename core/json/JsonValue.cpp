/*
 * Holds parsed JSON values in a variant whose typed accessors throw type mismatch on any other
 * kind. Dictionaries keep members in a vector in insertion order, plus a hash from each key to its
 * vector index. Lists count positions from 1.
 */
#include "core/json/JsonValue.h"

#include "base/VbError.h"

namespace qz {

namespace {

template <typename T, typename Variant>
const T& expect(const Variant& value) {
    if (const T* held = std::get_if<T>(&value)) return *held;
    throw VbError(kErrTypeMismatch);
}

}  // namespace

JsonValue JsonValue::null() {
    JsonValue value;
    // A separate tag keeps JSON null distinct from the default monostate, which is the empty
    // value.
    value.value_ = NullTag{};
    return value;
}

JsonValue::JsonValue(JsonDictionaryPtr value) : value_(std::move(value)) {}
JsonValue::JsonValue(JsonListPtr value) : value_(std::move(value)) {}

bool JsonValue::toBool() const { return expect<bool>(value_); }
const Decimal& JsonValue::toNumber() const { return expect<Decimal>(value_); }
const QString& JsonValue::toText() const { return expect<QString>(value_); }
const JsonDictionaryPtr& JsonValue::toDictionary() const { return expect<JsonDictionaryPtr>(value_); }
const JsonListPtr& JsonValue::toList() const { return expect<JsonListPtr>(value_); }

void JsonDictionary::Add(const QString& key, const JsonValue& value) {
    // The check comes before both inserts, so the hash and the vector never disagree. Count()
    // before the append is the new member's index, for example 0 for the first key.
    if (index_.contains(key)) throw VbError(kErrDuplicateKey);
    index_.insert(key, Count());
    members_.emplace_back(key, value);
}

JsonValue JsonDictionary::Item(const QString& key) const {
    const auto found = index_.constFind(key);
    return found == index_.cend() ? JsonValue() : members_[size_t(*found)].second;
}

const JsonValue& JsonList::Item(int position) const {
    // The position is 1-based, so position 1 reads items_[0].
    if (position < 1 || position > Count()) throw VbError(kErrSubscriptOutOfRange);
    return items_[size_t(position - 1)];
}

}  // namespace qz
