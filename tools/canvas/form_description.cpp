/*
 * Turns the text descriptions of canvases into a FormDescription: styles, field names, and sheets
 * made of plain lines and texts. parseFormDescription() clears the result and hands all sources to
 * one Reader, which works in two passes. The first sorts statements into weights, styles, pieces
 * and canvases and keeps drawing statements as bare words; the second expands them into
 * coordinates. Since expansion waits for the last file, a drawing may use a piece, weight or style
 * that is defined further down or in a later file. The first error ends the work with a message
 * that starts with its place.
 */
#include "form_description.h"

#include <QHash>

#include <map>

namespace canvasgen {
namespace {

/// One statement of a description file: its words, and where it stands for messages.
struct Statement {
    // Not empty in a stored statement, because readFile() skips lines without words; the code
    // relies on this when it calls first().
    QStringList words;
    // Source name and line number counted from 1, joined by a colon.
    QString where;
};

/// A named list of drawing statements (a piece, or the body of a sheet).
using Body = std::vector<Statement>;

/// A sheet as read, before its pieces are expanded.
struct RawSheet {
    QString pageSize;
    double width = 0, height = 0;
    // Filled after the sheet has been added to its canvas, through the pointer that readFile()
    // holds.
    Body body;
};

/// A canvas as read, before its sheets are expanded.
struct RawCanvas {
    // Its list of sheets stays empty until Reader::read() expands the raw ones.
    CanvasForm form;
    std::vector<RawSheet> sheets;
};

/// Splits one line into words: blanks separate, "double quotes" make one word, '#' outside
/// a word starts a comment. False on a quote that is not closed.
bool splitWords(const QString& line, QStringList& words) {
    int i = 0;
    const int n = line.size();
    while (i < n) {
        const QChar c = line.at(i);
        // A carriage return is a space as well, so files with CR LF line ends work although lines
        // are split at LF alone.
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('#')) {
            // Reached just at the start of a word, so a#b stays one word.
            break;
        } else if (c == QLatin1Char('"')) {
            // There is no escape character, so a quoted word can't contain a double quote. Two
            // quotes side by side give an empty word, which still counts as a word.
            const int close = line.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0) {
                return false;
            }
            words.append(line.mid(i + 1, close - i - 1));
            i = close + 1;
        } else {
            // Inside an unquoted word a quote is an ordinary character: a"b c" gives the two words
            // a"b and c".
            int end = i;
            while (end < n && !line.at(end).isSpace()) {
                ++end;
            }
            words.append(line.mid(i, end - i));
            i = end;
        }
    }
    return true;
}

bool isJustification(const QString& word) {
    static const QStringList words = {
        QStringLiteral("LowerLeft"), QStringLiteral("LowerCenter"), QStringLiteral("LowerRight"),
        QStringLiteral("Left"),      QStringLiteral("Center"),      QStringLiteral("Right"),
        QStringLiteral("UpperLeft"), QStringLiteral("UpperCenter"), QStringLiteral("UpperRight")};
    return words.contains(word);
}

/// Turns the statements of all files into pieces and canvases, then expands the canvases.
class Reader {
  public:
    explicit Reader(FormDescription& description) : description_(description) {}

    // The order matters: all files first, then a trial of the pieces, then the canvases. On
    // failure the description may already hold styles, field names and finished canvases.
    bool read(const std::vector<DescriptionSource>& sources) {
        for (const DescriptionSource& source : sources) {
            if (!readFile(source)) {
                return false;
            }
        }
        for (const auto& piece : pieces_) {  // unused pieces must be well formed too
            // The drawing is thrown away; expanding is done here for its checks, which also find
            // pieces that use each other in a circle.
            SheetForm scratch;
            if (!expand(piece.second, 0, 0, 0, scratch)) {
                return false;
            }
        }
        for (RawCanvas& canvas : canvases_) {
            for (const RawSheet& raw : canvas.sheets) {
                SheetForm sheet;
                sheet.pageSize = raw.pageSize;
                sheet.width = raw.width;
                sheet.height = raw.height;
                if (!expand(raw.body, 0, 0, 0, sheet)) {
                    return false;
                }
                canvas.form.sheets.push_back(sheet);
            }
            // Copied after its last sheet is expanded, so a canvas in the description is complete.
            description_.canvases.push_back(canvas.form);
        }
        return true;
    }

