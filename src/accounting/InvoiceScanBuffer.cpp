/*
 * Collects typed characters and, on Enter, turns a scanned code into a full invoice number:
 * QA99001234 gives 1999001234, and QA05001234 gives 2005001234.
 */
#include "accounting/InvoiceScanBuffer.h"
#include "shared/SharedFormats.h"

void InvoiceScanBuffer::Add(QChar c) {
    m_text += c;
    if (m_text.size() > Size)
        m_text = m_text.right(Size);
}

InvoiceScanBuffer::EnterResult InvoiceScanBuffer::Enter() {
    EnterResult r;
    if (!m_text.right(10).startsWith(QLatin1String("QA"), Qt::CaseInsensitive))
        return r;
    const QString code = m_text.right(8);
    const double v = SharedFormats::Val(code);
    if (v > 90000000 && v < 99999999)
        r.Lookup = "19" + code;
    else if (v > 0 && v < 90000000)
        r.Lookup = "20" + code;
    m_text.clear();
    r.Emptied = true;
    return r;
}
