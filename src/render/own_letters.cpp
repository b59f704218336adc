#include "render/own_letters.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

#include "render/truetype_font.h"

namespace bom2eskd {

namespace render {
namespace {

/// A point of a glyph's outline in font units; off the curve: a control point.
struct Point {
    int x;
    int y;
    bool onCurve;
};
using Contour = std::vector<Point>;
using Outline = std::vector<Contour>;

/// A glyph of osifont 0.1.20220224 as its glyph table's header has it: the letters below are
/// made for these outlines, so that a font whose glyph differs keeps its own drawing.
struct Known {
    char16_t character;
    int contours;  // 0: the font has no glyph for it
    int box[4];    // xMin, yMin, xMax, yMax
};

/// osifont's capital height and x-height (the tops of "Є" and "є").
constexpr int kCapHeight = 1515;
constexpr int kXHeight = 1062;

int s16(const QByteArray& data, int at) {
    return at + 2 <= data.size() ? qFromBigEndian<qint16>(data.constData() + at) : 0;
}

int u16(const QByteArray& data, int at) {
    return at + 2 <= data.size() ? qFromBigEndian<quint16>(data.constData() + at) : 0;
}

void put16(QByteArray& out, int value) {
    out.append(static_cast<char>((value >> 8) & 0xFF));
    out.append(static_cast<char>(value & 0xFF));
}

/// The outline of a simple glyph; false for a composite glyph or damaged data.
bool decode(const QByteArray& data, Outline& outline) {
    const int contours = s16(data, 0);
    if (data.size() < 10 || contours <= 0)
        return false;
    std::vector<int> ends;
    for (int i = 0; i < contours; ++i)
        ends.push_back(u16(data, 10 + 2 * i));
    const int points = ends.back() + 1;
    int at = 10 + 2 * contours;
    at += 2 + u16(data, at);  // past the instructions
    std::vector<quint8> flags;
    while (static_cast<int>(flags.size()) < points) {
        if (at >= data.size())
            return false;
        const quint8 flag = static_cast<quint8>(data[at++]);
        int repeat = 1;
        if (flag & 0x08) {
            if (at >= data.size())
                return false;
            repeat += static_cast<quint8>(data[at++]);
        }
        flags.insert(flags.end(), static_cast<size_t>(repeat), flag);
    }
    flags.resize(static_cast<size_t>(points));
    // The x coordinates, then the y coordinates, as differences from the point before.
    std::vector<Point> all(static_cast<size_t>(points));
    for (int axis = 0; axis < 2; ++axis) {
        const quint8 isShort = axis == 0 ? 0x02 : 0x04;
        const quint8 sameOrPositive = axis == 0 ? 0x10 : 0x20;
        int value = 0;
        for (int i = 0; i < points; ++i) {
            const quint8 flag = flags[static_cast<size_t>(i)];
            if (flag & isShort) {
                if (at + 1 > data.size())
                    return false;
                const int delta = static_cast<quint8>(data[at++]);
                value += (flag & sameOrPositive) ? delta : -delta;
            } else if (!(flag & sameOrPositive)) {
                if (at + 2 > data.size())
                    return false;
                value += s16(data, at);
                at += 2;
            }
            (axis == 0 ? all[static_cast<size_t>(i)].x : all[static_cast<size_t>(i)].y) = value;
            all[static_cast<size_t>(i)].onCurve = flag & 0x01;
        }
    }
    outline.clear();
    int from = 0;
    for (int end : ends) {
        if (end < from || end >= points)
            return false;
        outline.emplace_back(all.begin() + from, all.begin() + end + 1);
        from = end + 1;
    }
    return true;
}

/// The box of an outline: xMin, yMin, xMax, yMax.
std::vector<int> boxOf(const Outline& outline) {
    std::vector<int> box = {32767, 32767, -32768, -32768};
    for (const Contour& contour : outline) {
        for (const Point& p : contour) {
            box[0] = std::min(box[0], p.x);
            box[1] = std::min(box[1], p.y);
            box[2] = std::max(box[2], p.x);
            box[3] = std::max(box[3], p.y);
        }
    }
    return box;
}

/// A simple glyph of an outline, without hinting instructions.
QByteArray encode(const Outline& outline) {
    QByteArray data;
    put16(data, static_cast<int>(outline.size()));
    for (int edge : boxOf(outline))
        put16(data, edge);
    int points = 0;
    for (const Contour& contour : outline) {
        points += static_cast<int>(contour.size());
        put16(data, points - 1);
    }
    put16(data, 0);  // no instructions
    QByteArray flags, xs, ys;
    int x = 0, y = 0;
    for (const Contour& contour : outline) {
        for (const Point& p : contour) {
            quint8 flag = p.onCurve ? 0x01 : 0x00;
            const int dx = p.x - x, dy = p.y - y;
            if (dx == 0) {
                flag |= 0x10;
            } else if (std::abs(dx) < 256) {
                flag |= dx > 0 ? 0x12 : 0x02;
                xs.append(static_cast<char>(std::abs(dx)));
            } else {
                put16(xs, dx);
            }
            if (dy == 0) {
                flag |= 0x20;
            } else if (std::abs(dy) < 256) {
                flag |= dy > 0 ? 0x24 : 0x04;
                ys.append(static_cast<char>(std::abs(dy)));
            } else {
                put16(ys, dy);
            }
            flags.append(static_cast<char>(flag));
            x = p.x;
            y = p.y;
        }
    }
    return data + flags + xs + ys;
}

/// Reads the glyph of a known character where the font has it exactly as known.
class KnownGlyphs {
  public:
    explicit KnownGlyphs(const TrueTypeFont& font) : font_(font) {}

