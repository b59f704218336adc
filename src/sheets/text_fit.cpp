#include "sheets/text_fit.h"

#include <algorithm>
#include <array>

#include "render/sheet_geometry.h"

namespace bom2eskd {

namespace sheets {

namespace {

/// The advance widths of the characters below U+0500 (Latin and Cyrillic), by character, in
/// font units; the rest are looked up in the table of the lettering.
struct AdvanceTable {
    static constexpr int kDirect = 0x500;
    std::array<short, kDirect> direct{};
    short fallback = 0;
    short widest = 0;

    AdvanceTable() {
        const render::Lettering::Advance* begin = render::Lettering::kAdvances;
        const render::Lettering::Advance* end = begin + render::Lettering::kAdvanceCount;
        for (const auto* a = begin; a != end; ++a) {
            if (a->character == u'\u041D')  // Н: what a character without a width counts as
                fallback = a->width;
            widest = std::max(widest, a->width);
        }
        direct.fill(fallback);
        for (const auto* a = begin; a != end; ++a) {
            if (a->character < kDirect)
                direct[a->character] = a->width;
        }
    }

    int unitsOf(QChar c) const {
        const char16_t code = c.unicode();
        if (code < kDirect)
            return direct[code];
        // Rare characters: the lettering's own measure of one character.
        return static_cast<int>(render::textWidth(QString(c), render::Lettering::unitsPerEm) + 0.5);
    }

    qint64 units(const QString& text) const {
        qint64 sum = 0;
        for (const QChar c : text)
            sum += unitsOf(c);
        return sum;
    }
};

const AdvanceTable& advances() {
    static const AdvanceTable table;
    return table;
}

/// The most rows one text takes, far more than a sheet holds: what a longer text leaves after
/// them stays on its last row unbroken.
constexpr int kMostRows = 100;

/// Millimetres per font unit at the letter height `height`.
double unitSize(double height) {
    return height / render::Lettering::capHeight / render::Lettering::unitsPerEm;
}

/// A piece of a text after which it may break: its characters from `begin` to `end`, the
/// blanks before it included (they go when the piece begins a row).
struct Piece {
    int begin;
    int end;
};

std::vector<Piece> piecesOf(const QString& text, BreakRule rule) {
    std::vector<Piece> pieces;
    int begin = 0;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        bool breakAfter = false;
        if (rule == BreakRule::Blanks) {
            // A word ends before a blank that follows a non-blank.
            breakAfter =
                i + 1 < n && text[i + 1] == QLatin1Char(' ') && text[i] != QLatin1Char(' ');
        } else {
            breakAfter = text[i] == QLatin1Char(',') ||
                         (i >= 2 && text[i] == QLatin1Char('.') &&
                          text[i - 1] == QLatin1Char('.') && text[i - 2] == QLatin1Char('.') &&
                          (i + 1 >= n || text[i + 1] != QLatin1Char('.')));
        }
        if (breakAfter && i + 1 < n) {
            pieces.push_back({begin, i + 1});
            begin = i + 1;
        }
    }
    if (begin < n)
        pieces.push_back({begin, n});
    return pieces;
}

QString withoutLeadingBlanks(const QString& text) {
    int at = 0;
    while (at < text.size() && text[at] == QLatin1Char(' '))
        ++at;
    return text.mid(at);
}

}  // namespace

double letteringWidth(const QString& text, double height) {
    return double(advances().units(text)) * unitSize(height);
}

FittedText fitText(const QString& text, double width, BreakRule rule, double height) {
    FittedText fitted;
    if (text.isEmpty())
        return fitted;
    const double unit = unitSize(height);
    const AdvanceTable& table = advances();
    // Short texts fit whatever their letters.
    if (double(text.size()) * table.widest * unit <= width ||
        double(table.units(text)) * unit <= width) {
        fitted.rows << text;
        return fitted;
    }
    const auto fits = [&](const QString& row) { return double(table.units(row)) * unit <= width; };
    QString row;
    bool rowNamed = false;
    for (const Piece& piece : piecesOf(text, rule)) {
        if (fitted.rows.size() >= kMostRows - 1) {
            // What is left stays on the last row as it is, too wide, and is named.
            row += text.mid(piece.begin);
            if (!rowNamed)
                fitted.brokenWords << row.trimmed();
            break;
        }
        const QString part = text.mid(piece.begin, piece.end - piece.begin);
        if (!row.isEmpty() && fits(row + part)) {
            row += part;
            continue;
        }
        if (!row.isEmpty())
            fitted.rows << row;
        row = withoutLeadingBlanks(part);
        if (fits(row))
            continue;
        // A word wider than the column: broken at the column's edge, each row as many
        // characters as fit (at least one).
        fitted.brokenWords << row.trimmed();
        int begin = 0;
        qint64 sum = 0;
        for (int i = 0; i < row.size(); ++i) {
            const int advance = table.unitsOf(row[i]);
            if (i > begin && double(sum + advance) * unit > width) {
                if (fitted.rows.size() >= kMostRows - 1) {
                    rowNamed = true;
                    break;
                }
                fitted.rows << row.mid(begin, i - begin);
                begin = i;
                sum = 0;
            }
            sum += advance;
        }
        row = row.mid(begin);
    }
    if (!row.isEmpty())
        fitted.rows << row;
    return fitted;
}

int TableEntry::put(const TextColumn& column, int row, const QString& text) {
    const FittedText fitted = fitText(text, column.width(), column.rule);
    for (int i = 0; i < fitted.rows.size(); ++i)
        pieces_.push_back({double(column.x), row + i, fitted.rows[i], false});
    for (const QString& word : fitted.brokenWords)
        broken_.push_back({column.caption, word, text});
    reserve(row + fitted.rows.size());
    return fitted.rows.size();
}

void TableEntry::putFixed(int x, int row, const QString& text) {
    pieces_.push_back({double(x), row, text, false});
    reserve(row + 1);
}

void TableEntry::putNumber(const NumberColumn& column, int row, qint64 number) {
    const QString text = QString::number(number);
    const double room = column.right - kColumnClearance;
    const double width = letteringWidth(text);
    double x = column.x;
    bool small = false;
    if (x + width > room) {
        x = static_cast<int>(room - width);
        if (x < column.left + kColumnClearance) {
            small = true;
            x = column.left + kColumnClearance;
        }
    }
    pieces_.push_back({x, row, text, small});
    reserve(row + 1);
}

bool TableEntry::putBehind(const TextColumn& column, int row, double end, const QString& text) {
    // At least a blank's width between the two texts.
    constexpr double kGap = 1.5;
    const double width = letteringWidth(text);
    // At the column's x when it fits there clear of the text before it; else ending at the
    // column's right.
    int x = column.x;
    if (x + width > column.right || x < end + kGap)
        x = static_cast<int>(column.right - width);
    if (x < end + kGap)
        return false;
    pieces_.push_back({double(x), row, text, false});
    reserve(row + 1);
    return true;
}

void TableEntry::reserve(int rows) {
    rows_ = std::max(rows_, rows);
}

double TableEntry::endOfRow(const TextColumn& column, int row) const {
    double end = column.x;
    for (const Piece& piece : pieces_) {
        if (piece.row == row && piece.x == column.x)
            end = std::max(end, piece.x + letteringWidth(piece.text));
    }
    return end;
}

}  // namespace sheets

}  // namespace bom2eskd
