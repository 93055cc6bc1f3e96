/*
 * Builds the address-search link for a stop. FromStopCells splits the grid texts into an Address,
 * IsEnough tells whether it can be looked up, and Build adds it to the configured page; Build
 * itself does not check for missing parts.
 */
#include "jobs/StopMapQuery.h"
#include <QUrlQuery>

namespace StopMapQuery {

Address FromStopCells(const QString &AddressLine1, const QString &CityStateZip) {
    const QStringList parts = CityStateZip.split(u'|');
    Address a;
    a.Line1 = AddressLine1;
    // value() gives an empty text past the end, so "Reno|NV" leaves Zip empty instead of failing.
    a.City = parts.value(0);
    a.State = parts.value(1);
    a.Zip = parts.value(2);
    return a;
}

bool IsEnough(const Address &A) {
    return !A.Line1.isEmpty() && !(A.City.isEmpty() && A.Zip.isEmpty());
}

QUrl Build(const QString &Page, const Address &A) {
    QUrl url(Page.trimmed());
    // Started from the page's own query because setQuery below replaces the whole query; an empty
    // start would lose those items.
    QUrlQuery query(url);
    // Encoded here in full: QUrlQuery leaves "+" as it is, which a map
    // service would read as a blank.
    auto encoded = [](const QString &text) {
        // "A+B & C" becomes "A%2BB%20%26%20C".
        return QString::fromLatin1(QUrl::toPercentEncoding(text));
    };
    query.addQueryItem("searchtype", "address");
    query.addQueryItem("address", encoded(A.Line1));
    query.addQueryItem("city", encoded(A.City));
    query.addQueryItem("state", encoded(A.State));
    query.addQueryItem("zip", encoded(A.Zip));
    url.setQuery(query);
    return url;
}

QString NoPageSetMessage() {
    return QString("No map page is set.  Set %1 in KVT.INI to the address-search page of a web "
                   "map service.")
        .arg(PageSettingKey);
}

} // namespace StopMapQuery
