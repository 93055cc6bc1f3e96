#pragma once
// The conversion of data files to data version 3.3a: the tables SalesItem,
// JobStop, JobLineItem and DriverRate are added, every old job and
// scheduled job row gets its stops and line items, the old price settings
// become sales items and driver rates, and the fields these replace are
// dropped from Job, ScheduledJob and Client.
//
// The whole conversion is one transaction over the data files it touches
// (Jobs.kv3 with Drivers, SchdJobs, Clients, Defaults and ChgNums attached),
// committed at the end: a failure, or a crash, at any point leaves every
// file as it was and the data at its old version, so the next start can
// convert again. Data converted with a stored version is stamped "3.3a" in
// that same transaction, so a later upgrade step that fails never leads to
// a second conversion of converted files. The steps reach "the linked
// database" through that one connection, so what they read and write joins
// the transaction. The linked database itself is rebuilt for "3.3a" after
// the commit.
#include "data/Recordset.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace DBConvert33a {

// Not HasData: the data files had no stored data version.
inline bool NoStoredVersion33a = false;
// The numbers the next converted line item and stop take.
inline int32_t JobLineItemCounter33a = 0;
inline int32_t JobStopCounter33a = 0;

// The one entry point; called by the upgrade's 3.3a step. The rows of Job
// and ScheduledJob are converted when HasData is true, and also when the
// files had no stored version but those tables still hold rows in the old
// layout (their fields are dropped at the end either way).
void UpdateDatabaseTo33a(bool &HasData);

// The steps, each called by UpdateDatabaseTo33a inside its transaction.
void AddTables33a();
// Which 1 converts Job, any other value ScheduledJob.
void CreateJobLineItems33a(int16_t &Which);
void CreateSalesItems33a();
void RemoveOutdatedFields33a();

// One old Job (JobPass) or ScheduledJob row of Row's current position made
// into its stops and line items, added to Stops and Items and numbered from
// JobStopCounter33a and JobLineItemCounter33a (both advanced).
void ConvertJobRow33a(Recordset &Row, bool JobPass, bool Taxable, Recordset &Stops,
                      Recordset &Items);
// The same for an old row held elsewhere: its fields by name, and the two
// tables of new rows (AddNew, fields set, Update, as on a recordset). The
// names are the fields' own, as declared.
class OldRow33a {
  public:
    virtual ~OldRow33a() = default;
    virtual Value Field(QLatin1String Name) const = 0;
};
class NewRows33a {
  public:
    virtual ~NewRows33a() = default;
    virtual void AddNew() = 0;
    virtual void SetField(QLatin1String Name, const Value &V) = 0;
    // The field's defined size (a text is cut to it).
    virtual int DefinedSize(QLatin1String Name) const = 0;
    virtual void Update() = 0;
};
void ConvertJobRow33a(const OldRow33a &Row, bool JobPass, bool Taxable, NewRows33a &Stops,
                      NewRows33a &Items);
// Whether converted line items are taxable: the old TaxOnInvoi setting.
bool LineItemsTaxable33a();

// The fields dropped from Job, ScheduledJob and Client, in drop order
// (and the two indexes of Job dropped before them).
const QStringList &OutdatedFields(const QString &Table);
const QStringList &OutdatedIndexes(const QString &Table);

// Called with each step's name as it starts ("AddTables33a", ...,
// "Commit"); lets a caller follow the run. Empty: nothing.
void SetStepObserver(std::function<void(const QString &step)> observer);

// Installs the conversion as the upgrade's 3.3a step.
void Install();

} // namespace DBConvert33a
