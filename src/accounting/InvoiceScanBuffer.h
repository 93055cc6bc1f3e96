#pragma once
// The keys typed into the payment list, kept for a bar-code scanner that
// types an invoice's code like a keyboard: "QA", the two-digit year and the
// six-digit sequence of the invoice number, then Enter. The buffer keeps the
// last 11 characters, so one stray key before a code still leaves it whole.
#include <QString>

class InvoiceScanBuffer {
  public:
    static constexpr int Size = 11;

    // Any key but Enter: its character goes in; only the last 11 stay.
    void Add(QChar c);
    void Clear() { m_text.clear(); }
    QString Text() const { return m_text; }

    // Enter. When the last 10 characters do not begin with "QA" (either
    // case), nothing happens and the buffer stays (Lookup empty, Emptied
    // false). Otherwise v is the number the last 8 characters begin with:
    // 90000000 < v < 99999999 looks up "19" and those characters, 0 < v <
    // 90000000 "20" and them; any other v looks up nothing. The buffer is
    // emptied either way.
    struct EnterResult {
        bool Emptied = false;
        QString Lookup; // the invoice number to find; empty for none
    };
    EnterResult Enter();

  private:
    QString m_text;
};
