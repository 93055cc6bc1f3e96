#pragma once
// The previous version's export files (".140"): Windows-1252 lines of fields
// separated by the byte 140, and the conversions of their field texts into
// the values of the data files.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace ImportFormat {

// The lines of a file: a line ends at a carriage return (a line feed after
// it belongs to the same end); a line feed of its own stays in the line.
// The last line needs no end. A missing file raises
// DataError 53 "File not found", an unreadable one 75.
QList<QByteArray> ReadLines(const QString &path);

// The same lines read one at a time through a buffer of ChunkBytes (grown
// for a longer line), so a large file is never held whole; Rewind starts
// again at the first line.
class LineReader {
  public:
    explicit LineReader(const QString &path, qsizetype ChunkBytes = 1 << 20);
    // The next line, valid until the next call; false after the last.
    bool Next(QByteArray &Line);
    void Rewind();
    // Where the next line begins in the file, and a return there.
    qint64 Position() const;
    void Seek(qint64 Offset);

  private:
    // Reads more of the file after the bytes not yet taken; false at its end.
    bool Fill();
    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0, m_end = 0;
    bool m_atEnd = false;
};

// One line cut into its fields once; field N counts from 1 and a field
// beyond the last reads as "".
class Line {
  public:
    explicit Line(const QByteArray &bytes);
    const QString &Field(int n) const;

  private:
    QStringList m_fields;
};

// The number a text begins with (blanks skipped), 0 when it begins with none.
double LeadingNumber(const QString &text);
// True when the leading number is not 0.
bool IsOn(const QString &text);
// A six-digit YYMMDD date (any length is put through the same rule) as a day
// count: 0 when blank after the rule or when it makes no date.
double DateOfYymmdd(const QString &text);
// The date a field of a Date column gets: six characters are read as YYMMDD,
// anything else as a date text; the time of day is dropped; blank or
// unreadable gives 0.
double DateOfField(const QString &text);
// An HHMM (or HH:MM) time as the fraction of a day; 0 when blank or no time.
double TimeOfHhmm(const QString &text);
// The old date and time fields of one date field: the exact sum of the two.
double DateTimePair(const QString &date, const QString &time);
// An old destination reference: characters 2 to 8 followed by 10 to 12.
QString DestinationReference(const QString &text);
// The decimal digits of a phone field, at most the first ten.
QString Digits(const QString &text);
// A zone name as it is stored and looked up: every "*" becomes "%".
QString ZoneName(const QString &text);

} // namespace ImportFormat