    // Holds the reason once read() has returned false. A later fail() replaces an earlier one:
    // "style A x 1" first yields "not a number" and then the line about the expected form.
    QString error;

  private:
    // Returns false so that callers can report and leave in one statement.
    bool fail(const QString& where, const QString& message) {
        error = where + QStringLiteral(": ") + message;
        return false;
    }

    bool number(const Statement& s, int index, double& value) {
        if (index >= s.words.size()) {
            return fail(s.where, QStringLiteral("missing number"));
        }
        bool ok = false;
        value = s.words.at(index).toDouble(&ok);
        return ok ? true : fail(s.where, QStringLiteral("not a number: ") + s.words.at(index));
    }

    // The statement must end right after the last value, so surplus words are an error too. With
    // first 2 and count 4, as for "line", it needs exactly six words. The array must have room for
    // count values.
    bool numbers(const Statement& s, int first, int count, double* values) {
        if (s.words.size() != first + count) {
            return fail(
                s.where,
                QStringLiteral("expected %1 values after \"%2\"").arg(count).arg(s.words.first()));
        }
        for (int i = 0; i < count; ++i) {
            if (!number(s, first + i, values[i])) {
                return false;
            }
        }
        return true;
    }

    bool weight(const Statement& s, int index, double& value) {
        if (index >= s.words.size()) {
            return fail(s.where, QStringLiteral("missing line weight"));
        }
        // Names are tried before numbers, so a weight named 0.5 would take precedence over the
        // number 0.5.
        const auto known = weights_.constFind(s.words.at(index));
        if (known != weights_.constEnd()) {
            value = known.value();
            return true;
        }
        return number(s, index, value);
    }

