#pragma once
// The two twin list windows of the price model, "Zone Names" and "Price
// Level": a grid bound to the window's table that edits its rows in place
// (every edited row takes a fresh change number of the table), a button
// that adds a row with a new serial number and one that reads the list
// again. Rows are never deleted here. frmZoneNames and frmPriceLevel say
// which table and how its columns look.
#include <QPushButton>
#include <QWidget>
#include <array>
#include <cstdint>

class BoundGrid;
class Grid;

class PriceListWindow : public QWidget {
    Q_OBJECT
  public:
    Grid *vsFlexGrid1;
    BoundGrid *Data1;
    // 0 add a row, 1 "&Refresh List", 4 "Close"; 2 and 3 hidden.
    std::array<QPushButton *, 5> Command1;

    // Reads the rows again and sets the columns up.
    void RefreshList();
    // Whether the list has been read at least once.
    bool ListRead() const { return m_listRead; }
    void Command1_Click(int Index);

  protected:
    struct Setup {
        const char *objectName;
        const char *caption;
        const char *addCaption;
        int16_t tableNum;
        const char *recordSource;
    };
    explicit PriceListWindow(const Setup &setup);
    void Form_Load();
    // The window's own column set-up after each refresh.
    virtual void FormatColumns() {}
    void resizeEvent(QResizeEvent *e) override;

  private:
    int16_t m_tableNum;
    bool m_listRead = false;
};

// "Zone Names": the zones (ZoneName), in name order.
class frmZoneNames : public PriceListWindow {
    Q_OBJECT
  public:
    static bool IsLoaded() { return s_instance != nullptr; }
    static void ShowWindow();

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    static frmZoneNames *Instance();
    frmZoneNames();
    ~frmZoneNames() override;
    static frmZoneNames *s_instance;
};

// "Price Level": the pairs of amounts (PriceLevel) that zone pairs and
// priorities point to, in base price order.
class frmPriceLevel : public PriceListWindow {
    Q_OBJECT
  public:
    static bool IsLoaded() { return s_instance != nullptr; }
    static void ShowWindow();

  protected:
    void FormatColumns() override;

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    static frmPriceLevel *Instance();
    frmPriceLevel();
    ~frmPriceLevel() override;
    static frmPriceLevel *s_instance;
};
