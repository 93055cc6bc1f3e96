#pragma once
// The web map of a stop's address: the map service's address-search page
// (a setting of KVT.INI, since the service is the company's choice) with the
// address, city, state and zip as its query, each encoded so that "&", "#",
// "+" and blanks reach the map as typed.
#include <QString>
#include <QUrl>

namespace StopMapQuery {

// The KVT.INI key that names the address-search page.
inline constexpr const char *PageSettingKey = "MapSearchPage";

struct Address {
    QString Line1, City, State, Zip;
};
// The stop's address line and its "city|state|zip" text (a missing part is
// empty).
Address FromStopCells(const QString &AddressLine1, const QString &CityStateZip);
// A map needs an address line and a city or a zip.
bool IsEnough(const Address &A);
// Page followed by searchtype=address and the four parts (Page's own query
// items come first).
QUrl Build(const QString &Page, const Address &A);

// The messages of Show Map.
inline constexpr const char *InsufficientAddress = "Insufficient Address Information to Show a Map";
QString NoPageSetMessage();

} // namespace StopMapQuery
