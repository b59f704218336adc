#pragma once

#include <QTextCodec>

namespace bom2eskd {

/// A table-driven Windows-1251 codec that gives exactly the bytes and texts of the system's
/// Windows-1251 codec, without its per-call set-up: every byte and every character that the
/// system codec maps both ways is converted by table; any other input is handed whole to the
/// system codec.
class Cp1251Codec : public QTextCodec {
  public:
    /// Builds the tables from the system codec (which must not be null). Qt owns the codec
    /// once it is made, as it owns every codec.
    explicit Cp1251Codec(QTextCodec* system);

    /// The byte of every character, or 0 for a character left to the system codec (a text
    /// with such a character is converted whole by the system codec).
    const uchar* bytesOfCharacters() const { return fromUnicode_; }

    QByteArray name() const override;
    int mibEnum() const override;

    /// The character of every byte, or 0 for a byte that only the system codec decodes: a text
    /// whose bytes are all in the table decodes byte by byte through it.
    const ushort* charactersOfBytes() const { return toUnicode_; }

  protected:
    QString convertToUnicode(const char* in, int length, ConverterState* state) const override;
    QByteArray convertFromUnicode(const QChar* in, int length,
                                  ConverterState* state) const override;

  private:
    /// The system codec, for input outside the tables.
    QTextCodec* system_;
    /// The character of every byte, or 0 for a byte that the tables leave to the system codec.
    ushort toUnicode_[256];
    /// The byte of every character, or 0 for a character left to the system codec.
    uchar fromUnicode_[65536];
};

/// The Windows-1251 codec of the inputs and the documents: the system's codec behind the
/// table-driven front above, made on first use and the same for the whole process after.
QTextCodec* windows1251();

/// The tables of windows1251(), null when the system has no Windows-1251 codec: the byte of every
/// character (see Cp1251Codec::bytesOfCharacters()), for writers that encode as they write, and
/// the character of every byte (see Cp1251Codec::charactersOfBytes()), for readers that decode
/// as they read.
const uchar* windows1251BytesOfCharacters();
const ushort* windows1251CharactersOfBytes();

}  // namespace bom2eskd
