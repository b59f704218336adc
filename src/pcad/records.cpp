#include "pcad/records.h"

#include <QTextCodec>

#include <cmath>
#include <cstring>

#include "base/cp1251_codec.h"
#include "pcad/strings.h"

namespace bom2eskd {

namespace pcad {

namespace {

/// The room for a record at the end of a block: the block grows once for the record, whose
/// characters are then written straight into it; the room left over goes when it ends.
class RecordRoom {
  public:
    RecordRoom(QByteArray& block, int most) : block_(block) {
        const int start = block.size();
        block.resize(start + most);
        at_ = block.data() + start;
    }
    /// Makes sure of room for `most` more bytes; gives where they go.
    char* room(int most) {
        const int used = static_cast<int>(at_ - block_.constData());
        if (block_.size() - used < most) {
            block_.resize(used + most);
            at_ = block_.data() + used;
        }
        return at_;
    }
    ~RecordRoom() { block_.resize(static_cast<int>(at_ - block_.constData())); }
    RecordRoom(const RecordRoom&) = delete;
    RecordRoom& operator=(const RecordRoom&) = delete;

    /// The most characters of a number, and more than the literal parts of a record take.
    static constexpr int kNumberMost = 20;
    static constexpr int kFixedMost = 64;

    /// Writes ASCII text (a literal).
    template <int N>
    void ascii(const char (&text)[N]) {
        std::memcpy(at_, text, N - 1);
        at_ += N - 1;
    }
    /// Writes an integer as QString::number writes it.
    void number(qint64 number) {
        char digits[kNumberMost];
        int at = sizeof digits;
        quint64 magnitude = number < 0 ? 0u - static_cast<quint64>(number) : number;
        do {
            digits[--at] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (number < 0)
            digits[--at] = '-';
        std::memcpy(at_, digits + at, sizeof digits - at);
        at_ += sizeof digits - at;
    }
    /// Writes ASCII text as it is.
    void raw(const QByteArray& text) {
        std::memcpy(at_, text.constData(), text.size());
        at_ += text.size();
    }
    /// Writes a string in Windows-1251 as appendString() writes it; returns its number of
    /// double quotes. Needs room for 2 * text.size() + 2 bytes.
    int string(const QString& text) {
        static const uchar* const bytes = windows1251BytesOfCharacters();
        int quotes = 0;
        if (char* const end = bytes ? writeString(at_, text, bytes, quotes) : nullptr) {
            at_ = end;
            return quotes;
        }
        // A character the table leaves to the codec: the codec encodes the text whole.
        const QByteArray encoded = windows1251()->fromUnicode(text);
        quotes = 0;
        // Room for it and the rest of the record.
        at_ = writeString(room(mostStringBytes(encoded) + kFixedMost), encoded, quotes);
        return quotes;
    }

  private:
    QByteArray& block_;
    char* at_;
};

}  // namespace

bool appendTextRecord(QByteArray& block, int x, int y, const QString& text, bool large) {
    // Written straight into the block: blocks grow by many thousand records.
    RecordRoom room(block,
                    RecordRoom::kFixedMost + 2 * RecordRoom::kNumberMost + 2 * text.size() + 2);
    room.ascii("(text (pt ");
    room.number(x);
    room.ascii(" ");
    room.number(y);
    room.ascii(") ");
    const bool quotes = room.string(text) > 0;
    if (large)
        room.ascii(" (textStyleRef \"GostB-18\"))\n");
    else
        room.ascii(" (textStyleRef \"GostB-12\"))\n");
    return quotes;
}

void appendNumberRecord(QByteArray& block, int x, int y, qint64 number) {
    RecordRoom room(block, RecordRoom::kFixedMost + 3 * RecordRoom::kNumberMost);
    room.ascii("(text (pt ");
    room.number(x);
    room.ascii(" ");
    room.number(y);
    room.ascii(") \"");
    room.number(number);
    room.ascii("\" (textStyleRef \"GostB-12\"))\n");
}

bool appendPlacedTextRecord(QByteArray& block, double x, double y, const QString& text,
                            const char* style, const char* justify) {
    const QByteArray at =
        QString::number(x, 'g', 6).toLatin1() + ' ' + QString::number(y, 'g', 6).toLatin1();
    RecordRoom room(block, 2 * RecordRoom::kFixedMost + at.size() + 2 * text.size() + 2);
    room.ascii("(text (pt ");
    room.raw(at);
    room.ascii(") ");
    const bool quotes = room.string(text) > 0;
    room.ascii(" (textStyleRef \"");
    room.raw(QByteArray(style));
    room.ascii("\")");
    if (justify) {
        room.ascii(" (justify ");
        room.raw(QByteArray(justify));
        room.ascii(")");
    }
    room.ascii(")\n");
    return quotes;
}

void appendLineRecord(QByteArray& block, int x1, double y1, int x2, double y2) {
    const QByteArray low = QString::number(y1, 'g', 6).toLatin1();
    // Most lines run level: their y is printed once.
    const bool level = y2 == y1 && std::signbit(y2) == std::signbit(y1);
    const QByteArray high = level ? low : QString::number(y2, 'g', 6).toLatin1();
    RecordRoom room(
        block, RecordRoom::kFixedMost + 2 * RecordRoom::kNumberMost + low.size() + high.size());
    room.ascii("(line (pt ");
    room.number(x1);
    room.ascii(" ");
    room.raw(low);
    room.ascii(") (pt ");
    room.number(x2);
    room.ascii(" ");
    room.raw(high);
    room.ascii(") )\n");
}

void appendLineRecordAt(QByteArray& block, double x1, double y1, double x2, double y2) {
    const auto mm = [](double v) { return QString::number(v, 'g', 6).toLatin1(); };
    const QByteArray record =
        "(line (pt " + mm(x1) + ' ' + mm(y1) + ") (pt " + mm(x2) + ' ' + mm(y2) + ") )\n";
    block += record;
}

}  // namespace pcad

}  // namespace bom2eskd