    /// Whether the font draws the character as known (has no glyph for it, where so known).
    bool is(const Known& known) const {
        const quint32 glyph = font_.glyphOf(known.character);
        if (known.contours == 0)
            return glyph == 0;
        const QByteArray data = font_.glyphData(glyph);
        if (glyph == 0 || s16(data, 0) != known.contours)
            return false;
        for (int i = 0; i < 4; ++i) {
            if (s16(data, 2 + 2 * i) != known.box[i])
                return false;
        }
        return true;
    }

    /// The outline of a known character's glyph; false where the font's differs.
    bool read(const Known& known, Outline& outline) const {
        return is(known) && decode(font_.glyphData(font_.glyphOf(known.character)), outline);
    }

    int advanceOf(char16_t character) const { return font_.advanceOf(font_.glyphOf(character)); }

  private:
    const TrueTypeFont& font_;
};

/// Moves an outline by dx, dy.
Outline moved(Outline outline, int dx, int dy) {
    for (Contour& contour : outline) {
        for (Point& p : contour) {
            p.x += dx;
            p.y += dy;
        }
    }
    return outline;
}

/// The outline mirrored left to right within the advance; each contour runs backwards, so that
/// it still turns the way the font's outer and inner contours turn.
Outline mirrored(Outline outline, int advance) {
    for (Contour& contour : outline) {
        std::reverse(contour.begin(), contour.end());
        for (Point& p : contour)
            p.x = advance - p.x;
    }
    return outline;
}

/// The contours that lie wholly above a height (a letter's diacritical mark).
Outline contoursAbove(const Outline& outline, int height) {
    Outline above;
    for (const Contour& contour : outline) {
        if (boxOf({contour})[1] > height)
            above.push_back(contour);
    }
    return above;
}

/// A letter with a mark put above it, centred over its box.
Outline withMark(Outline letter, const Outline& mark) {
    const std::vector<int> l = boxOf(letter), m = boxOf(mark);
    const int dx = static_cast<int>(std::lround(((l[0] + l[2]) - (m[0] + m[2])) / 2.0));
    for (const Contour& contour : moved(mark, dx, 0))
        letter.push_back(contour);
    return letter;
}

/// A lower letter: the horizontal strokes (bottom to top, each from-to in font units) keep
/// their thickness; the spaces between them shrink alike, so that the top stroke ends at `top`.
Outline squeezed(Outline outline, const std::vector<std::pair<int, int>>& strokes, int top) {
    double thickness = 0, spaces = 0;
    for (size_t i = 0; i < strokes.size(); ++i) {
        thickness += strokes[i].second - strokes[i].first;
        if (i > 0)
            spaces += strokes[i].first - strokes[i - 1].second;
    }
    const double factor = (top - strokes.front().first - thickness) / spaces;
    // Where each stroke's lower edge goes.
    std::vector<double> lows = {static_cast<double>(strokes.front().first)};
    for (size_t i = 1; i < strokes.size(); ++i)
        lows.push_back(lows.back() + (strokes[i - 1].second - strokes[i - 1].first) +
                       factor * (strokes[i].first - strokes[i - 1].second));
    const auto place = [&](int y) {
        size_t i = 0;
        while (i + 1 < strokes.size() && y > strokes[i].second)
            ++i;
        if (y >= strokes[i].first || i == 0)
            return lows[i] + (y - strokes[i].first);
        return lows[i] - factor * (strokes[i].first - y);
    };
    for (Contour& contour : outline) {
        for (Point& p : contour)
            p.y = static_cast<int>(std::lround(place(p.y)));
    }
    return outline;
}

/// osifont's glyphs that the letters are made of or replace.
constexpr Known kSoftSignAsCapital = {u'ь', 2, {150, 4, 900, 1515}};
constexpr Known kYeru = {u'ы', 3, {135, 0, 1188, 1065}};
constexpr Known kZeTooHigh = {u'з', 1, {100, 5, 732, 1295}};
constexpr Known kBlocks[] = {{u'Э', 1, {84, 0, 829, 1511}},
                             {u'э', 1, {52, 0, 808, 1054}},
                             {u'Ё', 1, {120, 0, 924, 1921}},
                             {u'ё', 1, {42, 0, 915, 1511}}};
constexpr Known kUkrainianYe[] = {{u'Є', 1, {150, 3, 904, 1515}}, {u'є', 1, {130, 4, 729, 1062}}};
constexpr Known kIe[] = {{u'Е', 1, {162, 0, 915, 1511}}, {u'е', 2, {80, 0, 835, 1062}}};
constexpr Known kYi[] = {{u'Ї', 3, {0, 0, 608, 1853}}, {u'ї', 3, {0, 0, 608, 1401}}};
constexpr Known kU[] = {{u'У', 1, {50, 4, 801, 1514}}, {u'у', 1, {33, -411, 784, 1054}}};
constexpr Known kShortI[] = {{u'Й', 2, {162, 0, 1060, 1964}}, {u'й', 2, {135, 3, 1122, 1520}}};
constexpr Known kShortU[] = {{u'Ў', 0, {}}, {u'ў', 0, {}}};

}  // namespace

std::vector<OwnLetter> ownLetters(const TrueTypeFont& font) {
    std::vector<OwnLetter> letters;
    const KnownGlyphs known(font);
    const auto add = [&](char16_t letter, const Outline& outline, int advance) {
        letters.push_back({letter, encode(outline), advance});
    };
    Outline from;
    // "ь" is drawn as "Ь": it is "ы" without its bar (the contour right of the others), spaced
    // on the right as "в".
    if (known.is(kSoftSignAsCapital) && known.read(kYeru, from)) {
        Outline softSign;
        int bar = 0;
        for (const Contour& contour : from)
            bar = std::max(bar, boxOf({contour})[0]);
        for (const Contour& contour : from) {
            if (boxOf({contour})[2] < bar)
                softSign.push_back(contour);
        }
        const QByteArray ve = font.glyphData(font.glyphOf(u'в'));
        add(u'ь', softSign,
            boxOf(softSign)[2] + known.advanceOf(u'в') - s16(ve, 6) /* в's right bearing */);
    }
    // "з" is drawn 1295 units high: its strokes (bottom, middle, top) keep their thickness, the
    // bowls between them come down to the x-height.
    if (known.read(kZeTooHigh, from))
        add(u'з', squeezed(from, {{5, 146}, {626, 767}, {1149, 1295}}, kXHeight),
            known.advanceOf(u'з'));
    // The blocks: "Э" and "э" are "Є" and "є" mirrored; "Ё" and "ё" are "Е" and "е" with the
    // dots of "Ї" and "ї".
    for (int lower = 0; lower < 2; ++lower) {
        const int height = lower ? kXHeight : kCapHeight;
        Outline ye, ie, yi;
        if (known.is(kBlocks[lower]) && known.read(kUkrainianYe[lower], ye)) {
            const int advance = known.advanceOf(kUkrainianYe[lower].character);
            add(kBlocks[lower].character, mirrored(ye, advance), advance);
        }
        if (known.is(kBlocks[2 + lower]) && known.read(kIe[lower], ie) &&
            known.read(kYi[lower], yi))
            add(kBlocks[2 + lower].character, withMark(ie, contoursAbove(yi, height)),
                known.advanceOf(kIe[lower].character));
        // "Ў" and "ў" (not in the font) are "У" and "у" with the breve of "Й" and "й".
        Outline u, shortI;
        if (known.is(kShortU[lower]) && known.read(kU[lower], u) &&
            known.read(kShortI[lower], shortI))
            add(kShortU[lower].character, withMark(u, contoursAbove(shortI, height)),
                known.advanceOf(kU[lower].character));
    }
    return letters;
}

}  // namespace render

}  // namespace bom2eskd
