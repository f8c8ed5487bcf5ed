#include "BrindleUI/Views/ListKeyGuard.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>

namespace {

bool closesList(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape; }

class ListKeyGuard final : public QObject {
public:
    explicit ListKeyGuard(QComboBox &list) : QObject(&list), list_(list) {
        list.installEventFilter(this);
        list.view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!closesList(key->key())) return false;
        if (watched == list_.view()) {
            // The list is open and takes the key; remember it until it comes back up. Claimed
            // before any shortcut is looked for: the list closes while it is asked, and a window
            // shortcut for the key would then be free to fire as well.
            if (type == QEvent::ShortcutOverride) key->accept();
            if (type != QEvent::KeyRelease && !key->isAutoRepeat())
                hold(key->key());
            else if (type == QEvent::KeyRelease && key->key() == held_)
                release();
            return false;
        }
        if (!held_ || key->key() != held_) return false;
        if (type == QEvent::KeyRelease) {
            release();
            return false;
        }
        // The same press, handed on after the list closed: it has done its work, and no
        // shortcut of the window may take it either.
        key->accept();
        return true;
    }

private:
    void hold(int key) {
        held_ = key;
        // Where the press goes on to: the pop-up button itself, or straight to its window.
        window_ = list_.window();
        if (window_ && window_ != &list_) window_->installEventFilter(this);
    }
    void release() {
        held_ = 0;
        if (window_) window_->removeEventFilter(this);
        window_ = nullptr;
    }

    QComboBox &list_;
    int held_ = 0;
    QPointer<QWidget> window_;
};

} // namespace

void keepListKeysInList(QComboBox &list) { new ListKeyGuard(list); }
