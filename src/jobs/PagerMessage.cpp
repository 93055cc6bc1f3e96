/*
 * Turns a job into a one-line page and hands it to the pager-file writer. Send reads the PAGESHORT
 * setting, has Compose build the three texts of a Page from the PagerJob alone, and returns the
 * writer's failure flag inverted. Compose puts the recipient and the finished message through
 * AsPagerText; the file name goes without, since JobPart builds it from a number.
 */
#include "jobs/PagerMessage.h"
#include "data/sfrmCalcC2.h"
#include "shared/FormUtilsShared.h"
#include "shared/SharedFormats.h"
#include "shared/sWebBrowserCode.h"
#include <cmath>

namespace PagerMessage {

QString AsPagerText(QString text) {
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        // Replaced one for one, so the length stays the same: CR LF becomes two blanks.
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F) || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return text;
}

QString JobPart(const QString &jobNumberLabel) {
    const double v = SharedFormats::Val(jobNumberLabel);
    // The 1e15 bound keeps the cast to qint64 in range. 1234567890 prints in full and is then cut
    // to 34567890.
    const QString plain = v == std::floor(v) && std::fabs(v) < 1e15
                              ? QString::number(static_cast<qint64>(v))
                              : QString::number(v, 'g', 15);
    return plain.right(8).trimmed();
}

Page Compose(const PagerJob &job, bool ShortForm) {
    QStringList stops = job.StopAddresses;
    int k = int(stops.size());
    QString roundTrip;
    // A, B, A is sent as "RT FR:A TO:B", the return leg being said by RT alone. A, B, C, A keeps
    // all four stops, numbered S1: to S4:.
    if (k > 1 && stops[k - 1] == stops[0]) {
        roundTrip = QStringLiteral("RT ");
        if (k == 3)
            k = 2;
    }
    QString stopsPart;
    for (int i = 0; i < k; ++i) {
        QString prefix;
        if (k > 2)
            prefix = QStringLiteral("S") + QString::number(i + 1) + QStringLiteral(":");
        else
            prefix = i == 0 ? QStringLiteral("FR:") : QStringLiteral("TO:");
        stopsPart += prefix + stops[i] + QLatin1Char(' ');
    }
    const QString si = job.SpecialInstructions.trimmed();
    const QString siPart = si.isEmpty() ? QString() : QStringLiteral("SI:") + si + QLatin1Char(' ');
    Page page;
    page.FileName = JobPart(job.JobNumber);
    // Cut before trimming, so a blank left at the cut goes too.
    page.Recipient = AsPagerText(job.Driver.left(25).trimmed());
    const QString requester = sWebBrowserCode::ProperCaseName(job.Requester);
    const QString reqPart = requester.isEmpty() ? QString() : QStringLiteral("REQ:") + requester;
    QString reference = job.Reference.trimmed();
    if (reference == QLatin1String("REQUIRED"))
        reference.clear();
    const QString refPart =
        reference.isEmpty() ? QString() : QStringLiteral("REF:") + reference + QLatin1Char(' ');
    if (ShortForm)
        page.Message = page.FileName + QLatin1Char(' ') + roundTrip + siPart + stopsPart;
    else
        page.Message = job.Priority + QLatin1Char(' ') + page.FileName + QLatin1Char(' ') +
                       roundTrip + siPart + stopsPart + refPart + reqPart;
    page.Message = AsPagerText(page.Message);
    return page;
}

bool Send(const PagerJob &job) {
    Page page = Compose(job, ShortFormWanted());
    bool failed = false;
    FormUtilsShared::WritePagerFile(page.FileName, page.Recipient, page.Message, failed);
    return !failed;
}

bool ShortFormWanted() {
    // Read as a number rounded half to even, as an Integer takes it.
    return std::nearbyint(
               SharedFormats::Val(sfrmCalcC2::GetDefault(QStringLiteral("PAGESHORT"), 0))) != 0;
}

} // namespace PagerMessage
