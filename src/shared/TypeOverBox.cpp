#include "shared/TypeOverBox.h"
#include "shared/SHARED_FieldUtilities.h"
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {
class SelectOnFocus : public QObject {
  public:
    explicit SelectOnFocus(QLineEdit *box) : QObject(box), m_box(box) {
        box->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::FocusIn || m_box->isModified())
            return false;
        // The window system may hand the focus to another window and back
        // while the box's window opens: the box, still untouched, is
        // selected again each time it takes the focus.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason) {
            SHARED_FieldUtilities::SelectAllText(m_box);
            return false;
        }
        // A click places the cursor after the focus arrives.
        QTimer::singleShot(0, m_box, [box = QPointer<QLineEdit>(m_box)] {
            if (box && !box->isModified())
                SHARED_FieldUtilities::SelectAllText(box);
        });
        return false;
    }

  private:
    QLineEdit *m_box;
};
} // namespace

namespace TypeOverBox {

void Install(QLineEdit *box) {
    new SelectOnFocus(box);
}

void OpenIn(QLineEdit *box) {
    box->setFocus();
    SHARED_FieldUtilities::SelectAllText(box);
}

} // namespace TypeOverBox