    bool readFile(const DescriptionSource& source) {
        const QStringList lines = source.text.split(QLatin1Char('\n'));
        // These two pointers are the parser's state. With neither set, top-level statements are
        // expected; canvas alone means canvas statements; body set means drawing statements,
        // whether or not a canvas is open around it.
        Body* body = nullptr;         // open piece or sheet body
        RawCanvas* canvas = nullptr;  // open canvas
        QString open;                 // where the open block began
        for (int i = 0; i < lines.size(); ++i) {
            Statement s;
            s.where = source.name + QLatin1Char(':') + QString::number(i + 1);
            if (!splitWords(lines.at(i), s.words)) {
                return fail(s.where, QStringLiteral("unclosed double quote"));
            }
            if (s.words.isEmpty()) {
                continue;
            }
            const QString& keyword = s.words.first();
            const bool wasOpen = body || canvas;
            if (keyword == QLatin1String("end")) {
                // The inner block closes first, so a canvas with one sheet takes two "end" lines:
                // one for the sheet, one for the canvas.
                if (body) {
                    body = nullptr;
                } else if (canvas) {
                    canvas = nullptr;
                } else {
                    return fail(s.where, QStringLiteral("\"end\" without a block"));
                }
            } else if (body) {
                // Stored unchecked. A misplaced word such as "weight" in a piece is reported later
                // by expand() as an unknown drawing statement.
                body->push_back(s);
            } else if (canvas) {
                if (!readCanvasStatement(s, *canvas, body)) {
                    return false;
                }
            } else if (keyword == QLatin1String("weight")) {
                double value = 0;
                if (s.words.size() != 3 || !number(s, 2, value)) {
                    return fail(s.where, QStringLiteral("expected: weight NAME MILLIMETRES"));
                }
                // A repeated name replaces the earlier value, and as weights are looked up during
                // expansion, the last value applies to all drawings, even those further up.
                weights_.insert(s.words.at(1), value);
            } else if (keyword == QLatin1String("style")) {
                TextStyle style;
                if (s.words.size() != 4 || !number(s, 2, style.height) ||
                    !number(s, 3, style.strokeWidth)) {
                    return fail(s.where, QStringLiteral("expected: style NAME HEIGHT STROKE"));
                }
                style.name = s.words.at(1);
                description_.styles.push_back(style);
            } else if (keyword == QLatin1String("truetype")) {
                // An empty face stands for "none set", so an empty name is refused, and the check
                // for a second one works across all files.
                if (s.words.size() != 2 || s.words.at(1).isEmpty() ||
                    !description_.trueTypeFace.isEmpty()) {
                    return fail(s.where, QStringLiteral("expected once: truetype FACE"));
                }
                description_.trueTypeFace = s.words.at(1);
            } else if (keyword == QLatin1String("fielddef")) {
                if (s.words.size() != 2 || s.words.at(1).isEmpty() ||
                    description_.fieldDefs.contains(s.words.at(1))) {
                    return fail(s.where, QStringLiteral("expected: fielddef \"NEW FIELD NAME\""));
                }
                description_.fieldDefs.append(s.words.at(1));
            } else if (keyword == QLatin1String("piece")) {
                if (s.words.size() != 2 || pieces_.count(s.words.at(1))) {
                    return fail(s.where, QStringLiteral("expected: piece NEW-NAME"));
                }
                // The entry exists from here on, so a piece without statements is valid and draws
                // nothing. The pointer stays good because std::map doesn't move its elements.
                body = &pieces_[s.words.at(1)];
            } else if (keyword == QLatin1String("canvas")) {
                if (s.words.size() != 2) {
                    return fail(s.where, QStringLiteral("expected: canvas FILE-NAME"));
                }
                canvases_.emplace_back();
                // Adding another canvas could move this one, but a new canvas can begin only after
                // "end" has cleared the pointer.
                canvas = &canvases_.back();
                canvas->form.fileName = s.words.at(1);
            } else {
                return fail(s.where, QStringLiteral("unknown statement \"%1\"").arg(keyword));
            }
            if (!wasOpen && (body || canvas)) {
                open = s.where;
            }
        }
        // Blocks can't run on into the next source.
        if (body || canvas) {
            return fail(open, QStringLiteral("block not closed by \"end\""));
        }
        return true;
    }

    // Opens a sheet by setting the caller's body pointer, after which readFile() collects the
    // lines itself. A guid or timestamp with the wrong number of words falls through to the
    // "unknown canvas statement" message.
    bool readCanvasStatement(const Statement& s, RawCanvas& canvas, Body*& body) {
        const QString& keyword = s.words.first();
        CanvasForm& form = canvas.form;
        if (keyword == QLatin1String("workspace")) {
            double size[2];
            if (!numbers(s, 1, 2, size)) {
                return false;
            }
            form.workspaceWidth = size[0];
            form.workspaceHeight = size[1];
        } else if (keyword == QLatin1String("guid") && s.words.size() == 2) {
            form.guid = s.words.at(1);
        } else if (keyword == QLatin1String("timestamp") && s.words.size() == 7) {
            // Six words are joined by single blanks and kept as text; they aren't checked to be
            // numbers.
            form.timeStamp = s.words.mid(1).join(QLatin1Char(' '));
        } else if (keyword == QLatin1String("sheet")) {
            RawSheet sheet;
            double size[2];
            if (s.words.size() != 4 || !numbers(s, 2, 2, size)) {
                return fail(s.where, QStringLiteral("expected: sheet PAGE-SIZE WIDTH HEIGHT"));
            }
            sheet.pageSize = s.words.at(1);
            sheet.width = size[0];
            sheet.height = size[1];
            canvas.sheets.push_back(sheet);
            // The address must be taken after push_back, from the copy in the vector, since the
            // local sheet is gone when this method returns. It stays valid while the body is open,
            // because further "sheet" lines then go into the body.
            body = &canvas.sheets.back().body;
        } else {
            return fail(s.where, QStringLiteral("unknown canvas statement \"%1\"").arg(keyword));
        }
        return true;
    }

