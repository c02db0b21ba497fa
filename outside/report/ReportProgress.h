#pragma once

#include <QString>

namespace qz::report {

// Where a long report tells the user how it is going. The engine opens it
// only for long reports and always closes it, also when the run fails.
class ProgressNotice {
public:
    virtual ~ProgressNotice() = default;
    // Opens the notice with `title` when it is not open, and shows `line`.
    virtual void show(const QString& title, const QString& line) = 0;
    virtual void close() = 0;
};

// A report is long from this many rows, or this many pages, on.
inline constexpr int kLongReportRows = 200;
inline constexpr int kLongReportPages = 5;

// Opens the notice on the first step it is asked to show and closes it when
// it goes out of scope.
class ProgressSteps {
public:
    ProgressSteps(ProgressNotice* notice, QString title) : notice_(notice), title_(std::move(title)) {}
    ~ProgressSteps() {
        if (open_) notice_->close();
    }
    ProgressSteps(const ProgressSteps&) = delete;
    ProgressSteps& operator=(const ProgressSteps&) = delete;

    void step(const QString& line) {
        if (!notice_) return;
        notice_->show(title_, line);
        open_ = true;
    }

private:
    ProgressNotice* notice_;
    QString title_;
    bool open_ = false;
};

}  // namespace qz::report
