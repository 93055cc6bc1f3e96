#pragma once
// "Price Sheet for One Zone to All Others": the base price of every zone
// pair that holds the chosen base zone, one column per priority, shown on
// Refresh Grid and printed through the print preview. Read-only.
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>

class DataCombo;
class Grid;

class frmPriceSheet : public QWidget {
    Q_OBJECT
  public:
    static bool IsLoaded() { return s_instance != nullptr; }
    // Shows the window modeless (the menu entry).
    static void ShowWindow();
    // The company name for the printed header (the owner record's first
    // line); set by the program at start.
    static inline std::function<QString()> CompanyName;

    QLabel *Label1;
    DataCombo *DBCombo1;
    Grid *vsFlexGrid1;
    // 0 "&Refresh Grid", 1 "&Print", 2 hidden, 3 "Close".
    std::array<QPushButton *, 4> Command1;

    void Command1_Click(int Index);
    // The column lists (the "#level;price" and "#zone;name" lists) and the
    // zone headings of a freshly filled sheet.
    void FixPriceColumns(const QString &Prices, const QString &Zones);

  protected:
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    static frmPriceSheet *Instance();
    frmPriceSheet();
    ~frmPriceSheet() override;
    void Form_Load();
    void RefreshGrid();
    void Print();
    static frmPriceSheet *s_instance;
};