    void addLine(SheetForm& sheet, double w, double x1, double y1, double x2, double y2, double dx,
                 double dy) {
        sheet.lines.push_back(FormLine{x1 + dx, y1 + dy, x2 + dx, y2 + dy, w});
    }

    // Walks the statements in order and calls itself for "use", passing on the sum of the offsets.
    // Lines and texts added before an error stay in the sheet, so a sheet is usable only when this
    // returns true.
    bool expand(const Body& body, double dx, double dy, int depth, SheetForm& sheet) {
        // A sheet's own body has depth 0 and pieces may nest 20 deep. A circle is not searched
        // for; it is stopped at depth 21, as a plain chain of that length would be.
        if (depth > 20) {
            return fail(body.empty() ? QString() : body.front().where,
                        QStringLiteral("pieces use each other in a circle"));
        }
        for (const Statement& s : body) {
            const QString& keyword = s.words.first();
            double v[6];
            double w = 0;
            if (keyword == QLatin1String("line")) {
                if (!weight(s, 1, w) || !numbers(s, 2, 4, v)) {
                    return false;
                }
                addLine(sheet, w, v[0], v[1], v[2], v[3], dx, dy);
            } else if (keyword == QLatin1String("hline")) {
                if (!weight(s, 1, w) || !numbers(s, 2, 3, v)) {
                    return false;
                }
                // The words are Y X1 X2: "hline 0.5 10 20 185" runs from (20, 10) to (185, 10).
                addLine(sheet, w, v[1], v[0], v[2], v[0], dx, dy);
            } else if (keyword == QLatin1String("vline")) {
                if (!weight(s, 1, w) || !numbers(s, 2, 3, v)) {
                    return false;
                }
                // Here the words are X Y1 Y2, the fixed coordinate first again.
                addLine(sheet, w, v[0], v[1], v[0], v[2], dx, dy);
            } else if (keyword == QLatin1String("rect")) {
                if (!weight(s, 1, w) || !numbers(s, 2, 4, v)) {
                    return false;
                }
                // Two opposite corners are given, and the four sides run round from the first
                // corner back to it.
                addLine(sheet, w, v[0], v[1], v[2], v[1], dx, dy);
                addLine(sheet, w, v[2], v[1], v[2], v[3], dx, dy);
                addLine(sheet, w, v[2], v[3], v[0], v[3], dx, dy);
                addLine(sheet, w, v[0], v[3], v[0], v[1], dx, dy);
            } else if (keyword == QLatin1String("rows")) {
                // rows WEIGHT X1 X2 Y-FIRST Y-LAST STEP: lines from Y-FIRST down to Y-LAST.
                if (!weight(s, 1, w) || !numbers(s, 2, 5, v)) {
                    return false;
                }
                // A step of zero or less would keep the loop below from ending.
                if (v[4] <= 0 || v[3] > v[2]) {
                    return fail(s.where, QStringLiteral("rows need a positive step, top first"));
                }
                // The small tolerance keeps the last row when repeated subtraction lands a hair
                // below Y-LAST. From 30 to 10 by 8 gives rows at 30, 22 and 14; the next, 6, is
                // too low, so no row is forced at 10.
                for (double y = v[2]; y >= v[3] - 1e-9; y -= v[4]) {
                    addLine(sheet, w, v[0], y, v[1], y, dx, dy);
                }
            } else if (keyword == QLatin1String("text") || keyword == QLatin1String("field")) {
                if (!expandText(s, dx, dy, sheet)) {
                    return false;
                }
            } else if (keyword == QLatin1String("use")) {
                double offset[2] = {0, 0};
                // The offset is optional but must be a full pair; any other number of words fails
                // in numbers(), a bare "use" included.
                if (s.words.size() != 2 && !numbers(s, 2, 2, offset)) {
                    return false;
                }
                const auto piece = pieces_.find(s.words.value(1));
                if (piece == pieces_.end()) {
                    return fail(s.where,
                                QStringLiteral("no piece named \"%1\"").arg(s.words.value(1)));
                }
                // Offsets add up through the levels: a piece used at 20 5 that uses another at 3 0
                // puts the inner point (1, 1) at (24, 6).
                if (!expand(piece->second, dx + offset[0], dy + offset[1], depth + 1, sheet)) {
                    return false;
                }
            } else {
                return fail(s.where,
                            QStringLiteral("unknown drawing statement \"%1\"").arg(keyword));
            }
        }
        return true;
    }

