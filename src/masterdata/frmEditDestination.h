#pragma once
// The destination editor: adds a destination or saves an edit of one as a
// new version (DestinationVersions), then reports the saved version to its
// opener. One instance; modeless; closes only by Accept or Cancel.
#include "masterdata/DestinationCallback.h"
#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class frmEditDestination : public QDialog {
    Q_OBJECT
  public:
    // Opens the dialog for a new destination with the fields preset.
    static void LaunchNew(DestinationCallback CallbackForm, int32_t CallbackTag,
                          const QString &Name, const QString &Addr1, const QString &Addr2,
                          const QString &City, const QString &State, const QString &Zip,
                          const QString &Phone);
    // Opens the dialog on the version IDSequence. A read given up (a held
    // file) opens nothing and is told as "Open Destination" not done.
    static void Launch(DestinationCallback CallbackForm, int32_t CallbackTag, int32_t IDSequence);
    // Whether the dialog shows now.
    static bool Showing();

    QLineEdit *txtFullName = nullptr;
    QLineEdit *txtAddr1 = nullptr;
    QLineEdit *txtAddr2 = nullptr;
    QLineEdit *txtCity = nullptr;
    QLineEdit *txtState = nullptr;
    QLineEdit *txtZip = nullptr;
    QLineEdit *txtLookup = nullptr;
    QLineEdit *txtPhone = nullptr;
    QCheckBox *chkActive = nullptr;
    QComboBox *cbZone = nullptr;
    QPushButton *cmdAccept = nullptr;
    QPushButton *cmdClose = nullptr;

    int32_t EditIDSequence() const { return m_editIDSequence; }

    void FillLookupField();
    void cmdAccept_Click();
    void cmdClose_Click();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    // The open dialog, or nullptr.
    static frmEditDestination *Instance();
    frmEditDestination();
    ~frmEditDestination() override;
    // Shows "You're already editing a Destination!" when the dialog is up.
    static bool RefuseWhenOpen();
    void FillZones(int32_t SelectedZone);
    void Unload();

    DestinationCallback m_callback;
    int32_t m_callbackTag = 0;
    int32_t m_editIDSequence = 0;
    // The highest change number among the destination's versions when an
    // existing one was shown: its Accept then asks before overwriting a
    // version saved since on another workstation.
    std::optional<int32_t> m_loadedChangeNumber;
};
