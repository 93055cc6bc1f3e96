#pragma once
// "Lookup Results": the jobs that answer one question of the dispatcher
// (the jobs of a destination, client or driver released within a date
// range, the jobs whose client reference starts with a text, or every job
// released within a date range), newest release first. From the list the
// dispatcher opens a job in the job editor, reads a job's stops in a small
// floating label, or prints the list. One window, modeless; the list is a
// snapshot taken when the lookup runs.
#include "masterdata/JobUtilities.h"
#include <QDialog>

class Grid;
class QLabel;
class QPushButton;

class LookupList : public QDialog {
    Q_OBJECT
  public:
    // Asks for a release-date range (modal), then lists the jobs of the
    // row (103 a destination version, 105 a client, 106 a driver) released
    // within it. A cancelled picker lists nothing and leaves an open list
    // as it was.
    static void StartLookup(int16_t Table, int32_t Serial);
    static void StartLookupByClientRefrence(const QString &Reference);
    static void StartLookupByDateReleased(double StartDate, double EndDate);
    // Fills the list with the selected jobs and shows the window, or says
    // that no job fits and unloads it.
    static void LoadJobs(const JobUtilities::JobSelection &Selection,
                         const QString &Caption = QString());

    Grid *vsfgJobs;
    QLabel *lblInformation;
    QPushButton *cmdEditJob;
    QPushButton *cmdPrintList;
    QPushButton *cmdClose;

    // The list's columns.
    enum Column {
        ColJob = 0,
        ColStatus,
        ColPriority,
        ColReleased,
        ColCourier,
        ColLegs,
        ColPickup,
        ColStops,
        ColDeliver,
        ColReference,
        ColSpecialInst,
        ColumnCount,
        // Hidden: the release time as a day count, by which the Released
        // column sorts (its text would sort December after January).
        ColReleasedDay = ColumnCount
    };

    void cmdEditJob_Click();
    void cmdPrintList_Click();
    void cmdClose_Click();
    // A left press on the list: the stops of the row just clicked in the
    // floating label, below the row, or above it in the lower third.
    void vsfgJobs_MouseDown();

  protected:
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override { cmdClose_Click(); }

  private:
    friend struct WindowAccess;
    // The open window; nullptr when none.
    static LookupList *Current() { return s_instance; }
    LookupList();
    ~LookupList() override;
    static LookupList *Instance();
    void Unload();
    static LookupList *s_instance;
    bool m_leftPress = false;
};
