#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <utility>
#include <vector>

#include "model/element.h"

namespace bom2eskd {

class RunLog;
class TextPool;

/// The readers of the run's inputs: the project file, the reports of every block (one reader
/// per format, behind the table below) and the title-block file. Each turns bytes into the
/// model's values and logs what it cannot read; nothing here writes a file.
namespace input {

/// What the run asks of every reader beyond a report's bytes (the readers of formats that
/// have fields take them by these).
struct ReadingOptions {
    /// The title-block file's section "[fields]": role key → field name.
    std::map<QString, QString> fieldNames;
    /// Parts not to be fitted stay in the parts list, marked as such.
    bool keepDnp = false;
};

/// One report being read: what a format's reader needs besides the report's bytes, and where
/// it puts the elements it reads, in the report's order.
class ReportReading {
  public:
    ReportReading(RunLog& log, const QString& path, const QString& decimalNumber, TextPool& texts,
                  std::vector<Element>& elements, const ReadingOptions& options = noOptions())
        : log_(log),
          path_(path),
          decimalNumber_(decimalNumber),
          texts_(texts),
          elements_(elements),
          options_(options) {}

    /// The options of a run that gives none.
    static const ReadingOptions& noOptions();
    /// The run's reading options.
    const ReadingOptions& options() const { return options_; }
    /// Says that the reader logged an error that leaves the block incomplete (exit status 2).
    void fail() { whole_ = false; }
    /// Whether no error left the block incomplete.
    bool whole() const { return whole_; }
    /// What the file says of its block's title block (a schematic's: caption → value), and the
    /// decimal number it gives its block (taken where the project gives none: a board alone).
    void setTitleBlock(std::map<QString, QString> values, const QString& decimalNumber) {
        titleBlock_ = std::move(values);
        ownDecimalNumber_ = decimalNumber;
    }
    const std::map<QString, QString>& titleBlock() const { return titleBlock_; }
    const QString& ownDecimalNumber() const { return ownDecimalNumber_; }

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
    const ReadingOptions& options_;
    bool whole_ = true;
    std::map<QString, QString> titleBlock_;
    QString ownDecimalNumber_;
};

/// Reads the bytes of a whole report (as files::readTextFile() gives them: CR LF read as LF)
/// into `reading`, one element after another. A reader may take its input line by line or
/// whole (a tree read from its bytes); it logs what it cannot read and goes on.
using ReportReader = void (*)(const QByteArray& bytes, ReportReading& reading);

/// A report format: the word that names it in the project file's third field, the suffixes
/// its files have (blank-separated), and its reader. Adding a format is a file pair in input/
/// with its reader and one row in formats.cpp.
struct Format {
    const char* name;
    const char* suffixes;
    ReportReader read;
};

/// Whether the format's files may have this suffix ("bom").
bool takesSuffix(const Format& format, const QString& suffix);
/// The format's suffixes as the log names them: ".xml или .net".
QString suffixesOf(const Format& format);

/// The format that the word `name` names; null when no reader takes such reports.
const Format* findFormat(const QString& name);

/// The format of the files given alone, without a project file (a board's netlist) that have
/// this suffix; null when none is.
const Format* boardFormat(const QString& suffix);

}  // namespace input

}  // namespace bom2eskd
