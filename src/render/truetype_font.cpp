/*
 * Reads glyphs, metrics and character codes out of raw TrueType tables and assembles smaller font
 * files from them. The constructor checks the required tables and chooses one character map;
 * lookups then go from code point to glyph number and from there to advance and outline bytes.
 * Glyphs added by the program share the same numbering, starting right after the font's last
 * glyph, so lookups and subsets handle both kinds. Building a file for some code points runs
 * through the map lookup, the closure over composite parts and then the subset writer, which
 * renumbers glyphs by their place in the list.
 */
#include "render/truetype_font.h"

#include <QtEndian>

#include <algorithm>

namespace bom2eskd {

namespace render {
namespace {

/// Big-endian readers that give 0 past the end of the table.
quint32 u16(const QByteArray& table, qint64 at) {
    // Offsets are 64-bit, so a sum made from the font's own fields is compared with the size
    // without wrapping. The subset writer also leans on the 0 for tables the font lacks.
    if (at < 0 || at + 2 > table.size())
        return 0;
    return qFromBigEndian<quint16>(table.constData() + at);
}

int s16(const QByteArray& table, qint64 at) {
    // Narrowing to 16 bits first makes the sign bit count: 0xFFFF becomes -1, not 65535.
    return static_cast<qint16>(static_cast<quint16>(u16(table, at)));
}

quint32 u32(const QByteArray& table, qint64 at) {
    if (at < 0 || at + 4 > table.size())
        return 0;
    return qFromBigEndian<quint32>(table.constData() + at);
}

void put16(QByteArray& out, quint32 value) {
    out.append(static_cast<char>((value >> 8) & 0xFF));
    out.append(static_cast<char>(value & 0xFF));
}

void put32(QByteArray& out, quint32 value) {
    put16(out, value >> 16);
    put16(out, value & 0xFFFF);
}

// A write that does not fit is dropped and the table keeps its size. Writing detaches the byte
// array, so patching a copy taken from tables_ leaves the font's own table as it was.
void set16(QByteArray& table, int at, quint32 value) {
    if (at >= 0 && at + 2 <= table.size()) {
        table[at] = static_cast<char>((value >> 8) & 0xFF);
        table[at + 1] = static_cast<char>(value & 0xFF);
    }
}

// Adds big-endian 32-bit words modulo 2^32. A short last word counts as padded with zeros (01 02
// 03 reads as 0x01020300), which matches the zero padding put between tables in the file.
quint32 checksum(const QByteArray& table) {
    quint32 sum = 0;
    for (int i = 0; i < table.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < table.size() ? static_cast<uchar>(table[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

// Flags of a composite glyph's component.
constexpr quint32 kArgsAreWords = 0x0001;
constexpr quint32 kHaveScale = 0x0008;
constexpr quint32 kMoreComponents = 0x0020;
constexpr quint32 kHaveXYScale = 0x0040;
constexpr quint32 kHaveTwoByTwo = 0x0080;

/// Calls `visit(offset of the glyph index)` for each component of a composite glyph.
template <typename Visit>
void forEachComponent(const QByteArray& glyph, Visit visit) {
    // A negative contour count marks a composite glyph; the ten bytes are that count, the four box
    // edges and nothing else. Simple and empty glyphs get no visit.
    if (glyph.size() < 10 || s16(glyph, 0) >= 0)
        return;
    qint64 at = 10;
    // Damaged data can run on without a last component, so the loop stops at the end of the bytes
    // or after 1000 rounds.
    for (int guard = 0; guard < 1000 && at + 4 <= glyph.size(); ++guard) {
        const quint32 flags = u16(glyph, at);
        // The visitor gets the offset rather than the number so that it can overwrite the index in
        // place. The flags are read before this call, and the visitor must keep the size of the
        // data.
        visit(static_cast<int>(at + 2));
        // A component is flags and index (4 bytes), two arguments as words or bytes, then an
        // optional scale. Flags 0x0021 mean word arguments and more to come: 4 + 4 bytes, so the
        // next component starts at 18.
        at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        at += (flags & kHaveScale)      ? 2
              : (flags & kHaveXYScale)  ? 4
              : (flags & kHaveTwoByTwo) ? 8
                                        : 0;
        if (!(flags & kMoreComponents))
            break;
    }
}

}  // namespace

TrueTypeFont::TrueTypeFont(const Tables& tables) : tables_(tables) {
    const QByteArray head = tables_.value("head");
    const QByteArray hhea = tables_.value("hhea");
    const QByteArray maxp = tables_.value("maxp");
    // The minimum sizes cover the last field read below from each header, such as the two bytes at
    // 34 in hhea.
    valid_ = head.size() >= 54 && hhea.size() >= 36 && maxp.size() >= 6 &&
             tables_.contains("hmtx") && tables_.contains("loca") && tables_.contains("glyf");
    if (!valid_)
        return;
    unitsPerEm_ = std::max<int>(16, static_cast<int>(u16(head, 18)));
    for (int i = 0; i < 4; ++i)
        box_[i] = s16(head, 36 + 2 * i);
    longOffsets_ = s16(head, 50) != 0;
    ascender_ = s16(hhea, 4);
    descender_ = s16(hhea, 6);
    numberOfHMetrics_ = static_cast<int>(u16(hhea, 34));
    numGlyphs_ = static_cast<int>(u16(maxp, 4));
    // The Unicode map: full repertoire (3,10) first, else the basic plane (3,1 or 0,x).
    const QByteArray cmap = tables_.value("cmap");
    // Without a cmap table this count reads as 0, cmapAt_ stays -1 and glyphOf answers 0 for codes
    // that were not added.
    const int subtables = static_cast<int>(u16(cmap, 2));
    int best = 0;
    for (int i = 0; i < subtables; ++i) {
        const qint64 record = 4 + 8 * static_cast<qint64>(i);
        const quint32 platform = u16(cmap, record), encoding = u16(cmap, record + 2);
        const quint32 offset = u32(cmap, record + 4);
        const int format = static_cast<int>(u16(cmap, offset));
        const int rank = format == 12 && (platform == 3 || platform == 0) ? 3
                         : format == 4 && platform == 3 && encoding == 1  ? 2
                         : format == 4 && platform == 0                   ? 1
                                                                          : 0;
        // The strict comparison keeps the first of equally ranked subtables, while a better one
        // later in the list replaces it.
        if (rank > best && offset < static_cast<quint32>(cmap.size())) {
            best = rank;
            cmapAt_ = static_cast<int>(offset);
            cmapFormat_ = format;
        }
    }
}

quint32 TrueTypeFont::glyphFromFormat4(const QByteArray& table, int at, uint code) const {
    if (code > 0xFFFF)
        return 0;
    // The field holds twice the number of segments. Four parallel arrays follow, with two spare
    // bytes after the first: for at = 12 and 3 segments, ends start at 26, starts at 34, deltas at
    // 40 and range offsets at 46.
    const int segments = static_cast<int>(u16(table, at + 6)) / 2;
    const qint64 ends = at + 14;
    const qint64 starts = ends + 2 * segments + 2;
    const qint64 deltas = starts + 2 * segments;
    const qint64 rangeOffsets = deltas + 2 * segments;
    // The first segment whose end is at or after the code.
    int low = 0, high = segments;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (u16(table, ends + 2 * middle) < code)
            low = middle + 1;
        else
            high = middle;
    }
    if (low >= segments || u16(table, starts + 2 * low) > code)
        return 0;
    const quint32 delta = u16(table, deltas + 2 * low);
    const quint32 rangeOffset = u16(table, rangeOffsets + 2 * low);
    // The delta works modulo 65536, so it can lower a number: code 0x0410 with delta 0xFC00 gives
    // 0x10010, cut to glyph 16.
    if (rangeOffset == 0)
        return (code + delta) & 0xFFFF;
    // A range offset counts bytes from its own place in the array, hence the position of the entry
    // in the sum. The start is known to be at or below the code here, so the unsigned difference
    // cannot wrap.
    const qint64 glyphAt =
        rangeOffsets + 2 * low + rangeOffset + 2 * (code - u16(table, starts + 2 * low));
    const quint32 glyph = u16(table, glyphAt);
    // A 0 in the glyph list means no glyph and must stay 0; adding the delta would turn it into
    // some other glyph.
    return glyph == 0 ? 0 : (glyph + delta) & 0xFFFF;
}

quint32 TrueTypeFont::glyphFromFormat12(const QByteArray& table, int at, uint code) const {
    const quint32 groups = u32(table, at + 12);
    // Groups take 12 bytes each, so the table's size bounds the search whatever count a damaged
    // header claims.
    quint32 low = 0, high = std::min<quint32>(groups, static_cast<quint32>(table.size() / 12));
    while (low < high) {
        const quint32 middle = (low + high) / 2;
        const qint64 group = at + 16 + 12 * static_cast<qint64>(middle);
        if (u32(table, group + 4) < code)
            low = middle + 1;
        else
            high = middle;
    }
    const qint64 group = at + 16 + 12 * static_cast<qint64>(low);
    if (low >= groups || u32(table, group) > code)
        return 0;
    // Codes in a group map to consecutive glyphs: in a group from 0x0410 whose first glyph is 100,
    // code 0x0412 gives 102.
    return u32(table, group + 8) + (code - u32(table, group));
}

quint32 TrueTypeFont::glyphOf(uint code) const {
    if (!valid_ || cmapAt_ < 0)
        return 0;
    // Added letters are looked up first, so they override a glyph the font has for the same code.
    const auto added = addedCodes_.constFind(code);
    if (added != addedCodes_.constEnd())
        return added.value();
    const QByteArray& cmap = *tables_.find("cmap");
    const quint32 glyph = cmapFormat_ == 12 ? glyphFromFormat12(cmap, cmapAt_, code)
                                            : glyphFromFormat4(cmap, cmapAt_, code);
    // A map entry past the font's last glyph must become 0: numbers from numGlyphs_ on belong to
    // added glyphs, and one of those would be drawn instead.
    return glyph < static_cast<quint32>(numGlyphs_) ? glyph : 0;
}

int TrueTypeFont::advanceOf(quint32 glyph) const {
    if (!valid_ || numberOfHMetrics_ == 0)
        return 0;
    if (glyph >= static_cast<quint32>(numGlyphs_))
        return glyph - numGlyphs_ < added_.size() ? added_[glyph - numGlyphs_].advance : 0;
    // Glyphs beyond the long metrics share the last advance: with 3 of them, glyph 10 reads entry
    // 2. The check for 0 above keeps the subtraction from going negative.
    const quint32 metric = std::min<quint32>(glyph, static_cast<quint32>(numberOfHMetrics_ - 1));
    return static_cast<int>(u16(*tables_.find("hmtx"), 4 * static_cast<qint64>(metric)));
}

QByteArray TrueTypeFont::glyphData(quint32 glyph) const {
    if (valid_ && glyph >= static_cast<quint32>(numGlyphs_) && glyph - numGlyphs_ < added_.size())
        return added_[glyph - numGlyphs_].data;
    if (!valid_ || glyph >= static_cast<quint32>(numGlyphs_))
        return QByteArray();
    const QByteArray& loca = *tables_.find("loca");
    const QByteArray& glyf = *tables_.find("glyf");
    // The short form stores half the offset, so 150 means byte 300. The end of a glyph is the
    // start entry of the next one; equal offsets mean a glyph without contours.
    const quint32 start = longOffsets_ ? u32(loca, 4 * static_cast<qint64>(glyph))
                                       : 2 * u16(loca, 2 * static_cast<qint64>(glyph));
    const quint32 end = longOffsets_ ? u32(loca, 4 * static_cast<qint64>(glyph) + 4)
                                     : 2 * u16(loca, 2 * static_cast<qint64>(glyph) + 2);
    if (end <= start || end > static_cast<quint32>(glyf.size()))
        return QByteArray();
    return glyf.mid(static_cast<int>(start), static_cast<int>(end - start));
}

void TrueTypeFont::addGlyph(uint code, const QByteArray& data, int advance) {
    // Data that is too short or composite is ignored without notice, and the code keeps the glyph
    // it had.
    if (!valid_ || data.size() < 10 || s16(data, 0) < 0)
        return;
    // The number is taken before the glyph is appended: in a font of 500 glyphs the first added
    // one is 500, the next 501. Adding a code again points it to the new glyph and leaves the old
    // one in place, so earlier numbers stay valid.
    addedCodes_.insert(code, static_cast<quint32>(numGlyphs_ + added_.size()));
    added_.push_back({data, advance});
    for (int i = 0; i < 4; ++i) {
        // The box edges follow the contour count as xMin, yMin, xMax, yMax; the first two lower
        // the font's box and the others raise it. The subset writer puts the widened box into
        // head.
        const int edge = s16(data, 2 + 2 * i);
        box_[i] = i < 2 ? std::min(box_[i], edge) : std::max(box_[i], edge);
    }
}

std::vector<quint32> TrueTypeFont::componentsOf(quint32 glyph) const {
    std::vector<quint32> components;
    const QByteArray data = glyphData(glyph);
    forEachComponent(data, [&](int at) { components.push_back(u16(data, at)); });
    return components;
}

std::vector<quint32> TrueTypeFont::withComponents(std::vector<quint32> glyphs) const {
    QHash<quint32, int> present;
    for (size_t i = 0; i < glyphs.size(); ++i)
        present.insert(glyphs[i], static_cast<int>(i));
    // The list grows while it is walked, so components of components are found too, and the lookup
    // of those present ends cycles. With 7 made of 3 and 9, and 9 made of 3, {0, 7} becomes {0, 7,
    // 3, 9}. The given glyphs keep their places.
    for (size_t i = 0; i < glyphs.size() && glyphs.size() < 65535; ++i) {
        for (quint32 component : componentsOf(glyphs[i])) {
            if (!present.contains(component)) {
                present.insert(component, static_cast<int>(glyphs.size()));
                glyphs.push_back(component);
            }
        }
    }
    return glyphs;
}

QByteArray TrueTypeFont::fontFile(const std::vector<uint>& codes) const {
    // The glyphs, the missing one first, and the code points of each (a character map of
    // format 4: one segment per code point, and the closing one).
    std::vector<quint32> glyphs = {0};
    std::vector<std::pair<uint, quint32>> map;
    for (uint code : codes) {
        const quint32 glyph = glyphOf(code);
        // Format 4 holds 16-bit codes, and 0xFFFF is kept for the closing segment.
        if (glyph == 0 || code >= 0xFFFF)
            continue;
        const auto at = std::find(glyphs.begin(), glyphs.end(), glyph);
        // For a new glyph the search ends at the list's end, whose index is the place the glyph is
        // about to take. This has to come before push_back, which may invalidate the iterator.
        // Codes that share a glyph get the same index.
        map.emplace_back(code, static_cast<quint32>(at - glyphs.begin()));
        if (at == glyphs.end())
            glyphs.push_back(glyph);
    }
    // Readers search the segments by binary search, so codes must ascend without repeats.
    std::sort(map.begin(), map.end());
    map.erase(std::unique(map.begin(), map.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              map.end());
    map.emplace_back(0xFFFF, 0);
    const quint32 segments = static_cast<quint32>(map.size());
    quint32 range = 1, log2 = 0;
    // Finds the largest power of two within the segment count for the search fields: 5 segments
    // give range 4 and log2 2, written as 10, 8, 2 and 2.
    while (range * 2 <= segments) {
        range *= 2;
        ++log2;
    }
    QByteArray cmap;
    put16(cmap, 0);   // version
    put16(cmap, 1);   // one subtable:
    put16(cmap, 3);   // Windows,
    put16(cmap, 1);   // Unicode basic plane,
    put32(cmap, 12);  // right after this header
    put16(cmap, 4);   // format
    // The length is 14 bytes of header, 2 of padding and 8 per segment, so 56 for 5 segments.
    put16(cmap, 16 + 8 * segments);
    put16(cmap, 0);  // language
    put16(cmap, 2 * segments);
    put16(cmap, 2 * range);
    put16(cmap, log2);
    put16(cmap, 2 * segments - 2 * range);
    for (const auto& entry : map)
        put16(cmap, entry.first);  // ends
    put16(cmap, 0);
    for (const auto& entry : map)
        put16(cmap, entry.first);  // starts
    // The delta takes a code to its new index modulo 65536: code 0x0410 at index 3 stores 0xFBF3.
    // The closing segment's delta of 1 wraps 0xFFFF to glyph 0.
    for (const auto& entry : map)
        put16(cmap, entry.first == 0xFFFF ? 1 : (entry.second - entry.first) & 0xFFFF);
    for (size_t i = 0; i < map.size(); ++i)
        put16(cmap, 0);  // no glyph lists
    // Glyph names left out: version 3 of the PostScript table.
    QByteArray post = tables_.value("post").left(32);
    post.resize(32);
    set16(post, 0, 3);
    set16(post, 2, 0);
    Tables more = {{"cmap", cmap}, {"post", post}};
    for (const char* tag : {"OS/2", "name"}) {
        const auto found = tables_.constFind(QByteArray(tag));
        if (found != tables_.constEnd())
            more.insert(QByteArray(tag), found.value());
    }
    // Components are appended behind the glyphs listed here, so the indices already written into
    // the map still hold.
    return subset(withComponents(glyphs), more);
}

QByteArray TrueTypeFont::subset(const std::vector<quint32>& glyphs, const Tables& more) const {
    QHash<quint32, quint32> renumbered;
    // If a glyph is listed twice, references go to its first place.
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (!renumbered.contains(glyphs[i]))
            renumbered.insert(glyphs[i], static_cast<quint32>(i));
    }
    QByteArray glyf, loca, hmtx;
    const QByteArray sourceHmtx = tables_.value("hmtx");
    for (quint32 glyph : glyphs) {
        put32(loca, static_cast<quint32>(glyf.size()));
        QByteArray data = glyphData(glyph);
        // References are changed in this copy of the glyph. A component that is not in the list
        // turns into glyph 0, which is why the list has to be completed beforehand.
        forEachComponent(data,
                         [&](int at) { set16(data, at, renumbered.value(u16(data, at), 0)); });
        glyf += data;
        while (glyf.size() % 4 != 0)
            glyf.append('\0');
        if (glyph >= static_cast<quint32>(numGlyphs_)) {
            put16(hmtx, static_cast<quint32>(advanceOf(glyph)));
            put16(hmtx, u16(data, 2));  // its left side bearing is its box's left edge
            continue;
        }
        // Every glyph gets a full pair of advance and bearing here, even where the source shares
        // advances. With 3 long metrics, glyph 5 takes its advance from byte 8 and its bearing
        // from byte 4 * 3 + 2 * 2 = 16.
        const quint32 metric =
            std::min<quint32>(glyph, static_cast<quint32>(std::max(numberOfHMetrics_ - 1, 0)));
        put16(hmtx, u16(sourceHmtx, 4 * static_cast<qint64>(metric)));
        // The left side bearing: from the long metrics, else from the list after them.
        put16(hmtx, glyph < static_cast<quint32>(numberOfHMetrics_)
                        ? u16(sourceHmtx, 4 * static_cast<qint64>(glyph) + 2)
                        : u16(sourceHmtx, 4 * static_cast<qint64>(numberOfHMetrics_) +
                                              2 * (glyph - numberOfHMetrics_)));
    }
    // One entry beyond the last glyph gives that glyph its end.
    put32(loca, static_cast<quint32>(glyf.size()));
    QByteArray head = tables_.value("head");
    set16(head, 8, 0);  // checksum adjustment, set below
    set16(head, 10, 0);
    // Must agree with the 32-bit entries written to loca above, whatever form the source font
    // used.
    set16(head, 50, 1);  // long offsets
    for (int i = 0; i < 4; ++i)
        set16(head, 36 + 2 * i, static_cast<quint16>(box_[i]));  // with the glyphs added
    QByteArray hhea = tables_.value("hhea");
    // Equals the glyph count because hmtx was written with long metrics throughout.
    set16(hhea, 34, static_cast<quint32>(glyphs.size()));
    QByteArray maxp = tables_.value("maxp");
    set16(maxp, 4, static_cast<quint32>(glyphs.size()));

    // The tables in tag order; the hinting programs go along where the font has them.
    std::vector<std::pair<QByteArray, QByteArray>> tables = {{"glyf", glyf}, {"head", head},
                                                             {"hhea", hhea}, {"hmtx", hmtx},
                                                             {"loca", loca}, {"maxp", maxp}};
    for (const char* tag : {"cvt ", "fpgm", "prep"}) {
        const auto found = tables_.constFind(QByteArray(tag));
        if (found != tables_.constEnd())
            tables.emplace_back(QByteArray(tag), found.value());
    }
    for (auto table = more.constBegin(); table != more.constEnd(); ++table)
        tables.emplace_back(table.key(), table.value());
    // The hash behind `more` has no fixed order, and the directory has to ascend by tag.
    // Comparison is by bytes, so "OS/2" comes before the lowercase tags.
    std::sort(tables.begin(), tables.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const quint32 count = static_cast<quint32>(tables.size());
    quint32 power = 1, log2 = 0;
    // The same search fields as in the map, in units of 16-byte entries: 9 tables give 128, 3 and
    // 16.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray file;
    put32(file, 0x00010000);
    put16(file, count);
    put16(file, power * 16);
    put16(file, log2);
    put16(file, count * 16 - power * 16);
    quint32 offset = 12 + 16 * count;
    int headAt = -1;
    for (const auto& table : tables) {
        file += table.first;
        put32(file, checksum(table.second));
        put32(file, offset);
        put32(file, static_cast<quint32>(table.second.size()));
        if (table.first == "head")
            headAt = static_cast<int>(offset);
        // The directory records the true length, while the next offset is rounded up to 4: a head
        // of 54 bytes takes 56. The padding loop below must round the same way or the offsets
        // would miss their tables.
        offset += (static_cast<quint32>(table.second.size()) + 3) & ~3u;
    }
    for (const auto& table : tables) {
        file += table.second;
        while (file.size() % 4 != 0)
            file.append('\0');
    }
    if (headAt >= 0) {
        // The sum is taken while the adjustment field is still zero; adding the difference brings
        // the whole file's sum to the constant the format prescribes. The directory's checksum of
        // head stays the one computed with the zero field.
        const quint32 adjustment = 0xB1B0AFBAu - checksum(file);
        set16(file, headAt + 8, adjustment >> 16);
        set16(file, headAt + 10, adjustment & 0xFFFF);
    }
    return file;
}

}  // namespace render

}  // namespace bom2eskd
