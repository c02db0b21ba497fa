#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

namespace qz {

// Whether a text's characters are its own: a string's own characters never
// change while another string shares them (writing to either copies them
// first). A literal's or the caller's raw data (QString::fromRawData) are
// not: the caller may change its raw data in place.
inline bool OwnsItsCharacters(const QString& text) { return text.data_ptr().isMutable(); }

// The text, to be kept past the call that handed it over: itself when its
// characters are its own, else a copy that owns them.
inline QString OwnedText(const QString& text) {
    return OwnsItsCharacters(text) ? text : QString(text.constData(), text.size());
}

// A few texts met lately, each with what was found for it: a caller that
// keeps a text and sends the very same object again is answered without its
// characters being read. A text that owns its characters is known by their
// address (it is held while it is kept, so they cannot change meanwhile);
// any other (a literal, the caller's raw data, which may have changed in
// place since) by its characters, compared with an owned copy kept of it.
template <class Value, std::size_t N = 8>
class RecentTexts {
public:
    const Value* find(const QString& text) const {
        if (text.isEmpty()) return nullptr;  // every empty text shares its characters
        const bool owned = OwnsItsCharacters(text);
        const size_t bytes = static_cast<size_t>(text.size()) * sizeof(QChar);
        for (const Entry& e : entries_) {
            if (e.text.size() != text.size()) continue;
            if (e.text.constData() == text.constData()) return &e.value;
            if (!owned && std::memcmp(e.text.constData(), text.constData(), bytes) == 0) return &e.value;
        }
        return nullptr;
    }
    const Value& keep(const QString& text, Value value) {
        Entry& e = entries_[next_];
        next_ = (next_ + 1) % N;
        e.text = OwnedText(text);
        e.value = std::move(value);
        return e.value;
    }
    void clear() {
        for (Entry& e : entries_) e = Entry{};
    }

private:
    struct Entry {
        QString text;
        Value value{};
    };
    std::array<Entry, N> entries_{};
    std::size_t next_ = 0;
};

}  // namespace qz
