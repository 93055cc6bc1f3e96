#pragma once
// The text editor window for a long text kept in the Default table (the
// invoice message): capitalisation and upper-case buttons, and limits on the
// length and on the hard line breaks, checked on Accept. The opener fills
// the text, the title and the four hidden labels that carry the keyword, the
// index and the two limits.
#include <QWidget>
#include <cstdint>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmEditText : public QWidget {
    Q_OBJECT
  public:
    // Stores the accepted text under a keyword and an index of the Default
    // table; without one, sfrmCalcC2::SetDefault does.
    using StoreFunction =
        std::function<void(const QString &text, const QString &keyword, int16_t index)>;

    explicit frmEditText(StoreFunction store = {}, QWidget *parent = nullptr);

    QPlainTextEdit *Text1 = nullptr;
    QLabel *lblTitle = nullptr;
    QPushButton *cmdAccept = nullptr;
    QPushButton *cmdAutoCap = nullptr;
    QPushButton *cmdUpperCase = nullptr;
    QPushButton *cmdCancel = nullptr;
    QLabel *lblDefaultKeyword = nullptr;
    QLabel *lblDefaultIndex = nullptr;
    QLabel *lblMaxLength = nullptr;
    QLabel *lblMaxLines = nullptr;

    // The text with CR LF line breaks, as stored; the box shows them as lines.
    QString StoredText() const;
    void SetStoredText(const QString &text);

    void cmdAccept_Click();
    void cmdAutoCap_Click();
    void cmdUpperCase_Click();
    void cmdCancel_Click();
    void Form_Resize();

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    // Replaces the selection, or the whole text when nothing is selected.
    void Transform(const std::function<QString(const QString &)> &whole,
                   const std::function<QString(const QString &)> &selection);
    StoreFunction m_store;
    bool m_resizing = false;
};
