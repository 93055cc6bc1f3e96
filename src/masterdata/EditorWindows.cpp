#include "masterdata/EditorWindows.h"
#include "masterdata/StartEdit.h"
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace EditorWindows {

namespace {
class LostFocusFilter : public QObject {
  public:
    LostFocusFilter(QWidget *box, std::function<void()> handler)
        : QObject(box), m_handler(std::move(handler)) {
        box->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_handler();
        }
        return false;
    }

  private:
    std::function<void()> m_handler;
};
} // namespace

void OnLostFocus(QWidget *box, std::function<void()> handler) {
    new LostFocusFilter(box, std::move(handler));
}

void UpperCaseOnLeave(QLineEdit *box) {
    OnLostFocus(box, [box] { box->setText(box->text().toUpper()); });
}

void OpenSearch(int16_t TableNum, int16_t FromWhere, int16_t WhichOne) {
    StartEdit::StartFind(TableNum, FromWhere, WhichOne);
}

} // namespace EditorWindows
