#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <utility>

namespace qz {

// A few texts met lately, known by the address of their characters, each
// with what was found for it: a caller that keeps a text and sends the very
// same object again is answered without its characters being read. A text
// is held while it is kept, so its characters cannot change meanwhile (and
// static texts never do).
template <class Value, std::size_t N = 8>
class RecentTexts {
public:
    const Value* find(const QString& text) const {
        if (text.isEmpty()) return nullptr;  // every empty text shares its characters
        for (const Entry& e : entries_)
            if (e.text.constData() == text.constData() && e.text.size() == text.size()) return &e.value;
        return nullptr;
    }
    const Value& keep(const QString& text, Value value) {
        Entry& e = entries_[next_];
        next_ = (next_ + 1) % N;
        e.text = text;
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