    // text X Y STYLE "TEXT" [JUSTIFICATION] [rotate DEGREES]
    // field X Y STYLE "FIELD NAME" [JUSTIFICATION]
    bool expandText(const Statement& s, double dx, double dy, SheetForm& sheet) {
        FormText text;
        text.field = s.words.at(0) == QLatin1String("field");
        if (s.words.size() < 5 || !number(s, 1, text.x) || !number(s, 2, text.y)) {
            return fail(s.where, QStringLiteral("expected: %1 X Y STYLE \"%2\" ...")
                                     .arg(s.words.at(0), text.field ? QStringLiteral("FIELD NAME")
                                                                    : QStringLiteral("TEXT")));
        }
        // The offset moves the anchor point alone; style, justification and rotation don't depend
        // on the piece's place.
        text.x += dx;
        text.y += dy;
        text.style = s.words.at(3);
        text.text = s.words.at(4);
        bool styleKnown = false;
        // All files have been read by now, so the order of style and text in them doesn't matter.
        for (const TextStyle& style : description_.styles) {
            styleKnown = styleKnown || style.name == text.style;
        }
        if (!styleKnown) {
            return fail(s.where, QStringLiteral("no style named \"%1\"").arg(text.style));
        }
        int i = 5;
        if (i < s.words.size() && isJustification(s.words.at(i))) {
            // LowerLeft is kept as an empty string, for which the canvas writer leaves out the
            // justify record. Naming it gives the same output as leaving it out.
            if (s.words.at(i) != QLatin1String("LowerLeft")) {
                text.justify = s.words.at(i);
            }
            ++i;
        }
        // P-CAD's field record has no rotation: a rotated cell keeps plain text.
        if (!text.field && i < s.words.size() && s.words.at(i) == QLatin1String("rotate")) {
            // number() also reports a missing angle, so the index can't pass the end of the words
            // after the step of two.
            if (!number(s, i + 1, text.rotation)) {
                return false;
            }
            i += 2;
        }
        // Any word left over is an error: "rotate" on a field, or a justification after the
        // rotation, since the order is fixed.
        if (i != s.words.size()) {
            return fail(s.where, QStringLiteral("unexpected \"%1\"").arg(s.words.at(i)));
        }
        sheet.texts.push_back(text);
        return true;
    }

    FormDescription& description_;
    QHash<QString, double> weights_;
    // Iterates in name order, so of several faulty pieces the first by name is reported.
    std::map<QString, Body> pieces_;
    std::vector<RawCanvas> canvases_;
};

}  // namespace

bool parseFormDescription(const std::vector<DescriptionSource>& sources,
                          FormDescription& description, QString& error) {
    // Nothing from an earlier call survives, even if this one fails. The error text is written on
    // failure only.
    description = FormDescription();
    Reader reader(description);
    if (!reader.read(sources)) {
        error = reader.error;
        return false;
    }
    return true;
}

}  // namespace canvasgen
