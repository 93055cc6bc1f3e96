#pragma once
// The destination picker: finds active destinations by the beginning of
// their lookup text or phone while the user types (at most 100 matches, and
// those tied with the hundredth), and hands the chosen version's IDSequence
// to its opener; Add New goes on to the destination editor with the same
// opener and tag. One instance; modeless.
#include "masterdata/DestinationCallback.h"
#include "platform/Value.h"
#include <QDialog>
#include <QList>
#include <vector>

class BoundGrid;
class Grid;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmGetDestination : public QDialog {
    Q_OBJECT
  public:
    // Fills and shows the picker (creating it when none is open) and
    // returns at once. Prompt is the heading when no name, address or phone
    // is given.
    static void Launch(DestinationCallback CallbackForm, int32_t CallbackTag, const QString &Prompt,
                       const QString &Name, const QString &Addr1, const QString &Addr2,
                       const QString &City, const QString &State, const QString &Zip,
                       const QString &Phone);
    // Whether the picker shows now.
    static bool Showing();

    // The search of box SearchBox (0 lookup, 1 phone) for the typed Text:
    // its query and bound parameters.
    struct Search {
        QString Sql;
        std::vector<Value> Params;
    };
    static Search SearchFor(int SearchBox, const QString &Text);

    QList<QLineEdit *> txtLookup;
    QList<QLabel *> lblLookup;
    QLabel *lblHeading = nullptr;
    // Over the list while its last read was given up: the rows shown are an
    // earlier search's, not what was typed.
    QLabel *lblListNotRead = nullptr;
    Grid *vsfgList = nullptr;
    BoundGrid *ListSource = nullptr; // the search's rows in vsfgList
    QPushButton *cmdAccept = nullptr;
    QPushButton *cmdAddNew = nullptr;
    QPushButton *cmdCancel = nullptr;
    QTimer *tmrLookup = nullptr;

    int SearchBox() const { return m_searchBox; }
    bool SearchPending() const { return m_searchPending; }

    // Reads the list of what was typed; false when it could not be read
    // (the search stays pending, the banner says why).
    bool FillList();
    void tmrLookup_Timer();
    void cmdAccept_Click();
    void cmdAddNew_Click();
    void cmdCancel_Click();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    // The open picker, or nullptr.
    static frmGetDestination *Instance();
    frmGetDestination();
    ~frmGetDestination() override;
    void txtLookup_Change(int index);
    void Unload();

    DestinationCallback m_callback;
    int32_t m_callbackTag = 0;
    QString m_name, m_addr1, m_addr2, m_city, m_state, m_zip, m_phone;
    int m_searchBox = 0;
    bool m_searchPending = false;
    bool m_settingBoxes = false;
};
