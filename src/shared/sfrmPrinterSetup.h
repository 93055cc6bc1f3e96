#pragma once
// The printer set-up window: six printer slots kept in the program settings
// file, each with its printer, copies, tray and font size (slots 0 and 5
// also margins and the first page's top margin). Values are kept as typed.
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <array>

class sfrmPrinterSetup : public QDialog {
    Q_OBJECT
  public:
    static constexpr int SlotCount = 6;
    explicit sfrmPrinterSetup(QWidget *parent = nullptr);

    // Per slot; the boxes a slot does not have are nullptr (slot 4 has no
    // Copies and Tray, only slots 0 and 5 have Margins and 1st Top).
    std::array<QGroupBox *, SlotCount> fraSlot{};
    std::array<QComboBox *, SlotCount> cboPrinter{};
    std::array<QLineEdit *, SlotCount> txtCopies{};
    std::array<QLineEdit *, SlotCount> txtTray{};
    std::array<QComboBox *, SlotCount> cboFontSize{};
    std::array<QLineEdit *, SlotCount> txtMargins{};
    std::array<QLineEdit *, SlotCount> txt1stTop{};
    QPushButton *cmdAccept;
    QPushButton *cmdCancel;

    void cmdAccept_Click();
    void cmdCancel_Click();

  private:
    void Form_Load();
    void BuildSlot(int slot, int left, int top);
};
