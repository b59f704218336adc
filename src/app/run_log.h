#pragma once

#include <QString>

#include <functional>

class QTextCodec;
class QTextStream;

/// The process-wide run log: the Windows-1251 codec and the stream into the log file.
/// Every stage writes its lines here; the counters feed the console summary and the exit status.
class RunLog {
  public:
    /// The Windows-1251 codec: decodes inputs and encodes documents.
    static QTextCodec* codec;
    /// The stream into the run log; null before the log is open and after it is closed.
    static QTextStream* stream;

    /// Writes one line and ends it (the end also flushes); counts error and warning lines.
    /// Once a write to the stream has failed (its status is no longer Ok), nothing more is
    /// written: the log ends where the failure left it.
    static void line(const QString& text);
    /// Writes an empty line.
    static void emptyLine();
    /// Writes the banner: a line of 73 '#'.
    static void banner();
    /// Writes "START {".
    static void start();
    /// Writes "} END " (with its trailing blank).
    static void end();

    /// Notes that the run left a document missing or incomplete: the exit status becomes 2.
    static void markFailed();
    /// Whether markFailed() was called since the last reset().
    static bool failed();
    /// Lines written that begin with "ERROR: ".
    static int errorLines();
    /// Lines written that begin with "WARNING : ".
    static int warningLines();
    /// Clears the failure flag and the counters (a new run, or a test).
    static void reset();

    /// Kinds of line that an echo receives.
    enum class LineKind { Error, Warning };
    /// Receives each error and warning line as it is written (before a batch reaches the log).
    using Echo = std::function<void(LineKind kind, const QString& text)>;

    /// While one lives, error and warning lines also go to its echo (the console of one run);
    /// the previous echo (normally none) is back when it ends.
    class EchoTo {
      public:
        explicit EchoTo(Echo echo);
        ~EchoTo();
        EchoTo(const EchoTo&) = delete;
        EchoTo& operator=(const EchoTo&) = delete;

      private:
        Echo previous_;
    };

    /// The Windows-1251 codec, looked up once by name.
    static QTextCodec* windows1251();

    /// While one lives, lines are gathered and then written and flushed together when the last
    /// one ends: for many lines computed in one go (a listing, the warnings of one element),
    /// one write instead of one per line. The log still ends with a whole line after each.
    class Batch {
      public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
};
