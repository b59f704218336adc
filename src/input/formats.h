#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

#include "model/element.h"

namespace bom2eskd {

class RunLog;
class TextPool;

/// The readers of the run's inputs: the project file, the reports of every block (one reader
/// per format, behind the table below) and the title-block file. Each turns bytes into the
/// model's values and logs what it cannot read; nothing here writes a file.
namespace input {

/// One report being read: what a format's reader needs besides the report's bytes, and where
/// it puts the elements it reads, in the report's order.
class ReportReading {
  public:
    ReportReading(RunLog& log, const QString& path, const QString& decimalNumber, TextPool& texts,
                  std::vector<Element>& elements)
        : log_(log),
          path_(path),
          decimalNumber_(decimalNumber),
          texts_(texts),
          elements_(elements) {}

    /// The run log: a reader writes there what it cannot read (an ERROR line naming it).
    RunLog& log() const { return log_; }
    /// The report's path, as the log names it.
    const QString& path() const { return path_; }
    /// The decimal number of the report's block, which every element carries.
    const QString& decimalNumber() const { return decimalNumber_; }
    /// The texts shared by all reports of the run: equal texts as one copy.
    TextPool& texts() const { return texts_; }
    /// Makes room for about `count` more elements (a hint, to grow the list once).
    void expect(size_t count) { elements_.reserve(elements_.size() + count); }
    /// Takes the next element read, its status set by statusOfLetters() when it was read
    /// whole: an accepted one is kept, an excluded one is logged as removed.
    void add(Element&& element) {
        if (element.status == ElementStatus::Accepted)
            elements_.push_back(std::move(element));
        else
            logRemoved(element);
    }

  private:
    void logRemoved(const Element& element);

    RunLog& log_;
    const QString& path_;
    const QString& decimalNumber_;
    TextPool& texts_;
    std::vector<Element>& elements_;
};

/// Reads the bytes of a whole report (as files::readTextFile() gives them: CR LF read as LF)
/// into `reading`, one element after another. A reader may take its input line by line or
/// whole (a tree read from its bytes); it logs what it cannot read and goes on.
using ReportReader = void (*)(const QByteArray& bytes, ReportReading& reading);

/// A report format: the word that names it in the project file's third field, and its reader.
/// Adding a format is a file pair in input/ with its reader and one row in formats.cpp.
struct Format {
    const char* name;
    ReportReader read;
};

/// The format that the word `name` names; null when no reader takes such reports.
const Format* findFormat(const QString& name);

}  // namespace input

}  // namespace bom2eskd
