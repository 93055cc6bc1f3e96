#pragma once
// "Price One Zone Pair": gives one zone pair its first-leg and extra-leg
// fees for one priority while a job is entered, then tells the job editor
// (EditJobLink::PriceZonePairComplete with the caller's tag) to price its
// legs again. Modeless; one instance, released when it closes.
#include "platform/Currency.h"
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <cstdint>

class PriceOnePair : public QDialog {
    Q_OBJECT
  public:
    static bool IsLoaded() { return s_instance != nullptr; }
    // Shows the pair's present fees for the priority, the zones in the
    // order given; returns at once.
    static void Launch(int32_t ZoneA, int32_t ZoneB, int32_t Priority, int32_t CallbackTag);

    // 0 "Priority: ", 1 "Zone A: ", 2 "Zone B: " lines.
    std::array<QLabel *, 3> Label1;
    // 0 the base service fee, 1 the extra-leg fee.
    std::array<QLineEdit *, 2> Text1;
    // 0 "Accept", 1 "Cancel".
    std::array<QPushButton *, 2> Command1;

    int32_t ZoneA = 0;
    int32_t ZoneB = 0;
    int32_t Priority = 0;
    int32_t CallbackTag = 0;

    void Command1_Click(int Index);
    // A fee as the boxes show it: "$12.50 ", "$.50 ", or "Not in Database ".
    static QString FeeText(Currency Amount);

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    static PriceOnePair *Instance();
    PriceOnePair();
    ~PriceOnePair() override;
    void Accept();
    static PriceOnePair *s_instance;
};
