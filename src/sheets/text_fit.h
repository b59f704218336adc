#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace bom2eskd {

namespace sheets {

/// The letter heights of the styles the documents write with (mm), as the canvases define
/// them: "GostB-12" for every ordinary text, "GostB-18" for the designation in the title block,
/// "(Default)" for the captions of the forms (and numbers too wide for their column).
namespace letters {
inline constexpr double kOrdinary = 3.5;
inline constexpr double kLarge = 5;
inline constexpr double kSmall = 2.5;
}  // namespace letters

/// How far a text keeps off the line that closes its column on the right (mm): the line is
/// 0.5 mm wide, half of it inside the column.
inline constexpr double kColumnClearance = 1;

/// The width of a text in the drawing font at the letter height `height` (mm).
double letteringWidth(const QString& text, double height = letters::kOrdinary);

/// Where a text too wide for its column may break to continue on the next row.
enum class BreakRule {
    /// Names, explanations, supply documents: at blanks (the blank is dropped).
    Blanks,
    /// Designator lists: after a comma (the blank after it is dropped) or after the "..." of
    /// a range ("C10..." / "C13").
    Designators,
};

/// A column of a document's table as its texts fill it: they start at `x` and end no further
/// right than `right`; `caption` names the column in warnings.
struct TextColumn {
    const char* caption;
    int x;
    double right;
    BreakRule rule;

    double width() const { return right - x; }
};

/// A text fitted into a column: its rows, first to last, each no wider than the column, and
/// the words that were wider than the column on their own and so were broken at its edge.
struct FittedText {
    QStringList rows;
    QStringList brokenWords;
};

/// Breaks `text` into the rows of a column `width` mm wide by `rule`, at the letter height
/// `height`; an empty text takes no row. A word wider than the column is broken at the
/// column's edge (and named in brokenWords).
FittedText fitText(const QString& text, double width, BreakRule rule,
                   double height = letters::kOrdinary);

/// A column of numbers (quantities, position numbers): written at `x` when they fit there,
/// else moved left so that they end `kColumnClearance` before `right`, else (wider than the
/// column) in the small style at its left.
struct NumberColumn {
    int x;
    double left;
    double right;
};

/// One entry of a table as it is laid out: the texts of its columns, each from its row on,
/// over as many rows as they take, and the rows the whole entry takes. Rows count from the
/// entry's first row (0) down.
class TableEntry {
  public:
    /// Puts `text` into `column` from `row` on; returns the number of rows it takes (0 for an
    /// empty text).
    int put(const TextColumn& column, int row, const QString& text);
    /// Puts `text` at (x, row) as it is, unbroken (a text known to fit, such as a kind word).
    void putFixed(int x, int row, const QString& text);
    /// Puts a number into its column at `row`.
    void putNumber(const NumberColumn& column, int row, qint64 number);
    /// Puts the unbroken `text` on `row` of `column`, behind the text that ends at `end`: at
    /// the column's x when it fits there, clear of `end` by a blank's gap; else ending at the
    /// column's right, when that leaves the gap. Returns whether it did.
    bool putBehind(const TextColumn& column, int row, double end, const QString& text);
    /// Reserves rows for the entry (at least `rows` in all).
    void reserve(int rows);

    /// The rows the entry takes: the lowest row any of its texts uses, plus one.
    int rows() const { return rows_; }
    /// The right end of the last row of the text put last into a column at `row` (x of the
    /// column when there is none).
    double endOfRow(const TextColumn& column, int row) const;

    /// One text of the entry, at its column's x and row; `small` for the small style.
    struct Piece {
        double x;
        int row;
        QString text;
        bool small;
    };
    /// A word broken at its column's edge: its column and the whole text it stood in.
    struct BrokenWord {
        const char* caption;
        QString word;
        QString text;
    };
    const std::vector<Piece>& pieces() const { return pieces_; }
    const std::vector<BrokenWord>& brokenWords() const { return broken_; }

  private:
    std::vector<Piece> pieces_;
    std::vector<BrokenWord> broken_;
    int rows_ = 0;
};

}  // namespace sheets

}  // namespace bom2eskd
